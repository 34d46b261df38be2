#pragma once
// What every start writes before it looks at its command line, and what -RegServer and
// -UnregServer change: the class registration of the host object (its registry keys, the bus
// activation file and the interface file), the program's values under HKLM and the file-type
// keys under HKCR, and the desktop's association of the record and layout files with the
// program. None of it needs a display or a bus. Failures are skipped silently, as a start that
// cannot write the registry still starts.
//
// Files go under $XDG_DATA_HOME (by default ~/.local/share):
//   dbus-1/services/Kestrin.StartGame.service   the activation file
//   dbus-1/interfaces/Kestrin.IStartGame.xml     the interface file
//   applications/Kestrin.StartGame.desktop       the association: the program opens %f
//   mime/packages/Kestrin.StartGame.xml          *.jqr and *.jqrd as the program's two types
//   icons/hicolor/32x32/apps/kestrin-startgame.png       icon 0, the program's and the records'
//   icons/hicolor/32x32/mimetypes/kestrin-layout.png     icon 1, the layouts'

#include <string>

// The class registration: the keys of the class (HKCR Kestrin.StartGame.1, Kestrin.StartGame,
// CLSID\{class}, TypeLib\{library}), the activation file and the interface file.
void RegisterStartGameClass();
// Removes what RegisterStartGameClass wrote; the HKLM values, the file-type keys and the
// association stay.
void UnregisterStartGameClass();
// HKLM "SoftWare\Pelmora\Kestrin.StartGame": MajorVersion 1, MinorVersion 4, GamePath.
void WriteProgramValues();
// The six file-type keys of HKCR in their order; the first key that cannot be opened, created
// or given its value ends the step.
void WriteFileTypeKeys();
// The association files, written when missing or different; then the desktop's databases are
// brought up to date with their tools where those are installed.
void WriteDesktopAssociation();
// All of the above that every start does, in the start-up's order.
void RegisterAtStart();

// The executable's full path (POSIX) and the text the files' Exec lines start with (quoted
// when it holds a blank).
std::string ExecutablePosixPath();
std::string DataHomeFolder();
