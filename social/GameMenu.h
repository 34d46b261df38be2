#pragma once
// CGameMenu: an owner-drawn pop-up menu: its items are drawn by their owner, in the menu's font
// ("宋体", 12 by 6, weight 500) over a green background (a bitmap's pattern once SetBkBitmap is
// given one), each of the item size (50 x 30 until SetItemSize).

#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Menu.h"

class CGameMenu : public CMenu {
public:
    CGameMenu() = default;
    ~CGameMenu() override;

    // Attaches the pop-up and turns each of its items that is not owner-drawn yet into an
    // owner-drawn one, keeping its id, text and state. FALSE for no pop-up or one already held.
    BOOL MakeOwnerDraw(HMENU popup);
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
    SIZE m_itemSize{50, 30};
    HBRUSH m_background = nullptr;
};
