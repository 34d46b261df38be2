#pragma once
// The command line as the start-up reads it: one GBK text. Built from the program's arguments
// (each converted to GBK, joined by one blank); an argument that names an existing file becomes
// its full path in Windows form between double quotes, as the shell's open command passes a
// file, so a path beginning with "/" is never read as a switch.

#include <string>

std::string CommandLineFromArguments(int argc, const char* const* argv);

// The text after the first character of `text` that is one of `separators`; nullptr when none
// is. Walks GBK characters, so the trail byte of a two-byte character is never taken for a
// separator.
const char* FindOneOf(const char* text, const char* separators);

enum class StartMode {
    RegServer,   // register, then end
    UnregServer, // unregister, then end
    Embedding,   // serve the hall on the bus
    ByHand,      // local play on a file, or nothing
};

// A switch ("-" or "/" followed by RegServer or UnregServer, any case) counts only when it ends
// the command line; Embedding or Automation only at its start, after blanks.
StartMode ParseStartMode(const std::string& commandLine);

// The file named on a start by hand: the command line with one character dropped at its start
// and one at its end where that character lies outside "A" to "z" (bytes 128 and above count as
// outside), so a quoted path loses its quotation marks. A leading backslash, the root of every
// absolute path here, lies inside the range and stays.
std::string StartupFilePath(const std::string& commandLine);
