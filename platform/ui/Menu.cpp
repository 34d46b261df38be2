/*
 * Keeps menus in one map under counted handles and lets CMenu objects act on them by handle. A
 * CMenu holds the handle while the map's record points back at the attached object, so the two
 * links must change together. Methods look the record up again on entry, which makes a call on a
 * destroyed menu fail instead of touching freed memory. To show a pop-up, the item tree is copied
 * into a snapshot and given to the installed service; the answer is checked against that same
 * snapshot before it is posted to the owner.
 */
#include "platform/ui/Menu.h"

#include "platform/base/DebugOutput.h"
#include "platform/base/Gbk.h"
#include "platform/window/Messages.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

// MF_STRING is 0, so an item with none of these bits is a plain command.
constexpr UINT kKindBits = MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;
constexpr UINT kNoItem = static_cast<UINT>(-1);

struct Item {
    UINT id = 0;
    UINT flags = MF_STRING; // kind and state bits
    std::string text;
    // Set only together with MF_POPUP, by Build. It is a handle, so a sub-menu destroyed on its
    // own is simply not found later.
    HMENU popup = nullptr; // owned by the item
    UINT_PTR data = 0;     // an owner-drawn item's data
};

struct MenuRecord {
    std::vector<Item> items;
    CMenu* attached = nullptr;
    // FromHandle's object for a menu nothing is attached to; it never destroys the menu.
    std::unique_ptr<CMenu> handleObject;
};

// Handles count up and are never reused, so a stale handle finds nothing.
std::map<std::uintptr_t, MenuRecord> g_menus;
// Counting starts at 1, so the null handle is never a key. That lets the methods below pass
// m_hMenu to Find without testing it first.
std::uintptr_t g_nextMenu = 1;

MenuTemplateSource g_templateSource;

class DismissingMenus final : public IMenuService {
public:
    // 0 means dismissal, so without a service TrackPopupMenu still returns TRUE but posts nothing.
    UINT Track(const PopupMenuRequest&) override { return 0; }
};
DismissingMenus g_dismissingMenus;
IMenuService* g_menuService = nullptr;

std::uintptr_t Key(HMENU menu) {
    return reinterpret_cast<std::uintptr_t>(menu);
}

MenuRecord* Find(HMENU menu) {
    const auto found = g_menus.find(Key(menu));
    return found != g_menus.end() ? &found->second : nullptr;
}

HMENU NewMenu() {
    const std::uintptr_t key = g_nextMenu++;
    g_menus.emplace(key, MenuRecord{});
    return reinterpret_cast<HMENU>(key);
}

// Destroys a menu and, by recursion, the sub-menus of its items. An unknown handle is ignored.
void Destroy(HMENU menu) {
    const auto found = g_menus.find(Key(menu));
    if (found == g_menus.end())
        return;
    // The record leaves the map before anything else is released. The destructor of handleObject
    // calls DestroyMenu, which then finds no menu to destroy a second time.
    MenuRecord record = std::move(found->second);
    g_menus.erase(found);
    if (record.attached != nullptr)
        record.attached->m_hMenu = nullptr;
    if (record.handleObject != nullptr)
        record.handleObject->m_hMenu = nullptr;
    for (const Item& item : record.items)
        if (item.popup != nullptr)
            Destroy(item.popup);
}

bool IsPopup(const Item& item) {
    return (item.flags & MF_POPUP) != 0;
}

// The item named by a position or, searching the sub-menus depth first, by a command id.
Item* FindItem(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuRecord* record = Find(menu);
    if (record == nullptr)
        return nullptr;
    // A position counts in this menu alone; the sub-menus are searched only for a command id. The
    // pointer returned goes into the item vector, so appending to that menu may invalidate it.
    if ((flags & MF_BYPOSITION) != 0)
        return idOrPosition < record->items.size() ? &record->items[idOrPosition] : nullptr;
    for (Item& item : record->items) {
        if (IsPopup(item)) {
            if (Item* inside = FindItem(item.popup, idOrPosition, flags))
                return inside;
        } else if (item.id == idOrPosition) {
            return &item;
        }
    }
    return nullptr;
}

