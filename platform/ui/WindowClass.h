#pragma once
// Window classes as the game code registers and asks for them. A class registered here gives
// the windows made with its name (CWnd::Create, CreateEx) its cursor and its background: the
// default WM_ERASEBKGND fills with the brush's colour, a system colour given as
// (HBRUSH)(COLOR_xxx + 1) included; without a brush it fills nothing. The class styles are kept
// and reported; the layer sends double clicks to every window, CS_DBLCLKS or not. The window
// procedure is not called: windows are CWnd objects (platform/window/Wnd.h).
//
// Besides the registered classes GetClassInfo knows the layer's own: "STATIC", "BUTTON", "EDIT",
// "SysListView32", "tooltips_class32" and the dialogs' "#32770". Names compare without case.

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Resources.h"
#include "platform/window/Wnd.h"

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

// Registers the class (its name and menu name are copied). TRUE as well when a class of that
// name is registered already (it stays as it was); FALSE without a name.
BOOL AfxRegisterClass(WNDCLASS* windowClass);
// Fills `windowClass` with the class of that name (its strings stay valid while the class is
// registered); FALSE, `windowClass` untouched, when there is none. The module is not used.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);

// The class library's exceptions are thrown as pointers to heap objects; the catcher calls
// Delete().
class CException {
public:
    CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;
    virtual ~CException() = default;
    void Delete() { delete this; }
    // Copies the message (GBK), cut to `maxCount` - 1 bytes and terminated; FALSE (and an empty
    // buffer) when the exception has none.
    virtual BOOL GetErrorMessage(LPSTR buffer, UINT maxCount, UINT* helpContext = nullptr) const;
};

// A resource could not be had (a window class that would not register, for one).
class CResourceException : public CException {
public:
    BOOL GetErrorMessage(LPSTR buffer, UINT maxCount, UINT* helpContext = nullptr) const override;
};

// Throws a new CResourceException.
[[noreturn]] void AfxThrowResourceException();
