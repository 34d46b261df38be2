#include "platform/qt/web/QtHostedWebView.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/window/HostedWebView.h"
#include "platform/window/Input.h"

#include <QByteArrayList>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Where the engine looks for its helper process: the environment's choice, else Qt's folder of
// helper programs. Without it the engine would end the program at its first page.
bool EngineHelperPresent() {
    QString path = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    if (path.isEmpty()) {
        path = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
               QStringLiteral("/QtWebEngineProcess");
    }
    const QFileInfo helper(path);
    return helper.isFile() && helper.isExecutable();
}

// Read by the engine when it starts, so this runs before the first view is made.
void PrepareEngineFlags() {
    if (::geteuid() != 0) {
        return;
    }
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains("--no-sandbox")) {
        return;
    }
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--no-sandbox");
}

// Sees the top-level widget's first paint event of a composed picture and then, once that paint is
// on screen, runs the start of the engine.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& topLevel, std::function<void()> afterFirstPaint)
        : m_afterFirstPaint(std::move(afterFirstPaint)) {
        topLevel.installEventFilter(this);
        // A window shown already paints again for the new child; make sure it does.
        if (topLevel.isVisible()) {
            topLevel.update();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a paint of what the layer composed counts: the widget may paint its empty
        // surface before the windows in it have painted.
        const auto* native = dynamic_cast<const NativeWidget*>(watched);
        if (event->type() == QEvent::Paint && !m_seen &&
            (native == nullptr || native->Presented())) {
            m_seen = true;
            watched->removeEventFilter(this);
            // A zero timer runs after the paint event and the flush of the window's backing store.
            QTimer::singleShot(0, this, [this] { m_afterFirstPaint(); });
        }
        return false;
    }

private:
    std::function<void()> m_afterFirstPaint;
    bool m_seen = false;
};

// Every connection to the engine's objects has the watch as its context, so none outlives the
// adapter: the watch goes with the adapter's members, before the shared adapter deletes the widget.
class QtWebView final : public QtHosted<IHostedWebView> {
public:
    QtWebView(HWND window, QWidget& topLevel) : m_window(window), m_topLevel(&topLevel) {
        m_watch = std::make_unique<FirstPaintWatch>(topLevel, [this] { StartEngine(); });
    }

    // The shared adapter acts on the widget once it exists; what comes before is kept for it.
    void SetGeometry(const RECT& inTopLevel) override {
        m_geometry = inTopLevel;
        QtHosted::SetGeometry(inTopLevel);
    }
    void SetShownPart(const Region* part) override {
        m_shownPart = part != nullptr ? std::optional<Region>(*part) : std::nullopt;
        QtHosted::SetShownPart(part);
    }
    void SetVisible(bool visible) override {
        m_visible = visible;
        QtHosted::SetVisible(visible);
    }
    void SetEnabled(bool enabled) override {
        m_enabled = enabled;
        QtHosted::SetEnabled(enabled);
    }

    void Navigate(const std::string& gbkAddress) override {
        m_pending = QUrl(QString::fromStdString(GbkToUtf8(gbkAddress)), QUrl::TolerantMode);
        if (auto* view = qobject_cast<QWebEngineView*>(m_widget.data())) {
            view->load(*m_pending);
            m_pending.reset();
        }
    }
    std::string Address() const override { return m_address; }

private:
    void StartEngine() {
        if (m_stopped || m_topLevel == nullptr) {
            return;
        }
        if (!EngineHelperPresent()) {
            Stop();
            return;
        }
        PrepareEngineFlags();
        auto* view = new QWebEngineView(m_topLevel);
        view->hide();
        QObject::connect(view, &QWebEngineView::loadFinished, m_watch.get(), [this](bool ok) {
            if (auto* shown = qobject_cast<QWebEngineView*>(m_widget.data())) {
                m_address = Utf8ToGbk(shown->url().toString().toStdString());
            }
            ReportHostedNotification(m_window, ok ? HostedPageLoaded : HostedPageFailed);
        });
        QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, m_watch.get(),
                         [this, view](QWebEnginePage::RenderProcessTerminationStatus, int) {
                             // Deleting the view from inside its own signal is unsafe; it goes
                             // at the next turn of the loop and shows nothing until then. The
                             // load it abandons is not reported.
                             QObject::disconnect(view, nullptr, m_watch.get(), nullptr);
                             QObject::disconnect(view->page(), nullptr, m_watch.get(), nullptr);
                             view->hide();
                             view->deleteLater();
                             m_widget = nullptr;
                             Stop();
                         });
        m_widget = view;
        // Beneath the hosted controls made before it, as a pane the others may lie over.
        view->lower();
        QtHosted::SetGeometry(m_geometry);
        QtHosted::SetShownPart(m_shownPart ? &*m_shownPart : nullptr);
        QtHosted::SetEnabled(m_enabled);
        QtHosted::SetVisible(m_visible);
        if (m_pending) {
            view->load(*m_pending);
            m_pending.reset();
        }
    }

    void Stop() {
        if (!m_stopped) {
            m_stopped = true;
            ReportHostedNotification(m_window, HostedEngineStopped);
        }
    }

    HWND m_window;
    QPointer<QWidget> m_topLevel;
    std::unique_ptr<FirstPaintWatch> m_watch;
    RECT m_geometry{};
    std::optional<Region> m_shownPart;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_stopped = false;
    std::optional<QUrl> m_pending;
    std::string m_address;
};

} // namespace

void RegisterQtWebView(QtWindowBackend& backend) {
    backend.RegisterHostedKind(HostedKind::WebView,
                               [](const HostedControlSpec& request, QWidget& topLevel) {
                                   return std::make_unique<QtWebView>(request.window, topLevel);
                               });
}
