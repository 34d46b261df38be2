#pragma once
// The styles, notifications and messages of the layer-drawn controls (static, button, group box)
// and of dialogs, with their usual numeric values. The edit's styles are in
// platform/window/HostedEdit.h, the list view's in platform/window/HostedListView.h.

#include "platform/base/WinTypes.h"

// Dialog styles (a dialog's window style).
constexpr DWORD DS_SYSMODAL = 0x0002; // the dialog is topmost
constexpr DWORD DS_SETFONT = 0x0040;  // the template names the dialog's font
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800; // centred on the screen when made

// Static styles: the alignment of the text (lines break at blanks and between CJK characters).
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOTIFY = 0x0100; // a label that takes the mouse; others let it through

// Button styles (the low four bits are the kind).
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;

// Button notifications (the high word of WM_COMMAND's wParam) and messages.
constexpr WORD BN_CLICKED = 0;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// The id of controls that have none.
constexpr int IDC_STATIC = -1;