// Makes a menu from template items and recurses for the sub-menus. Only the outermost call passes
// topLevel, which makes an entry there a pop-up even when it has no items; further down an entry
// without items becomes a command or, without a text, a separator.
HMENU Build(const std::vector<MenuTemplateItem>& items, bool topLevel) {
    const HMENU menu = NewMenu();
    MenuRecord& record = g_menus.at(Key(menu)); // map nodes stay put while sub-menus are added
    for (const MenuTemplateItem& entry : items) {
        Item item;
        if (topLevel || !entry.popup.empty()) {
            item.flags = MF_POPUP;
            item.text = entry.text != nullptr ? entry.text : "";
            item.popup = Build(entry.popup, false);
        } else if (entry.text == nullptr) {
            item.flags = MF_SEPARATOR;
        } else {
            item.id = entry.id;
            item.text = entry.text;
        }
        record.items.push_back(std::move(item));
    }
    return menu;
}

// Copies the whole tree by value, so the result stays usable after the menu is changed or
// destroyed. An unknown handle gives an empty list.
std::vector<MenuItemShown> Snapshot(HMENU menu) {
    std::vector<MenuItemShown> shown;
    if (const MenuRecord* record = Find(menu)) {
        for (const Item& item : record->items) {
            shown.push_back({item.id, item.flags, item.text,
                             IsPopup(item) ? Snapshot(item.popup) : std::vector<MenuItemShown>{}});
        }
    }
    return shown;
}

// Whether `id` is a command the user can choose in what was shown.
bool IsChoosable(const std::vector<MenuItemShown>& items, UINT id) {
    return std::any_of(items.begin(), items.end(), [id](const MenuItemShown& item) {
        if ((item.flags & MF_POPUP) != 0)
            return IsChoosable(item.popup, id);
        return (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0 && item.id == id;
    });
}

} // namespace

void SetMenuTemplateSource(MenuTemplateSource source) {
    g_templateSource = std::move(source);
}

void SetMenuService(IMenuService* service) {
    g_menuService = service;
}

IMenuService& GetMenuService() {
    return g_menuService != nullptr ? *g_menuService : g_dismissingMenus;
}

CMenu::~CMenu() {
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    MenuRecord* record = Find(menu);
    if (record == nullptr)
        return nullptr;
    if (record->attached != nullptr)
        return record->attached;
    if (record->handleObject == nullptr) {
        // m_hMenu is set directly and not through Attach, so record->attached stays null and
        // another CMenu can still attach to the menu. From then on FromHandle returns that one.
        record->handleObject = std::make_unique<CMenu>();
        record->handleObject->m_hMenu = menu;
    }
    return record->handleObject.get();
}

BOOL CMenu::Attach(HMENU menu) {
    MenuRecord* record = Find(menu);
    // A menu has at most one attached object and an object at most one menu; either side being
    // taken refuses the call.
    if (m_hMenu != nullptr || record == nullptr || record->attached != nullptr)
        return FALSE;
    record->attached = this;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    // The object kept by FromHandle is not the attached one, so detaching it must leave another
    // object's attachment in place.
    if (MenuRecord* record = Find(menu); record != nullptr && record->attached == this)
        record->attached = nullptr;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT id) {
    // Tested before building: Attach would refuse the new menu anyway, and it would stay in the
    // map with nothing to destroy it.
    if (m_hMenu != nullptr)
        return FALSE;
    const MenuTemplate* menuTemplate = g_templateSource ? g_templateSource(id) : nullptr;
    if (menuTemplate == nullptr) {
        DebugTrace("LoadMenu: no menu resource %u", id);
        return FALSE;
    }
    return Attach(Build(menuTemplate->items, true));
}

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu != nullptr)
        return FALSE;
    return Attach(NewMenu());
}

BOOL CMenu::DestroyMenu() {
    const HMENU menu = Detach();
    if (Find(menu) == nullptr)
        return FALSE;
    // When this object is the one FromHandle keeps in the record, Destroy deletes it, so no member
    // may be used after this call.
    Destroy(menu);
    return TRUE;
}

CMenu* CMenu::GetSubMenu(int position) const {
    const MenuRecord* record = Find(m_hMenu);
    if (record == nullptr || position < 0 ||
        static_cast<std::size_t>(position) >= record->items.size())
        return nullptr;
    const Item& item = record->items[static_cast<std::size_t>(position)];
    return IsPopup(item) ? FromHandle(item.popup) : nullptr;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR item) {
    MenuRecord* record = Find(m_hMenu);
    if (record == nullptr || (flags & (MF_POPUP | MF_OWNERDRAW)) != 0)
        return FALSE;
    Item appended;
    if ((flags & MF_SEPARATOR) != 0) {
        appended.flags = MF_SEPARATOR;
    } else {
        appended.id = static_cast<UINT>(id);
        // Only state bits are kept; a flag such as MF_BYPOSITION says nothing about the item and
        // is dropped.
        appended.flags = flags & kStateBits;
        appended.text = item != nullptr ? item : "";
    }
    record->items.push_back(std::move(appended));
    return TRUE;
}

