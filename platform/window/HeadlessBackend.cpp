#include "platform/window/HeadlessBackend.h"

#include "platform/base/Clock.h"

#include <algorithm>

class HeadlessBackend::Native final : public INativeWindow {
public:
    Native(HeadlessBackend& backend, HWND window) : m_backend(backend), m_window(window) {
        m_backend.m_natives.push_back({window, this});
    }
    ~Native() override {
        auto& natives = m_backend.m_natives;
        natives.erase(std::remove_if(natives.begin(), natives.end(),
                                     [this](const auto& entry) { return entry.second == this; }),
                      natives.end());
    }
    void SetGeometry(const RECT& window, const RECT& client) override {
        record.window = window;
        record.client = client;
        const int width = std::max<LONG>(0, client.right - client.left);
        const int height = std::max<LONG>(0, client.bottom - client.top);
        if (width != m_width || height != m_height) {
            m_width = width;
            m_height = height;
            m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            defaultBackgroundPixel);
        }
    }
    void SetVisible(bool visible) override { record.visible = visible; }
    void SetShape(const Region* shape) override { record.hasShape = shape != nullptr; }
    void SetOpacity(int alpha) override { record.alpha = alpha; }
    void SetStaysOnTop(bool onTop) override { record.staysOnTop = onTop; }
    void Raise() override { ++record.raiseCount; }
    void SetTitle(const std::string& utf8) override { record.title = utf8; }
    void SetCursorShape(HCURSOR cursor) override { record.cursor = cursor; }
    void Activate() override {}
    PaintSurface Surface() override {
        return PaintSurface{m_pixels.empty() ? nullptr : m_pixels.data(), m_width, m_height,
                            m_width};
    }
    void Present(const RECT&) override { ++record.presentCount; }
    HWND Window() const { return m_window; }

    NativeRecord record;

private:
    HeadlessBackend& m_backend;
    HWND m_window;
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

const HeadlessBackend::NativeRecord* HeadlessBackend::Record(HWND window) const {
    for (const auto& [hwnd, native] : m_natives) {
        if (hwnd == window) {
            return &native->record;
        }
    }
    return nullptr;
}

std::unique_ptr<INativeWindow> HeadlessBackend::CreateNativeWindow(HWND window,
                                                                   INativeWindow* owner,
                                                                   const NativeWindowStyle& style) {
    auto native = std::make_unique<Native>(*this, window);
    native->record.staysOnTop = style.staysOnTop;
    if (const auto* ownerNative = dynamic_cast<const Native*>(owner)) {
        native->record.owner = ownerNative->Window();
    }
    return native;
}

void HeadlessBackend::WaitForEvents(std::optional<std::uint64_t> wakeAtMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_woken) {
        m_woken = false;
        return;
    }
    if (wakeAtMs) {
        const std::uint64_t now = GetClock().NowMs();
        const auto wait = std::chrono::milliseconds(*wakeAtMs > now ? *wakeAtMs - now : 0);
        m_wake.wait_for(lock, wait, [this] { return m_woken; });
    } else {
        m_wake.wait(lock, [this] { return m_woken; });
    }
    m_woken = false;
}

void HeadlessBackend::WakeUp() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

namespace {
IWindowBackend* g_backend = nullptr;
} // namespace

void InstallWindowBackend(IWindowBackend* backend) {
    g_backend = backend;
}

IWindowBackend& GetWindowBackend() {
    if (g_backend == nullptr) {
        static HeadlessBackend headless;
        return headless;
    }
    return *g_backend;
}
