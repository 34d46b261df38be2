#pragma once
// Starting the program on Qt: makes the QApplication, installs the Qt backend and runs the
// application object (AfxWinMain). Returns the program's exit code.

int RunQtApplication(int& argc, char** argv);
