/*
 * Sizes, places, times and paints a one-line text bubble inside a parent window. The text must be
 * set before ShowAt, because the width is computed there and nowhere else. ShowAt also restarts
 * the tick count that OnTimer advances until EndLife hides the window. Neither ShowAt nor the
 * timer makes a hidden window visible again, so after EndLife the owner has to show it.
 */
#include "window/TipToolWnd.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/WindowDC.h"

namespace {
constexpr int bubbleHeight = 17;
constexpr int pixelsPerByte = 7;
constexpr int widthBeyondText = 3;
constexpr int belowPoint = 20;
// The pointer counts as under the bubble this far above it too.
constexpr int pointerMarginAbove = 5;
constexpr int gapAbovePointer = 15;
// Only the first ticks repaint: the bubble settles, then stays as it is.
constexpr std::int32_t repaintingTicks = 10;

constexpr COLORREF bubbleColour = RGB(250, 250, 200);
constexpr COLORREF textColour = RGB(0, 200, 10);
constexpr COLORREF frameTopLeft = RGB(80, 80, 80);
constexpr COLORREF frameBottomRight = RGB(70, 70, 70);
} // namespace

CTipToolWnd::CTipToolWnd(const TipRecord& record) : m_record(record) {
    // The caller's field need not be terminated.
    m_record.text[sizeof m_record.text - 1] = '\0';
    m_font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

BOOL CTipToolWnd::Create(CWnd* parent) {
    // The rectangle can be empty because ShowAt gives the window its real size.
    const RECT empty{0, 0, 0, 0};
    if (!CWnd::Create("MYTIPTOOL", "", WS_CHILD | WS_VISIBLE, empty, parent, tipWindowId)) {
        return FALSE;
    }
    ShowAt(m_record.x, m_record.y);
    return TRUE;
}

void CTipToolWnd::SetText(LPCTSTR gbkText) {
    CopyTextField(m_record.text, gbkText);
}

void CTipToolWnd::ShowAt(int x, int y) {
    if (GetSafeHwnd() == 0) {
        return;
    }
    // Counts bytes, not characters: 10 bytes give 7 * 10 + 3 = 73 pixels, and a two-byte GBK
    // character takes 14.
    const int width =
        pixelsPerByte * static_cast<int>(BoundedLength(m_record.text)) + widthBeyondText;
    CRect bubble(x + 1, y + belowPoint, x + 1 + width, y + belowPoint + bubbleHeight);
    if (CWnd* parent = GetParent()) {
        CRect client;
        parent->GetClientRect(&client);
        // Shifts without shrinking: with a client width of 800, a bubble spanning 760 to 833 moves
        // by -33 to 727 to 800.
        if (bubble.right > client.right) {
            bubble.OffsetRect(client.right - bubble.right, 0);
        }
        if (bubble.bottom > client.bottom) {
            bubble.OffsetRect(0, client.bottom - bubble.bottom);
        }
    }
    MoveWindow(&bubble, TRUE);

    // A bubble under the pointer would hide itself at the next move: open above it instead.
    POINT cursor{};
    GetCursorPos(&cursor);
    CRect onScreen;
    GetWindowRect(&onScreen);
    if (cursor.x >= onScreen.left && cursor.x < onScreen.right &&
        cursor.y >= onScreen.top - pointerMarginAbove && cursor.y < onScreen.bottom) {
        // Moves up by 17 + 15 = 32, which puts the bottom edge 15 above the old top. The pointer
        // is at most 5 above that top, so at least 10 pixels stay clear.
        bubble.OffsetRect(0, -(bubbleHeight + gapAbovePointer));
        MoveWindow(&bubble, TRUE);
    }

    KillTimer(lifeTimerId);
    m_ticks = 0;
    SetTimer(lifeTimerId, tickMs);
}

void CTipToolWnd::EndLife() {
    ShowWindow(SW_HIDE);
    m_ticks = 0;
    KillTimer(lifeTimerId);
}

void CTipToolWnd::OnTimer(UINT_PTR id) {
    if (id != lifeTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    // The life is counted in 20 ms units against 50 ms ticks: 5000 ends at the 252nd tick.
    if (m_ticks > m_record.duration / 20) {
        EndLife();
        return;
    }
    ++m_ticks;
    // Ticks 1 to 9 repaint; the tenth and later ones only count.
    if (m_ticks < repaintingTicks) {
        Invalidate();
    }
}

BOOL CTipToolWnd::OnEraseBkgnd(CDC* pDC) {
    if (pDC != nullptr) {
        const RECT area = pDC->DrawableArea();
        pDC->FillSolidRect(&area, bubbleColour);
    }
    // TRUE tells Windows the background is done, so no default erase follows.
    return TRUE;
}

void CTipToolWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColour);
    // The old font goes back before dc is destroyed, so m_font is not left selected in it.
    CFont* previous = dc.SelectObject(&m_font);
    dc.Draw3dRect(&client, frameTopLeft, frameBottomRight);
    dc.TextOut(3, 3, m_record.text);
    dc.SelectObject(previous);
}

void CTipToolWnd::OnMouseMove(UINT flags, CPoint point) {
    CWnd::OnMouseMove(flags, point);
    EndLife();
}
