/*
 * Brings up a layered strip, paints it from one shared bitmap and takes it down by timer or click.
 * OnInitDialog places it, sets its text and starts a one-second timer, whose ticks OnTimer counts
 * in m_nCounter. Releasing the mouse button ends the drag and closes too, so both ways end in
 * CloseDialog, after which no member may be touched.
 */
#include "window/DialogTest.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Resources.h"

namespace {

// The strip's bitmap, loaded by the first hint that paints and kept for the process.
HBITMAP StripBitmap() {
    static HBITMAP strip = nullptr;
    if (strip == nullptr) {
        strip = LoadBitmap(nullptr, MAKEINTRESOURCE(2026));
    }
    return strip;
}

} // namespace

CDialogTest::CDialogTest(CWnd* parent) : CSkinnedDialog(IDD, parent) {
    m_labelColour = RGB(0, 0, 0);
}

BOOL CDialogTest::OnInitDialog() {
    CSkinnedDialog::OnInitDialog();
    PlaceCentred(width, height);
    // The layered style must be set first: SetLayeredWindowAttributes fails on a window without
    // it. Alpha 150 of 255 is about 59% opacity.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, alpha, LWA_ALPHA);
    SetDlgItemText(labelId, m_strText.c_str());
    m_nCounter = 0;
    SetTimer(closeTimerId, 1000);
    return TRUE;
}

BOOL CDialogTest::OnEraseBkgnd(CDC* pDC) {
    HBITMAP strip = StripBitmap();
    if (pDC == nullptr || strip == nullptr) {
        return TRUE;
    }
    CRect client;
    GetClientRect(&client);
    BITMAP size{};
    CBitmap::FromHandle(strip)->GetBitmap(&size);
    CDC memory;
    CDC source;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(pDC) || !source.CreateCompatibleDC(pDC) ||
        !picture.CreateCompatibleBitmap(pDC, client.Width(), client.Height())) {
        return TRUE;
    }
    CBitmap* previousPicture = memory.SelectObject(&picture);
    CBitmap* previousStrip = source.SelectObject(CBitmap::FromHandle(strip));
    // Cells of the bitmap's full height: its left cell first, its middle cell repeated, its
    // right cell flush with the right edge.
    const int width = client.Width();
    // At width 260 cells go to x = 0, 75 and 150; at 225 only 35 pixels are left, so the right
    // cell lands at 185. The 0.1 matters at exact multiples: at 300 it admits one more pass, x =
    // 300, which puts the right cell at 225 over a middle cell.
    for (int x = 0; static_cast<double>(x) < width + 0.1; x += stripCell) {
        if (width - x > stripCell - 1) {
            memory.BitBlt(x, 0, stripCell, size.bmHeight, &source, x == 0 ? 0 : stripCell, 0,
                          SRCCOPY);
        } else {
            memory.BitBlt(width - stripCell, 0, stripCell, size.bmHeight, &source,
                          size.bmWidth - stripCell, 0, SRCCOPY);
        }
    }
    pDC->BitBlt(0, 0, width, client.Height(), &memory, 0, 0, SRCCOPY);
    // Deselected before the destructors run, since a bitmap still selected into a device context
    // cannot be deleted.
    source.SelectObject(previousStrip);
    memory.SelectObject(previousPicture);
    return TRUE;
}

void CDialogTest::OnLButtonDown(UINT, CPoint) {
    StartDrag();
    Default();
}

void CDialogTest::OnLButtonUp(UINT, CPoint) {
    EndDrag();
    if (GetSafeHwnd() == 0) {
        return;
    }
    KillTimer(closeTimerId);
    // The default processing comes first: closing deletes this object.
    Default();
    CloseDialog();
}

void CDialogTest::OnTimer(UINT_PTR id) {
    if (id != closeTimerId) {
        CSkinnedDialog::OnTimer(id);
        return;
    }
    if (++m_nCounter >= lastTick) {
        CloseDialog();
    }
}
