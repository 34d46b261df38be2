#pragma once
// The dialog templates and menus of the program, as data: what the dialog and menu layer builds
// windows from. Rectangles are in dialog units (x, y, width, height), texts are GBK.

#include "platform/base/WinTypes.h"
#include "platform/ui/Menu.h"
#include "platform/window/HostedEdit.h"
#include "platform/window/Messages.h"

#include <vector>

// Dialog and control styles the templates use (window styles are in platform/window/Messages.h,
// the edit's in platform/window/HostedEdit.h).
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD LVS_REPORT = 0x0001;

constexpr int IDC_STATIC = -1;

struct DialogControl {
    int id;                // IDC_STATIC for controls without an id
    const char* className; // "STATIC", "BUTTON", "EDIT", "SysListView32", "RICHEDIT"
    const char* text;
    DWORD style; // WS_CHILD is implied
    DWORD exStyle;
    short x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* caption;
    const char* fontFace;
    int fontPoints;
    std::vector<DialogControl> controls;
};

// nullptr when the program has no template of that id.
const DialogTemplate* FindDialogTemplate(UINT id);
const std::vector<DialogTemplate>& AllDialogTemplates();

// The menu resources (platform/ui/Menu.h), registered with the layer by InstallModuleResources.
const MenuTemplate* FindMenuTemplate(UINT id);
const std::vector<MenuTemplate>& AllMenuTemplates();
