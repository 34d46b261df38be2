/*
 * Switches the plain items of a borrowed pop-up to owner drawing and keeps a background brush,
 * which it owns and deletes.
 */
#include "social/GameMenu.h"

CGameMenu::~CGameMenu() {
    if (m_background != nullptr) {
        DeleteObject(m_background);
    }
}

BOOL CGameMenu::MakeOwnerDraw(HMENU popup) {
    // The pop-up stays with the menu it belongs to, which may have an object of its own; this
    // one only names it.
    CMenu* menu = CMenu::FromHandle(popup);
    // A second call is refused once a pop-up has been taken, even for the same handle.
    if (menu == nullptr || m_hPopup != nullptr) {
        return FALSE;
    }
    m_hPopup = popup;
    const UINT count = menu->GetMenuItemCount();
    for (UINT position = 0; position < count; ++position) {
        const UINT state = menu->GetMenuState(position, MF_BYPOSITION);
        if ((state & (MF_OWNERDRAW | MF_POPUP | MF_SEPARATOR)) != 0) {
            continue;
        }
        const UINT id = menu->GetMenuItemID(static_cast<int>(position));
        // ModifyMenu replaces the item's flags, so the greyed, disabled and checked bits are
        // passed again.
        menu->ModifyMenu(position,
                         MF_BYPOSITION | MF_OWNERDRAW |
                             (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                         id, nullptr);
    }
    return TRUE;
}

void CGameMenu::SetBkBitmap(HBITMAP bitmap) {
    // The new brush is made before the old one goes, so a failure keeps the current background.
    HBRUSH pattern = CreatePatternBrush(bitmap);
    if (pattern == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        DeleteObject(m_background);
    }
    m_background = pattern;
}
