#pragma once
// The program's session bus without Qt in the caller: connects a QtBusService to the session
// bus and installs it as GetSessionBus(); false when there is no bus. Uninstalling disconnects
// it again (before Qt goes). Needs the QApplication.

bool InstallQtSessionBus();
void UninstallQtSessionBus();
