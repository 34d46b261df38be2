#pragma once
// CGameMenu: an owner-drawn pop-up menu (the menu itself is held by whoever loaded it): its items
// are drawn by their owner, in the menu's font
// ("宋体", 12 by 6, weight 500) over a green background (a bitmap's pattern once SetBkBitmap is
// given one), each of the item size (50 x 30 until SetItemSize).

#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Menu.h"

class CGameMenu : public CMenu {
public:
    CGameMenu() = default;
    ~CGameMenu() override;

    // Takes the pop-up as its menu and turns each of its items that is not owner-drawn yet into
    // an owner-drawn one, keeping its id, text and state. FALSE for no pop-up or when it already
    // has one. The pop-up stays its owner's.
    BOOL MakeOwnerDraw(HMENU popup);
    HMENU Popup() const { return m_hPopup; }
    void SetItemSize(int width, int height) { m_itemSize = SIZE{width, height}; }
    SIZE ItemSize() const { return m_itemSize; }
    // The background becomes a pattern of the bitmap; a missing bitmap keeps the green.
    void SetBkBitmap(HBITMAP bitmap);
    // The drawing of one item and its size, as the owner is asked for them; nothing in this
    // program opens the menu, so only the size is given.
    virtual void DrawItem(void* drawItem) { (void)drawItem; }
    virtual void MeasureItem(SIZE& size) { size = m_itemSize; }

    static constexpr COLORREF BackgroundColour = 0x8000;

private:
    HMENU m_hPopup = nullptr;
    SIZE m_itemSize{50, 30};
    HBRUSH m_background = nullptr;
};
