#pragma once
// The Qt backend of the window system: top-level windows are QWidgets (NativeWidget.h), native
// events come from Qt's event loop, and waiting is Qt's wait for events with a timer for the next
// due layer timer. A QApplication must exist before the backend is made and outlive it.
//
// The program starts with RunQtApplication (QtApplication.h); the window tests use the Qt
// harness (platform/qt/testing/QtWindowHarness.h).

#include "platform/window/WindowBackend.h"

#include <QTimer>

#include <functional>
#include <map>

class NativeWidget;
class QWidget;

class QtWindowBackend final : public IWindowBackend {
public:
    QtWindowBackend();
    ~QtWindowBackend() override;

    // The native widget that shows a live window: a top-level window's own, a child window's
    // top-level window's; nullptr for none.
    static NativeWidget* WidgetOf(HWND window);
    // The widget of a live window's hosted control; nullptr for none.
    static QWidget* HostedWidgetOf(HWND window);

    // Makes the hosted controls of a kind: a widget inside `topLevel`, the top-level window's
    // widget (platform/qt/window/QtHostedControl.h). The edit is built in; a kind whose widget
    // lives in a library of its own registers here before its first window is made.
    using HostedFactory =
        std::function<std::unique_ptr<IHostedControl>(const HostedControlSpec&, QWidget&)>;
    void RegisterHostedKind(HostedKind kind, HostedFactory factory);

    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND window, INativeWindow* owner,
                                                      const NativeWindowStyle& style) override;
    std::unique_ptr<IHostedControl> CreateHostedControl(const HostedControlSpec& request,
                                                        INativeWindow& topLevel) override;
    SIZE ScreenSize() const override;
    void ProcessNativeEvents() override;
    void WaitForEvents(std::optional<std::uint64_t> wakeAtMs) override;
    void WakeUp() override;

private:
    QTimer m_wakeTimer;
    std::map<HostedKind, HostedFactory> m_hostedKinds;
};
