/*
 * Creates a top-level frame hidden, lets a derived class fill it, and shows it later. LoadFrame
 * passes the context to CreateEx, OnCreate takes it from the creation data and gives it to
 * OnCreateClient, and ActivateFrame makes the window visible.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/window/Application.h"

#include <algorithm>

BOOL CFrameWnd::LoadFrame(LPCTSTR title, DWORD style, CWnd* parent, CCreateContext* context) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int inset = GetSystemMetrics(SM_CYCAPTION);
    // A screen of 1920 x 1080 gives a frame of 1440 x 810; the lower bound of 1 keeps the size
    // positive when the metrics are 0.
    return CreateEx(0, nullptr, title, style & ~WS_VISIBLE, inset, inset,
                    std::max(1, screenWidth * 3 / 4), std::max(1, screenHeight * 3 / 4),
                    parent != nullptr ? parent->GetSafeHwnd() : 0, 0, context);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    // The cast is unchecked: the creation parameter must be a CCreateContext or null.
    auto* context = cs != nullptr ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
    return OnCreateClient(cs, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    return TRUE;
}

void CFrameWnd::ActivateFrame(int command) {
    if (command == -1) {
        command = IsIconic() ? SW_RESTORE : SW_SHOW;
    }
    ShowWindow(command);
    BringWindowToTop();
    SetForegroundWindow();
}

BOOL CFrameWnd::SetMenu(CMenu* menu) {
    if (GetSafeHwnd() == 0) {
        return FALSE;
    }
    m_menu = menu;
    return TRUE;
}
