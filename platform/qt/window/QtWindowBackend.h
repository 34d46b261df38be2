#pragma once
// The Qt backend of the window system: top-level windows are QWidgets (NativeWidget.h), native
// events come from Qt's event loop, and waiting is Qt's wait for events with a timer for the next
// due layer timer. A QApplication must exist before the backend is made and outlive it.
//
// The program starts with RunQtApplication (QtApplication.h); the window tests use the Qt
// harness (platform/qt/testing/QtWindowHarness.h).

#include "platform/window/WindowBackend.h"

#include <QTimer>

class NativeWidget;

class QtWindowBackend final : public IWindowBackend {
public:
    QtWindowBackend();
    ~QtWindowBackend() override;

    // The native widget that shows a live window: a top-level window's own, a child window's
    // top-level window's; nullptr for none.
    static NativeWidget* WidgetOf(HWND window);

    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND window, INativeWindow* owner,
                                                      const NativeWindowStyle& style) override;
    SIZE ScreenSize() const override;
    void ProcessNativeEvents() override;
    void WaitForEvents(std::optional<std::uint64_t> wakeAtMs) override;
    void WakeUp() override;

private:
    QTimer m_wakeTimer;
};
