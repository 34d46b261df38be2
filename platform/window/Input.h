#pragma once
// Input as the backends report it. Every event goes into the window system's input queue and is
// routed when dispatched: to the capture window if there is one, else to the window under the
// point (top-level windows in z-order, window shapes honoured, hidden and disabled child windows
// skipped), with client coordinates and the key flags of the time. Clicking a top-level window
// activates it. Keys go to the focus window, else to the active top-level window.

#include "platform/base/WinTypes.h"

enum class MouseAction { Move, Press, Release };
enum class MouseButton { None, Left, Right };

// `modifiers` is MK_SHIFT and/or MK_CONTROL; the button flags are kept by the window system.
void ReportMouseInput(POINT screen, MouseAction action, MouseButton button, WPARAM modifiers);
// The pointer has left every window of the program.
void ReportMouseLeftWindows();
void ReportKeyInput(UINT virtualKey, bool down, bool autoRepeat);

// How long two presses may be apart to make a double click, in ms of the layer's clock.
UINT GetDoubleClickTime();
