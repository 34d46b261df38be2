#pragma once
// Message boxes. The game code calls AfxMessageBox / MessageBox with GBK texts; what actually
// shows them is a service: the program's start on Qt (RunQtApplication, platform/qt/
// QtApplication.h) installs the Qt boxes for the program's life, tests install a recorder
// (platform/testing/RecordingMessageBoxes.h). Without either (a test or tool that installs
// nothing), the text goes to stderr and the box is answered with its negative or only button, so
// nothing is ever confirmed by default.

#include "platform/base/WinTypes.h"

#include <string>

// Button sets and icons (combinable, as on Windows).
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_TYPEMASK = 0x000F;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    // Shows a box and returns the answer (IDOK, IDCANCEL, IDYES or IDNO). Texts are GBK.
    virtual int Show(HWND owner, const std::string& text, const std::string& caption,
                     UINT type) = 0;
};

// Installs a service (not owned; it must outlive its use). nullptr restores the default.
void SetMessageBoxService(IMessageBoxService* service);
IMessageBoxService& GetMessageBoxService();

// The caption of AfxMessageBox is the application's title.
void SetMessageBoxCaption(const std::string& gbkCaption);

int AfxMessageBox(const char* gbkText, UINT type = MB_OK);
int MessageBox(HWND owner, const char* gbkText, const char* gbkCaption, UINT type);
