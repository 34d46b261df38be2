/*
 * Holds the program's dialogs and menus as tables and looks them up by id. The two Make functions
 * build the tables, the All functions keep one copy of each for the life of the program, and the
 * Find functions scan that copy and return a pointer into it. Callers therefore own nothing they
 * receive, and the pointers stay valid because the tables are const and never rebuilt.
 */
#include "res/DialogTemplates.h"

namespace {

// Spelled out per control because some start hidden: the OK button of 138 and control 1016 of 137
// lack this bit. No dialog's own style here includes WS_VISIBLE either.
constexpr DWORD kVisible = WS_VISIBLE;
// DS_SETFONT declares that the template names a font and point size. Dialog units scale with that
// font, so changing a font or its size also changes the pixel size of the dialog and its controls.
constexpr DWORD kPopupBorder = WS_POPUP | WS_BORDER | DS_SETFONT;

// The initialisers are positional. A dialog gives id, style, extended style, x, y, width, height,
// title, font, point size and controls; a control gives id, class, text, style, extended style and
// its rectangle. In dialog 5, for example, the three zeros after the style are the extended style,
// x and y, and 190 by 37 is the size. Swapping two numbers still compiles, so check the position
// of each value when editing.
std::vector<DialogTemplate> MakeDialogs() {
    // Control ids need to be distinct only within a dialog, and 1001 and 1016 recur in several.
    // The IDC_STATIC entries of 365 share one id, so an id lookup cannot tell them apart. Control
    // order matters too: WS_GROUP on 362 opens the radio group that 363 and 364 join by following
    // it, so a control placed between them with WS_GROUP would split the choice.
    return {
        // The hint strip.
        {5,
         kPopupBorder | DS_CENTER,
         0,
         0,
         0,
         190,
         37,
         "",
         "宋体",
         9,
         {{1001, "STATIC", "请按“开始”按钮开始新一局游戏", kVisible | SS_CENTER, WS_EX_TRANSPARENT,
           22, 16, 163, 13}}},
        // The leave dialog.
        {137,
         kPopupBorder,
         WS_EX_TOOLWINDOW,
         0,
         0,
         133,
         31,
         "",
         "System",
         10,
         {{1001, "STATIC", "Static", kVisible | SS_CENTER, WS_EX_TRANSPARENT, 2, 4, 19, 8},
          {1016, "STATIC", "Static", SS_LEFT, WS_EX_TRANSPARENT, 63, 20, 19, 8}}},
        // The score dialog.
        {138,
         kPopupBorder,
         WS_EX_TOOLWINDOW,
         0,
         0,
         200,
         54,
         "",
         "宋体",
         10,
         {{1, "BUTTON", "确定", BS_DEFPUSHBUTTON, 0, 77, 46, 38, 8},
          {1012, "SysListView32", "List1", kVisible | LVS_REPORT | WS_BORDER | WS_TABSTOP, 0, 0, 0,
           199, 45}}},
        // The confirmation.
        {142,
         kPopupBorder,
         WS_EX_TOOLWINDOW,
         0,
         0,
         170,
         57,
         "",
         "宋体",
         9,
         {{1, "BUTTON", "OK", BS_DEFPUSHBUTTON, 0, 14, 10, 23, 6},
          {2, "BUTTON", "Cancel", BS_PUSHBUTTON, 0, 15, 24, 26, 9},
          {1001, "STATIC", "Static", kVisible | SS_CENTER, 0, 46, 4, 79, 10},
          {1016, "STATIC", "Static", SS_LEFT, WS_EX_TRANSPARENT, 135, 36, 22, 10}}},
        // The notice.
        {143,
         kPopupBorder,
         WS_EX_TOOLWINDOW,
         0,
         0,
         187,
         94,
         "",
         "宋体",
         9,
         {{1, "BUTTON", "OK", BS_DEFPUSHBUTTON, 0, 130, 7, 50, 14},
          {2, "BUTTON", "Cancel", BS_PUSHBUTTON, 0, 130, 24, 50, 14},
          {1001, "STATIC", "Static", kVisible | SS_CENTER, WS_EX_TRANSPARENT, 25, 17, 19, 8},
          {1016, "STATIC", "Static", SS_LEFT, WS_EX_TRANSPARENT, 102, 74, 19, 8}}},
        // The draw offer.
        {144,
         kPopupBorder,
         WS_EX_TOOLWINDOW,
         0,
         0,
         119,
         39,
         "",
         "System",
         10,
         {{1001, "STATIC", "Static", kVisible | SS_CENTER, 0, 20, 13, 79, 10},
          {1016, "STATIC", "Static", kVisible | SS_LEFT, WS_EX_TRANSPARENT, 100, 10, 19, 8}}},
        // The captured pieces.
        {218,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL,
         WS_EX_TOOLWINDOW,
         0,
         0,
         135,
         110,
         "",
         "宋体",
         10,
         {{201, "RICHEDIT", "",
           kVisible | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
               ES_READONLY,
           0, 0, 0, 135, 110}}},
        // The action picker: its size is replaced when it is shown.
        {258, WS_POPUP | WS_BORDER | DS_CENTER | DS_SETFONT, 0, 0, 0, 200, 120, "", "宋体", 9, {}},
        // The action word dialog: the labels and the edit are moved to skin rectangles.
        {259,
         WS_POPUP | DS_CENTER | DS_SETFONT,
         0,
         0,
         0,
         242,
         181,
         "",
         "宋体",
         10,
         {{270, "STATIC", "接收者：", kVisible | SS_LEFT, 0, 93, 57, 53, 11},
          {274, "STATIC", "在动画中要显示的留言：", kVisible | SS_CENTER, 0, 8, 106, 226, 11},
          {276, "EDIT", "",
           kVisible | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
               ES_WANTRETURN,
           0, 8, 121, 226, 33},
          {277, "BUTTON", "保密", kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 178, 54, 27, 10}}},
        // The options.
        {365,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         WS_EX_TOOLWINDOW,
         0,
         0,
         203,
         146,
         "选项",
         "宋体",
         10,
         {{1, "BUTTON", "确定", kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 141, 13, 46, 14},
          {2, "BUTTON", "取消", kVisible | BS_PUSHBUTTON | WS_TABSTOP, 0, 141, 31, 46, 14},
          {360, "BUTTON", "声音效果", kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 32, 20, 52, 12},
          {361, "BUTTON", "棋盘总在最上面", kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 31, 51, 74,
           12},
          {362, "BUTTON", "自动保存", kVisible | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 16,
           90, 44, 8},
          {363, "BUTTON", "提示保存", kVisible | BS_AUTORADIOBUTTON, 0, 70, 90, 50, 8},
          {364, "BUTTON", "不保存", kVisible | BS_AUTORADIOBUTTON, 0, 123, 90, 43, 8},
          {IDC_STATIC, "BUTTON", "棋谱保存:", kVisible | BS_GROUPBOX, 0, 7, 75, 188, 60},
          {IDC_STATIC, "BUTTON", "声效设置", kVisible | BS_GROUPBOX, 0, 8, 7, 122, 29},
          {IDC_STATIC, "BUTTON", "界面设置", kVisible | BS_GROUPBOX, 0, 8, 41, 123, 29},
          {IDC_STATIC, "STATIC", "单击\"保存到文件夹\"更改或查看棋谱保存的位置", kVisible | SS_LEFT,
           0, 17, 105, 110, 20},
          {359, "BUTTON", "保存到文件夹", kVisible | BS_PUSHBUTTON | WS_TABSTOP, WS_EX_STATICEDGE,
           130, 108, 60, 14}}},
    };
}

// The nesting is menu, then top-level pop-ups, then items. Each entry has an id, a text and a list
// of children; pop-ups use id 0 and items carry their own command id with an empty list. PERSON
// has an empty list as well, so a missing child list alone does not mark an entry as an item.
std::vector<MenuTemplate> MakeMenus() {
    return {
        // The board's context menu.
        {134,
         {{0,
           "SET",
           {{65535, "退出", {}}, {32770, "设置", {}}, {32771, "帮助", {}}, {32769, "音效", {}}}}}},
        // The player list's context menu: its pop-up is made owner-drawn and holds no items.
        {139, {{0, "PERSON", {}}}},
    };
}

} // namespace

const std::vector<DialogTemplate>& AllDialogTemplates() {
    // Built on the first call, and initialised once even if threads race to it. Later calls return
    // the same vector, which is what keeps pointers from FindDialogTemplate valid.
    static const std::vector<DialogTemplate> dialogs = MakeDialogs();
    return dialogs;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    // Iterating by reference is essential, since the address of the element is returned; a copy
    // would die with the loop. The first match wins, so a second dialog with the same id would
    // never be found.
    for (const DialogTemplate& dialog : AllDialogTemplates())
        if (dialog.id == id)
            return &dialog;
    return nullptr;
}

const std::vector<MenuTemplate>& AllMenuTemplates() {
    static const std::vector<MenuTemplate> menus = MakeMenus();
    return menus;
}

// Menu ids are searched apart from dialog ids, so the same number could serve in both tables. An
// id in neither entry, such as 135, gives nullptr.
const MenuTemplate* FindMenuTemplate(UINT id) {
    for (const MenuTemplate& menu : AllMenuTemplates())
        if (menu.id == id)
            return &menu;
    return nullptr;
}
