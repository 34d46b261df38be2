#pragma once
// CChatCtrl: the hall's chat control as a window of the layer: a read-only view of lines with
// links above a one-line input (platform/window/HostedChat.h tells how lines and the input
// behave). Records come by address and are read at the offsets of ChatFontLayout and
// ChatActionLinkLayout; the control copies what it shows, so the caller's record may go away
// after the call. Texts are GBK.
//
// The user's actions reach the parent as WM_NOTIFY, sent during the dispatch of the user's input
// (never inside a call of the game), with the payloads below:
//   - CHN_SEND, NMCHATSEND: Enter in the input; the input is cleared.
//   - CHN_ACTIONLINK, NMCHATACTIONLINK: a click on an action link.
// A click on a link line's link opens its address on the desktop when it is an http:// or
// https:// address, through the desktop opener (platform/ui/DesktopOpener.h); other addresses do
// nothing.
//
// Creation fails (Create gives FALSE) when the backend has no chat control.

#include "platform/window/HostedChat.h"
#include "platform/window/Wnd.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr UINT CHN_SEND = 1;
inline constexpr UINT CHN_ACTIONLINK = 7;

struct NMCHATSEND {
    NMHDR hdr;
    // A display record (ChatFontLayout) with the control's defaults: ids 0, face "宋体", colour 0,
    // size 9, style words 0.
    const void* fontRecord = nullptr;
    LPARAM unused = 0;
    const char* text = nullptr; // the input, GBK, terminated
};

struct NMCHATACTIONLINK {
    NMHDR hdr;
    std::uintptr_t value = 0; // the record's value, unchanged
    HWND window = 0;          // the record's window
};

class CChatCtrl : public CWnd {
public:
    // A child chat control (WS_CHILD is added) of `parent`.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Appends a line in the record's face, size and colour (0x00BBGGRR); about-me 1 highlights it.
    void AddLine(const void* fontRecord, int aboutMe, const char* text);
    // The control's initial setting; kept, it changes nothing shown.
    void SetInitial(int value) { m_initial = value; }
    int Initial() const { return m_initial; }
    // Appends a line whose whole text links to `linkText`; the record's colour is 0x00RRGGBB.
    void AddLinkLine(const void* fontRecord, const char* linkText, const char* text);
    // Inserts the text into the input at its caret, as much as fits.
    void InsertInputText(const char* text);
    // Appends an action-link line (ChatActionLinkLayout); `unused` changes nothing.
    void AddActionLinkLine(const void* actionLink, int unused);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IHostedChat* Hosted() const;
    void OnHostedAction();
    int m_initial = 0;
};

// Whether the control opens this address (http:// or https://, no control characters or blanks).
bool IsOpenableChatAddress(const std::string& address);
