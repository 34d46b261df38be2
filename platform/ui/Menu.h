#pragma once
// Menus: CMenu over menus that the layer keeps by handle, and the service that shows a pop-up.
//
// A menu is a list of items (command strings, separators, owner-drawn items, pop-ups opening a
// sub-menu) held by the layer under an HMENU; a CMenu object names one menu and destroys it with
// itself unless it is detached first. Menu resources are data that the resource part of the
// program registers through SetMenuTemplateSource (as bitmaps come through the resource loader);
// LoadMenu builds a menu from them. A pop-up's sub-menu belongs to it and goes with it.
//
// TrackPopupMenu hands a snapshot of the menu to the installed menu service: the program's start
// on Qt installs the Qt menus (platform/qt/ui/QtMenus.h), which show a QMenu while a modal loop of
// the layer runs; tests install a scripted double (platform/testing/ScriptedMenus.h). Without a
// service every menu is dismissed. A chosen command reaches the owner as a posted WM_COMMAND.
//
// Texts are GBK. Game thread only.

#include "platform/base/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

struct HMENU__;
using HMENU = HMENU__*;

// How an item is named: by its command id (searched through the sub-menus too) or its position.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
// What an item is.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
// Its state.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;

// TrackPopupMenu: the point is the menu's top-left corner; either button chooses.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// ---- menu resources

// An item of a menu resource. A top-level item of a resource is a pop-up (every menu of the
// program is a bar of pop-ups); below that, an item with items of its own is a pop-up, one with
// a text a command and one without a separator.
struct MenuTemplateItem {
    UINT id;          // the command id; 0 for a pop-up or a separator
    const char* text; // GBK; nullptr for a separator
    std::vector<MenuTemplateItem> popup;
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuTemplateItem> items;
};

// The resource of that id, or nullptr. The template must stay valid while the source is
// installed; LoadMenu copies what it needs. An empty function uninstalls (no menu loads then).
using MenuTemplateSource = std::function<const MenuTemplate*(UINT id)>;
void SetMenuTemplateSource(MenuTemplateSource source);

// ---- the pop-up service

// An item as it is shown: its command id (0 for a separator and a pop-up), its MF_ bits (kind and
// state) and its text. An owner-drawn item shows the text it had before it became owner-drawn.
struct MenuItemShown {
    UINT id;
    UINT flags;
    std::string text; // GBK
    std::vector<MenuItemShown> popup;
};

struct PopupMenuRequest {
    HWND owner;
    POINT position; // screen coordinates
    UINT flags;     // TPM_ bits
    std::vector<MenuItemShown> items;
};

class IMenuService {
public:
    virtual ~IMenuService() = default;
    // Shows the pop-up until the user chooses an enabled command or dismisses it; returns the
    // command id, 0 on dismissal. Game code may run meanwhile (the owner may be destroyed).
    virtual UINT Track(const PopupMenuRequest& request) = 0;
};

// Installs a service (not owned; it must outlive its use). nullptr restores the default, which
// dismisses every menu.
void SetMenuService(IMenuService* service);
IMenuService& GetMenuService();

// ---- CMenu

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    // Destroys the menu it still holds (with its sub-menus).
    virtual ~CMenu();

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    // The object that names a live menu: the one attached to it, else one the layer keeps for the
    // menu's life (do not delete it). nullptr for a destroyed or unknown handle.
    static CMenu* FromHandle(HMENU menu);
    // Makes this object name the menu (FALSE when it already names one or the menu is dead);
    // Detach gives the menu up without destroying it.
    BOOL Attach(HMENU menu);
    HMENU Detach();

    // A new menu from the registered resource `id`; FALSE (and one line on the debug output)
    // when there is no such resource, or when this object already holds a menu.
    BOOL LoadMenu(UINT id);
    // A new empty pop-up menu; FALSE when this object already holds a menu.
    BOOL CreatePopupMenu();
    // Destroys the menu and its sub-menus; FALSE when there is none.
    BOOL DestroyMenu();

    // The sub-menu of the pop-up item at `position`, owned by this menu; nullptr for another item.
    CMenu* GetSubMenu(int position) const;

    // Appends a command (MF_STRING, with MF_GRAYED, MF_DISABLED, MF_CHECKED) of id `id` and text
    // `item`, or a separator (MF_SEPARATOR). Pop-up and owner-drawn items are not appended: FALSE.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR item = nullptr);
    // Replaces the item named by `position` (MF_BYPOSITION or MF_BYCOMMAND) with a command of id
    // `id` (MF_STRING: text `item`; MF_OWNERDRAW: `item` is the item's data for its owner, and the
    // item keeps its text) or a separator, in the state given by the MF_ state bits. A pop-up item
    // is not changed, nor made: FALSE, as for an item that does not exist.
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCTSTR item = nullptr);

    // The number of items; UINT(-1) without a menu.
    UINT GetMenuItemCount() const;
    // The command id at `position`: 0 for a separator, UINT(-1) for a pop-up or no item.
    UINT GetMenuItemID(int position) const;
    // The item's MF_ bits (kind and state); for a pop-up item the low byte holds its bits and the
    // next byte the number of items of its sub-menu. UINT(-1) for no item.
    UINT GetMenuState(UINT id, UINT flags) const;
    // Copies the item's text into buffer, cut to maxCount - 1 bytes (never inside a two-byte
    // character) and terminated; returns the bytes copied, or the text's length with a null
    // buffer. 0 for no item.
    int GetMenuString(UINT id, LPTSTR buffer, int maxCount, UINT flags) const;

    // Shows this menu as a pop-up with its top-left corner at the screen point (x, y) and returns
    // when it closes. A chosen command is posted to `owner` as WM_COMMAND (low word the id, high
    // word 0, lParam 0) if the owner still exists then; a dismissal posts nothing. TRUE once
    // shown; FALSE without a menu or a live owner. `rect` is not used. The menu is shown as it was
    // at the call: this object may even be destroyed while the pop-up is open.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};
