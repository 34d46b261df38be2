/*
 * Connects the window system to Qt: it makes native windows, builds hosted controls through a
 * table of factories keyed by kind, and runs the event loop one step at a time. Window handles are
 * resolved through WindowSystem's state, and a failed lookup gives a null pointer. WaitForEvents
 * sleeps until an event, its deadline or WakeUp, using one shared timer.
 */
#include "platform/qt/window/QtWindowBackend.h"

#include "platform/base/Clock.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtHostedChat.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/qt/window/QtHostedEdit.h"
#include "platform/qt/window/QtHostedListView.h"
#include "platform/qt/window/QtHostedPersonList.h"
#include "platform/qt/window/QtHostedRichText.h"
#include "platform/qt/window/QtHostedToolTip.h"
#include "platform/window/WindowSystem.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

QtWindowBackend::QtWindowBackend() {
    m_wakeTimer.setSingleShot(true);
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    // The slot does nothing because the timer's expiry is itself the event that ends the wait in
    // WaitForEvents.
    QObject::connect(&m_wakeTimer, &QTimer::timeout, [] {});
    m_hostedKinds[HostedKind::Edit] = CreateQtHostedEdit;
    m_hostedKinds[HostedKind::ToolTip] = CreateQtHostedToolTip;
    m_hostedKinds[HostedKind::ListView] = CreateQtHostedListView;
    m_hostedKinds[HostedKind::Chat] = CreateQtHostedChat;
    m_hostedKinds[HostedKind::PersonList] = CreateQtHostedPersonList;
    m_hostedKinds[HostedKind::RichText] = CreateQtHostedRichText;
}

// Registering a kind again replaces its factory, the built-in ones included; controls already made
// are unaffected.
void QtWindowBackend::RegisterHostedKind(HostedKind kind, HostedFactory factory) {
    m_hostedKinds[kind] = std::move(factory);
}

std::unique_ptr<IHostedControl>
QtWindowBackend::CreateHostedControl(const HostedControlSpec& request, INativeWindow& topLevel) {
    // INativeWindow is not a QWidget, so this casts across to the widget side of the same object.
    // A window without one, or an unregistered kind, gives null.
    auto* widget = dynamic_cast<QWidget*>(&topLevel);
    const auto it = m_hostedKinds.find(request.kind);
    if (widget == nullptr || it == m_hostedKinds.end()) {
        return nullptr;
    }
    return it->second(request, *widget);
}

QWidget* QtWindowBackend::HostedWidgetOf(HWND window) {
    WindowState* state = WindowSystem::State(window);
    auto* holder =
        state != nullptr ? dynamic_cast<QtHostedWidgetHolder*>(state->hosted.get()) : nullptr;
    return holder != nullptr ? holder->Widget() : nullptr;
}

QtWindowBackend::~QtWindowBackend() = default;

NativeWidget* QtWindowBackend::WidgetOf(HWND window) {
    // Only the top-level window's native widget is looked up, so a child's handle leads to the
    // widget that contains it.
    WindowState* state = WindowSystem::State(WindowSystem::TopLevelOf(window));
    if (state == nullptr || !state->native) {
        return nullptr;
    }
    return dynamic_cast<NativeWidget*>(state->native.get());
}

std::unique_ptr<INativeWindow> QtWindowBackend::CreateNativeWindow(HWND window,
                                                                   INativeWindow* owner,
                                                                   const NativeWindowStyle& style) {
    QWidget* ownerWidget = owner != nullptr ? dynamic_cast<NativeWidget*>(owner) : nullptr;
    return std::make_unique<NativeWidget>(window, ownerWidget, style);
}

SIZE QtWindowBackend::ScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return SIZE{0, 0};
    }
    // Full size of the primary screen, including any part taken by task bars or panels.
    const QSize size = screen->geometry().size();
    return SIZE{size.width(), size.height()};
}

void QtWindowBackend::ProcessNativeEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A deadline of 5000 at time 4800 starts a 200 ms timer; one already past gives 0, and comparing
// first keeps the unsigned subtraction from wrapping. The cap of 2^30 ms, about 12 days, keeps the
// value within int. Any event can end the wait early, so the caller must check the time again.
void QtWindowBackend::WaitForEvents(std::optional<std::uint64_t> wakeAtMs) {
    if (wakeAtMs) {
        const std::uint64_t now = GetClock().NowMs();
        m_wakeTimer.start(static_cast<int>(
            *wakeAtMs > now ? std::min<std::uint64_t>(*wakeAtMs - now, 1u << 30) : 0));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Stops a timer that has not fired yet, so that it cannot cut a later wait short.
    m_wakeTimer.stop();
}

void QtWindowBackend::WakeUp() {
    // instance() returns the calling thread's dispatcher; where there is none, the call does
    // nothing.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->wakeUp();
    }
}
