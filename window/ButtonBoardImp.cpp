/*
 * Forwards the pane's calls to one bar object that lives as long as the pane, while the bar's
 * window exists only once Create has succeeded.
 */
#include "window/ButtonBoardImp.h"

CButtonBoardImp::CButtonBoardImp() : m_pBar(std::make_unique<CButtonBoard>()) {}

CButtonBoardImp::~CButtonBoardImp() = default;

BOOL CButtonBoardImp::Create(CWnd* parent, CWnd* owner) {
    m_pParentWnd = parent;
    m_pOwnerWnd = owner;
    const RECT empty{0, 0, 0, 0};
    if (!m_pBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, empty, parent, kWindowId)) {
        return FALSE;
    }
    m_pBar->CreateButtons();
    return TRUE;
}

void CButtonBoardImp::Move(int x, int y, int, int) {
    // Before Create has succeeded there is no window to place, so the call does nothing.
    if (m_pBar->GetSafeHwnd() == 0) {
        return;
    }
    const CSize size = m_pBar->GetBarSize();
    m_pBar->SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER);
}

HWND CButtonBoardImp::GetHwnd() const {
    return m_pBar->GetSafeHwnd();
}
