#pragma once
// Starting the program on Qt. RunQtApplication makes the QApplication (a QtGuardedApplication,
// whose event delivery is a dispatch boundary), installs every Qt service of the layer, runs the
// application object (AfxWinMain: InitInstance, the main loop, ExitInstance, the exit hooks) and
// returns its exit code. The services, installed before InitInstance and removed after the exit
// hooks, while Qt still exists:
//   the window backend                 QtWindowBackend        (GetWindowBackend)
//   message boxes                      QtMessageBoxes         (GetMessageBoxService)
//   open and save dialogs              QtFileDialogs          (GetFileDialogService)
//   the folder browser                 QtFileDialogs          (GetFolderBrowserService)
//   the socket control                 QtSocketControl        (CreateSocketControl)
//   text rendering, picture decoding   QtTextRenderer, QtImageDecoder (GetTextRenderer, ...)
// Windows still open when AfxWinMain returns are destroyed before the services go. Called once,
// from main, on the thread that runs the game.
//
// `extension` adds what lives in libraries of its own (the web view: RegisterQtWebView, platform/
// qt/web/QtHostedWebView.h); it is called with the backend once the services are installed, before
// InitInstance. The QApplication is made with Qt::AA_ShareOpenGLContexts, which the web engine
// needs from the start.

class QtWindowBackend;
using QtBackendExtension = void (*)(QtWindowBackend& backend);

int RunQtApplication(int& argc, char** argv, QtBackendExtension extension = nullptr);
