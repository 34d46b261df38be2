#pragma once
// The board's state file, a hook for test drivers: once a path is set, the board window writes
// the board model and the turn (model/BoardStateText.h) to it after every game message it
// handles, replacing the file whole, so a reader never sees half a state. Without a path
// nothing is written and nothing is formatted. The program sets the path at start-up; the
// window layer never reads the environment. Game thread only.

#include <string>

// The POSIX path of the file, or "" to write none (the default).
void SetBoardStateFile(std::string posixPath);
const std::string& GetBoardStateFile();
// Writes the file (nothing without a path). A file that cannot be written is left as it was;
// the game goes on.
void WriteBoardStateFile();
