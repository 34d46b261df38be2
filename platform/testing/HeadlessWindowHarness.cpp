/*
 * Runs the test driver on an in-memory backend that is installed for the harness's lifetime.
 * Pixels are read from the top-level window's surface, and keys and text go to a focused headless
 * edit if there is one, otherwise along the driver's default path.
 */
#include "platform/testing/HeadlessWindowHarness.h"

#include "platform/window/PaintSurface.h"
#include "platform/window/Wnd.h"

HeadlessWindowHarness::HeadlessWindowHarness(SIZE screen) : m_backend(screen) {
    InstallWindowBackend(&m_backend);
}

HeadlessWindowHarness::~HeadlessWindowHarness() {
    // Must happen here: m_backend is already destroyed when the base destructor runs.
    DestroyAllWindows();
    InstallWindowBackend(nullptr);
}

std::uint32_t HeadlessWindowHarness::PixelAt(HWND window, int x, int y) const {
    CWnd* object = CWnd::FromHandle(window);
    CWnd* top = object != nullptr ? object->GetTopLevelParent() : nullptr;
    if (top == nullptr) {
        return 0;
    }
    CRect client;
    object->GetClientRect(&client);
    // Checked before mapping, since a point outside a child could still hit the parent's surface.
    if (!client.PtInRect(CPoint(x, y))) {
        return 0;
    }
    POINT point{x, y};
    object->MapWindowPoints(top, &point, 1);
    const PaintSurface surface = GetWindowPaintSurface(top->GetSafeHwnd());
    return surface.Contains(point.x, point.y) ? surface.At(point.x, point.y) : 0;
}

void HeadlessWindowHarness::InjectKey(UINT virtualKey, bool down) {
    if (HeadlessBackend::Edit* edit = m_backend.HostedEdit(GetFocus())) {
        edit->Key(virtualKey, down);
    } else {
        WindowTestDriver::InjectKey(virtualKey, down);
    }
}

void HeadlessWindowHarness::InjectText(const std::string& utf8, bool inputMethodCommit) {
    if (HeadlessBackend::Edit* edit = m_backend.HostedEdit(GetFocus())) {
        if (inputMethodCommit) {
            edit->Commit(utf8);
        } else {
            edit->Type(utf8);
        }
    } else {
        WindowTestDriver::InjectText(utf8, inputMethodCommit);
    }
}
