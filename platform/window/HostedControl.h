#pragma once
// Hosted controls: child windows whose inside is a native control of the backend (a Qt widget in
// the program, a headless double in tests) instead of pixels that the layer paints. The window
// itself stays an ordinary window of the layer: it has its handle, id, place in the tree, its
// messages and its own painted surface, which shows beneath the control (the control's background
// is transparent). The layer keeps the control on top of the window's client area: it creates it
// inside the top-level window's native window and moves, shows, hides, enables, raises and
// destroys it with the window, also when an ancestor moves, hides or is disabled, and shows only
// the part of it inside its ancestors.
//
// What travels back from a control is reported through platform/window/Input.h and queued with
// the other input, so game code never runs inside the backend's event dispatch:
//   - ReportHostedFocus: the user put the keyboard focus into the control (a click); the layer
//     makes its window the focus window (WM_KILLFOCUS / WM_SETFOCUS as for any window);
//   - ReportKeyInput: the keys the control leaves to the layer (Tab and Shift+Tab, Escape, Enter
//     where the control does not take it); they reach the window as WM_KEYDOWN / WM_KEYUP through
//     PreTranslateMessage, and Tab moves the focus along the tab stops (Input.h);
//   - ReportHostedNotification: a change of the kind's own (a text edited by the user); the layer
//     hands the code to the window's handler (CWnd::CreateHostedControl), which turns it into the
//     Win32 notification (WM_COMMAND to the parent).
// Keys and characters that the control takes itself (typing, input-method text, caret keys) do
// not reach the layer as WM_KEYDOWN or WM_CHAR.
//
// Adding a kind:
//   1. a value of HostedKind and a Qt-free interface deriving from IHostedControl with the
//      operations the Win32 side needs (platform/window/HostedEdit.h is the model);
//   2. the Qt widget implementing it (platform/qt/window/QtHostedEdit.cpp is the model), made by
//      a factory that QtWindowBackend's table holds; a kind whose Qt side lives in a library of
//      its own (the web view) registers its factory with QtWindowBackend::RegisterHostedKind;
//   3. the headless double (HeadlessBackend), with the user's actions that tests perform on it;
//   4. the Win32-side class in platform/ui, a CWnd that creates the control in its WM_CREATE
//      with CWnd::CreateHostedControl and answers the Win32 messages and operations from it
//      (platform/ui/Edit.h is the model).

#include "platform/base/WinTypes.h"
#include "platform/window/Region.h"

enum class HostedKind {
    Edit,       // platform/window/HostedEdit.h
    ListView,   // platform/window/HostedListView.h
    ToolTip,    // platform/window/HostedToolTip.h
    Chat,       // platform/window/HostedChat.h
    PersonList, // platform/window/HostedPersonList.h
    WebView,    // platform/window/HostedWebView.h
    RichText,   // platform/window/HostedRichText.h
};

// A notification code of ReportHostedNotification. Each kind reads only its own codes.
enum HostedNotification : int {
    HostedTextChanged = 1, // the user changed the text (typing, input method, deleting)
    HostedScrolled = 2,    // the text scrolled vertically (scroll bar, or following the caret)
};

class IHostedControl {
public:
    virtual ~IHostedControl() = default;
    // The window's client area in the top-level window's window coordinates (the top-left of
    // its window rectangle is (0, 0)).
    virtual void SetGeometry(const RECT& inTopLevel) = 0;
    // The part of the control that shows, in its own coordinates: its window's client area cut
    // by every ancestor's client area and shape (a control scrolled partly out of its parent);
    // nullptr when all of it shows.
    virtual void SetShownPart(const Region* part) = 0;
    // Whether the window and every ancestor are shown, and some of it lies within them.
    virtual void SetVisible(bool visible) = 0;
    // Whether the window and every ancestor, top-level window included, are enabled.
    virtual void SetEnabled(bool enabled) = 0;
    // The layer's focus window became (true) or stopped being (false) this window. Taking the
    // focus reports nothing back; giving it up hands the keyboard to the top-level window.
    virtual void SetFocused(bool focused) = 0;
    // Puts the control above the controls of the same top-level window raised before it.
    virtual void Raise() = 0;
};
