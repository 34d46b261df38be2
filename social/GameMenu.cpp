#include "social/GameMenu.h"

CGameMenu::~CGameMenu() {
    // The pop-up belongs to the menu it was loaded with.
    Detach();
    if (m_background != nullptr) {
        DeleteObject(m_background);
    }
}

BOOL CGameMenu::MakeOwnerDraw(HMENU popup) {
    if (popup == nullptr || !Attach(popup)) {
        return FALSE;
    }
    const UINT count = GetMenuItemCount();
    for (UINT position = 0; position < count; ++position) {
        const UINT state = GetMenuState(position, MF_BYPOSITION);
        if ((state & (MF_OWNERDRAW | MF_POPUP | MF_SEPARATOR)) != 0) {
            continue;
        }
        const UINT id = GetMenuItemID(static_cast<int>(position));
        ModifyMenu(position,
                   MF_BYPOSITION | MF_OWNERDRAW | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                   id, nullptr);
    }
    return TRUE;
}

void CGameMenu::SetBkBitmap(HBITMAP bitmap) {
    HBRUSH pattern = CreatePatternBrush(bitmap);
    if (pattern == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        DeleteObject(m_background);
    }
    m_background = pattern;
}
