#include "platform/gdi/WindowDC.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

namespace {

// The context object that CPaintDC and CClientDC lend for the window system's next acquisition;
// other acquisitions (a window's default painting) get a context of the provider's own.
CDC* lentContext = nullptr;

class WindowContextProvider final : public IDeviceContextProvider {
public:
    HDC AcquireWindowDC(HWND, const PaintSurface& surface, const RECT& clip) override {
        CDC* dc = std::exchange(lentContext, nullptr);
        if (!dc) {
            dc = new CDC;
            m_owned.insert(dc);
        }
        if (surface.pixels && surface.width > 0 && surface.height > 0)
            dc->AttachSurface(std::make_shared<PixelSurface>(surface.pixels, surface.width,
                                                             surface.height, surface.stride),
                              &clip);
        return dc;
    }

    void ReleaseWindowDC(HWND, HDC handle) override {
        CDC* dc = CDC::FromHandle(handle);
        if (!dc)
            return;
        dc->AttachSurface(nullptr);
        if (m_owned.erase(dc))
            delete dc;
    }

    CDC* FromHandle(HDC handle) override { return CDC::FromHandle(handle); }

private:
    std::unordered_set<CDC*> m_owned;
};

WindowContextProvider& Provider() {
    static WindowContextProvider provider;
    return provider;
}

} // namespace

bool InstallWindowDeviceContexts() {
    SetDeviceContextProvider(&Provider());
    return true;
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : 0) {
    InstallWindowDeviceContexts();
    lentContext = this;
    ::BeginPaint(m_hWnd, &m_ps);
    if (lentContext == this)
        lentContext = nullptr;
}

CPaintDC::~CPaintDC() {
    // The window system releases the context it handed out; without a window it handed none.
    if (m_ps.hdc)
        ::EndPaint(m_hWnd, &m_ps);
    AttachSurface(nullptr);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : 0) {
    InstallWindowDeviceContexts();
    lentContext = this;
    m_acquired = ::GetDC(m_hWnd);
    if (lentContext == this)
        lentContext = nullptr;
}

CClientDC::~CClientDC() {
    if (m_acquired)
        ::ReleaseDC(m_hWnd, m_acquired);
    AttachSurface(nullptr);
}
