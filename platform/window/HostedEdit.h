#pragma once
// The hosted edit control (HostedKind::Edit), single- or multi-line. Texts are GBK, as the game
// code sees them; a multi-line edit's lines are separated by "\r\n". The limit counts GBK bytes
// ("\r\n" counts two): what the user types or commits through an input method is cut so that the
// text stays within it, never inside a character; text set by the program is not cut.
// A change made by the user is reported with ReportHostedNotification(HostedTextChanged); one
// made by SetText is not (the Win32 side sends its own notification). A multi-line edit reports
// HostedScrolled when its lines scroll vertically, by the user's scroll bar or to follow the caret
// while the user types.

#include "platform/window/HostedControl.h"
#include "platform/window/HostedListView.h"

#include <cstddef>
#include <string>

// The edit styles the control reads from its window's style: ES_MULTILINE; ES_WANTRETURN (Enter
// starts a new line in a multi-line edit, else Enter is left to the layer); WS_VSCROLL (a
// multi-line edit's scroll bar). A multi-line edit wraps its lines and both kinds scroll to the
// caret by themselves, so ES_AUTOVSCROLL and ES_AUTOHSCROLL change nothing.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

class IHostedEdit : public IHostedControl {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& gbk) = 0;
    virtual void SetLimit(std::size_t bytes) = 0;
    // The font its text shows in (the window's WM_SETFONT), described as the list view's is.
    virtual void SetFont(const HostedListFont& font) = 0;
};
