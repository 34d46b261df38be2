#pragma once
// Input as the backends report it. Every event goes into the window system's input queue and is
// routed when dispatched: to the capture window if there is one, else to the window under the
// point (top-level windows in z-order, window shapes honoured, hidden and disabled child windows
// skipped), with client coordinates and the key flags of the time. Clicking a top-level window
// activates it. Keys go to the focus window, else to the active top-level window.
//
// Focus: one focus window in the program (GetFocus), inside the active top-level window; 0 when
// none. SetFocus sends WM_KILLFOCUS to the old one (wParam the new one) and then WM_SETFOCUS to
// the new one (wParam the old one), activating its top-level window first; a window that hides,
// is disabled or is destroyed loses the focus without a message. A hosted control follows the
// layer's focus (the layer gives it the keyboard) and reports the user's click into it, which
// makes its window the focus window.
//
// Activation: the top-level window that loses it gets WM_NCACTIVATE (FALSE) and WM_ACTIVATE
// (WA_INACTIVE, lParam the new one), the one that gains it WM_NCACTIVATE (TRUE) and WM_ACTIVATE
// (WA_ACTIVE, lParam the old one); then, unless the focus is in it already, the focus goes to the
// window itself. Capture: SetCapture of another window and ReleaseCapture send WM_CAPTURECHANGED
// to the window that had it (lParam the new capture window, 0 when released).
//
// Tab: when the focus window has WS_TABSTOP (or is a top-level window) and PreTranslateMessage
// does not take the key, Tab and Shift+Tab move the focus to the next or previous WS_TABSTOP
// window of its top-level window that is shown and enabled (in creation order, the order of a
// dialog template, wrapping around), and the key reaches no window. Other windows get Tab as a
// WM_KEYDOWN like any key.
//
// Characters: a character typed into a layer-drawn window becomes WM_CHAR messages with its GBK
// bytes, the lead byte first (one message for ASCII, two for a two-byte character); a character
// GBK lacks becomes '?'. They follow the key's WM_KEYDOWN, before its WM_KEYUP. Hosted text
// controls take their characters (and input-method text) themselves.

#include "platform/base/WinTypes.h"

enum class MouseAction { Move, Press, Release };
enum class MouseButton { None, Left, Right };

// `modifiers` is MK_SHIFT and/or MK_CONTROL; the button flags are kept by the window system.
void ReportMouseInput(POINT screen, MouseAction action, MouseButton button, WPARAM modifiers);
// The pointer has left every window of the program.
void ReportMouseLeftWindows();
// `modifiers` is MK_SHIFT when the backend knows Shift is held; otherwise the layer keeps Shift's
// state from the VK_SHIFT keys reported.
void ReportKeyInput(UINT virtualKey, bool down, bool autoRepeat, WPARAM modifiers = 0);
// A character typed into the focus window (a Unicode code point).
void ReportCharInput(char32_t character);
// The user put the focus into the hosted control of `window` (platform/window/HostedControl.h).
void ReportHostedFocus(HWND window);
// A notification of the hosted control of `window`, for the window's handler.
void ReportHostedNotification(HWND window, int code);
// Whether Shift is held, as the reported keys say.
bool IsShiftHeld();

// How long two presses may be apart to make a double click, in ms of the layer's clock.
UINT GetDoubleClickTime();