// The flags serve twice: MF_BYPOSITION steers the search, the kind and state bits become the
// item's new flags. With position 2 and flags 0x0401 the third item is found and stores 0x0001, a
// greyed command.
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCTSTR item) {
    Item* target = FindItem(m_hMenu, position, flags);
    if (target == nullptr || IsPopup(*target) || (flags & MF_POPUP) != 0)
        return FALSE;
    target->flags = (flags & kKindBits) | (flags & kStateBits);
    // An item with both MF_OWNERDRAW and MF_SEPARATOR is not equal to MF_SEPARATOR alone, so it
    // keeps its id.
    target->id = (flags & kKindBits) == MF_SEPARATOR ? 0 : static_cast<UINT>(id);
    if ((flags & MF_OWNERDRAW) != 0) {
        // The owner draws the item from its data; the text stays for what shows it otherwise.
        target->data = reinterpret_cast<UINT_PTR>(item);
    } else {
        target->data = 0;
        target->text = (flags & MF_SEPARATOR) != 0 || item == nullptr ? "" : item;
    }
    return TRUE;
}

UINT CMenu::GetMenuItemCount() const {
    const MenuRecord* record = Find(m_hMenu);
    return record != nullptr ? static_cast<UINT>(record->items.size()) : kNoItem;
}

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0)
        return kNoItem;
    const Item* item = FindItem(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr && !IsPopup(*item) ? item->id : kNoItem;
}

UINT CMenu::GetMenuState(UINT id, UINT flags) const {
    const Item* item = FindItem(m_hMenu, id, flags);
    if (item == nullptr)
        return kNoItem;
    if (!IsPopup(*item))
        return item->flags;
    const MenuRecord* sub = Find(item->popup);
    // The count is capped at 255 to fit the second byte. A pop-up with 3 items gives 0x0310, one
    // with 300 gives 0xFF10. The MF_POPUP bit in the low byte tells 8 items (0x0810) from a
    // separator (0x0800).
    const UINT count =
        sub != nullptr ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) : 0;
    return (count << 8) | (item->flags & 0xFF);
}

int CMenu::GetMenuString(UINT id, LPTSTR buffer, int maxCount, UINT flags) const {
    const Item* item = FindItem(m_hMenu, id, flags);
    if (item == nullptr) {
        if (buffer != nullptr && maxCount > 0)
            buffer[0] = '\0';
        return 0;
    }
    const std::string& text = item->text;
    if (buffer == nullptr)
        return static_cast<int>(text.size());
    if (maxCount <= 0)
        return 0;
    // One byte is reserved for the terminator. With two double-byte characters and maxCount 4 the
    // limit is 3: the first takes 2 bytes, the second would reach 4, so 2 bytes are copied. A lead
    // byte at the very end of the text counts as one byte, which keeps the length within the text.
    const std::size_t limit = static_cast<std::size_t>(maxCount - 1);
    std::size_t length = 0;
    while (length < text.size()) {
        const std::size_t step =
            IsGbkLeadByte(static_cast<unsigned char>(text[length])) && length + 1 < text.size() ? 2
                                                                                                : 1;
        if (length + step > limit)
            break;
        length += step;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    if (Find(m_hMenu) == nullptr || owner == nullptr || !IsWindow(owner->GetSafeHwnd()))
        return FALSE;
    const PopupMenuRequest request{owner->GetSafeHwnd(), POINT{x, y}, flags, Snapshot(m_hMenu)};
    // The pop-up's loop may destroy this object, the menu or the owner: only locals from here.
    const UINT chosen = GetMenuService().Track(request);
    // The id must be an enabled command of the snapshot, and the owner is tested again by its
    // handle because it may have gone while the pop-up was open.
    if (chosen != 0 && IsChoosable(request.items, chosen) && IsWindow(request.owner))
        ::PostMessage(request.owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}
