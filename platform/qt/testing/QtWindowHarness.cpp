/*
 * Drives the window layer on a real Qt application, so that tests can send input and look at the
 * resulting picture. The constructor starts Qt if necessary and installs a QtWindowBackend. The
 * Inject methods look up the widget that real input would reach and send it Qt events, or hand the
 * input to the layer when there is no such widget. Held buttons, Shift and the last press are
 * remembered between calls, so a press without its release affects the events that follow.
 */
#include "platform/qt/testing/QtWindowHarness.h"

#include "platform/base/Clock.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtGuardedApplication.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/window/Input.h"
#include "platform/window/Wnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>
#include <unistd.h>

namespace {

// The handler that was active before QuietHandler, which passes on to it whatever it does not
// swallow; null until StartQt has stored it.
QtMessageHandler g_standardHandler = nullptr;

// The offscreen platform reports every top-level raise and shape it ignores; the tests know.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    if (g_standardHandler != nullptr) {
        g_standardHandler(type, context, message);
    }
}

// Qt is started once and lives until the process ends.
void StartQt(SIZE screen) {
    // An application that already exists is kept and the size is ignored: a second harness asking
    // for another screen gets that of the first.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    QString config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's screen description.
        config = QDir::temp().filePath(
            QStringLiteral("junqi-offscreen-%1.json").arg(static_cast<long long>(getpid())));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QStringLiteral("{\"windowFrameMargins\": false, \"screens\": [{\"name\": "
                                      "\"junqi\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                                      "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": "
                                      "1}]}")
                           .arg(screen.cx)
                           .arg(screen.cy)
                           .toUtf8());
        }
        // Has to be set before the application is constructed, because that is when Qt chooses its
        // platform plugin.
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
#ifdef JUNQI_FONTCONFIG_FILE
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) {
        qputenv("FONTCONFIG_FILE", JUNQI_FONTCONFIG_FILE);
    }
#endif
    g_standardHandler = qInstallMessageHandler(QuietHandler);
    // Static because QApplication refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "junqi-window-tests";
    static char* argv[] = {name, nullptr};
    // The web engine needs it before the application exists; the other tests lose nothing by it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QApplication* application = new QtGuardedApplication(argc, argv);
    // Otherwise a test that closes its last window would make Qt quit.
    QApplication::setQuitOnLastWindowClosed(false);
    (void)application;
    if (!config.isEmpty()) {
        QFile::remove(config); // read by the platform plugin at start-up
    }
}

Qt::MouseButton QtButton(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return Qt::LeftButton;
    case MouseButton::Right:
        return Qt::RightButton;
    default:
        return Qt::NoButton;
    }
}

Qt::KeyboardModifiers QtModifiers(WPARAM modifiers) {
    Qt::KeyboardModifiers result;
    if (modifiers & MK_SHIFT) {
        result |= Qt::ShiftModifier;
    }
    if (modifiers & MK_CONTROL) {
        result |= Qt::ControlModifier;
    }
    return result;
}

// Inverts VirtualKeyFromQt by trying the listed Qt keys, so the two directions cannot disagree for
// them. Gives 0 for a key it does not know, which InjectKey then reports to the layer directly.
int QtKeyFromVirtualKey(UINT key) {
    for (int candidate :
         {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_Space), int(Qt::Key_Left),
          int(Qt::Key_Right), int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Tab),
          int(Qt::Key_Backspace), int(Qt::Key_Delete), int(Qt::Key_Home), int(Qt::Key_End),
          int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_Shift), int(Qt::Key_Control)}) {
        if (VirtualKeyFromQt(candidate) == key) {
            return candidate;
        }
    }
    // For capital letters and digits both Qt's codes and the virtual keys are the ASCII values.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return static_cast<int>(key);
    }
    // Both ranges are consecutive: VK_F1 + 2 becomes Qt::Key_F1 + 2, which is F3.
    if (key >= VK_F1 && key < VK_F1 + 12) {
        return Qt::Key_F1 + static_cast<int>(key - VK_F1);
    }
    return 0;
}

} // namespace

QtWindowHarness::QtWindowHarness(SIZE screen) {
    StartQt(screen);
    m_backend = std::make_unique<QtWindowBackend>();
    InstallWindowBackend(m_backend.get());
}

QtWindowHarness::~QtWindowHarness() {
    // Windows are destroyed while their backend is still installed. The last processEvents works
    // off what that left queued while m_backend still exists, since members go after this body.
    DestroyAllWindows();
    InstallWindowBackend(nullptr);
    QCoreApplication::processEvents();
}

SIZE QtWindowHarness::ScreenSize() const {
    return m_backend->ScreenSize();
}

QImage QtWindowHarness::Grab(HWND window) const {
    NativeWidget* widget = QtWindowBackend::WidgetOf(window);
    // A window without a native widget gives a null image, which SaveGrab turns into false.
    if (widget == nullptr) {
        return QImage();
    }
    // The widget covers the part of the window that can show; the picture is the whole window.
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    CRect whole;
    CWnd::FromHandle(widget->Window())->GetWindowRect(&whole);
    QImage image(whole.Width(), whole.Height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is copied or returned.
        QPainter painter(&image);
        // Clipped before drawing, so that pixels outside the shape keep the transparent fill. An
        // empty shape means no clipping.
        if (!widget->Shape().isEmpty()) {
            painter.setClipRegion(widget->Shape());
        }
        painter.drawImage(widget->ShownOrigin(), shown);
    }
    if (widget->Window() != window) {
        // A child window: its rectangle within the picture of its top-level window.
        CRect rect, top;
        CWnd::FromHandle(window)->GetWindowRect(&rect);
        CWnd::FromHandle(widget->Window())->GetWindowRect(&top);
        // Both rectangles are in screen coordinates: a child at left 130 in a window at left 100
        // is cut out from column 30.
        image = image.copy(rect.left - top.left, rect.top - top.top, rect.Width(), rect.Height());
    }
    return image;
}

bool QtWindowHarness::SaveGrab(HWND window, const std::string& pngPath) const {
    const QImage image = Grab(window);
    return !image.isNull() && image.save(QString::fromStdString(pngPath), "PNG");
}

void QtWindowHarness::InjectMouse(POINT screen, MouseAction action, MouseButton button,
                                  WPARAM modifiers) {
    // The widget a real pointer would be over: the top-level window under the point, or while
    // the mouse is captured the capture window's (Qt's own grab does the same for a held
    // button).
    HWND target = GetCapture();
    if (target == 0) {
        target = WindowFromPoint(screen);
    }
    // A hosted control lies over its window and takes the pointer itself.
    QWidget* widget = QtWindowBackend::HostedWidgetOf(target);
    // A hidden hosted control cannot take the pointer, so the native widget beneath gets the
    // event.
    if (widget == nullptr || !widget->isVisible()) {
        widget = QtWindowBackend::WidgetOf(target);
    }
    if (widget == nullptr) {
        // Nowhere: the event still reaches the layer, which drops or routes it.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* candidate : windows) {
            if (dynamic_cast<NativeWidget*>(candidate) != nullptr) {
                widget = candidate;
                break;
            }
        }
    }
    // There is no native widget at all to carry a Qt event, so the layer is told directly.
    if (widget == nullptr) {
        ReportMouseInput(screen, action, button, modifiers);
        return;
    }
    const QPointF global(screen.x, screen.y);
    // The innermost widget there (a scroll area's viewport), as a real press reaches it.
    if (QWidget* inner = widget->childAt(widget->mapFromGlobal(global).toPoint());
        inner != nullptr && QtWindowBackend::WidgetOf(target) != widget) {
        // Not done for the target's own native widget: there the event stays on that widget and
        // the layer's routing finds the child window.
        widget = inner;
    }
    const QPointF local = widget->mapFromGlobal(global);
    Qt::MouseButtons& held = m_heldButtons;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton changed = Qt::NoButton;
    if (action == MouseAction::Press) {
        type = QEvent::MouseButtonPress;
        changed = QtButton(button);
        // Changed before the event is built, as Qt expects: the buttons of a press include the new
        // one, those of a release no longer do. Releasing right while left is held leaves left.
        held |= changed;
        const std::uint64_t now = GetClock().NowMs();
        const QPoint at = local.toPoint();
        // A double click needs the same widget, the time limit and a distance of at most 4, added
        // over both axes: from (10,10) to (12,12) counts, to (13,12) does not. The QPointer
        // becomes null when its widget is destroyed, so a new widget at the same address is not
        // mistaken for it.
        if (m_lastPressWidget && widget == m_lastPressWidget.data() &&
            now - m_lastPressMs <= GetDoubleClickTime() &&
            (at - m_lastPressAt).manhattanLength() <= 4) {
            type = QEvent::MouseButtonDblClick;
            // Forgetting the press makes a quick third click an ordinary press instead of another
            // double click.
            m_lastPressWidget = nullptr;
        } else {
            m_lastPressWidget = widget;
            m_lastPressAt = at;
            m_lastPressMs = now;
        }
    } else if (action == MouseAction::Release) {
        type = QEvent::MouseButtonRelease;
        changed = QtButton(button);
        held &= ~changed;
    }
    QMouseEvent event(type, local, local, global, changed, held, QtModifiers(modifiers));
    // Delivered synchronously, so the handlers have run by the time this returns, and the event
    // can live on the stack.
    QCoreApplication::sendEvent(widget, &event);
}

// Tries the focus window, then the active one. Null when neither leads to a widget; InjectKey and
// InjectText then hand their input to the layer.
QWidget* QtWindowHarness::KeyboardWidget() const {
    HWND target = GetFocus();
    if (target == 0 && CWnd::GetActiveWindow() != nullptr) {
        target = CWnd::GetActiveWindow()->GetSafeHwnd();
    }
    if (QWidget* hosted = QtWindowBackend::HostedWidgetOf(target)) {
        // A control made of several widgets names the one that takes the keys.
        return hosted->focusProxy() != nullptr ? hosted->focusProxy() : hosted;
    }
    // A layer-drawn child takes its keys through the widget of its top-level window.
    CWnd* object = CWnd::FromHandle(target);
    CWnd* top = object != nullptr ? object->GetTopLevelParent() : nullptr;
    return top != nullptr ? QtWindowBackend::WidgetOf(top->GetSafeHwnd()) : nullptr;
}

void QtWindowHarness::InjectKey(UINT virtualKey, bool down) {
    QWidget* widget = KeyboardWidget();
    int key = QtKeyFromVirtualKey(virtualKey);
    if (widget == nullptr || key == 0) {
        ReportKeyInput(virtualKey, down, false);
        return;
    }
    // Updated before the event is built: the press of Shift already carries the modifier and its
    // release no longer does. Later keys and typed text use the same state.
    if (virtualKey == VK_SHIFT) {
        m_heldModifiers.setFlag(Qt::ShiftModifier, down);
    }
    if (key == Qt::Key_Tab && (m_heldModifiers & Qt::ShiftModifier)) {
        key = Qt::Key_Backtab; // as Qt's keyboard input gives Shift+Tab
    }
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, m_heldModifiers);
    QCoreApplication::sendEvent(widget, &event);
}

void QtWindowHarness::InjectText(const std::string& utf8, bool inputMethodCommit) {
    QWidget* widget = KeyboardWidget();
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (widget == nullptr) {
        WindowTestDriver::InjectText(utf8, inputMethodCommit);
        return;
    }
    // Only a widget that accepts input methods gets the commit as one event holding the whole
    // text.
    if (inputMethodCommit && widget->testAttribute(Qt::WA_InputMethodEnabled)) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(widget, &event);
        return;
    }
    if (inputMethodCommit) {
        // A layer-drawn window takes no input-method events; the text comes as characters.
        WindowTestDriver::InjectText(utf8, inputMethodCommit);
        return;
    }
    // Goes by code point, so a character outside the basic plane arrives as one key event with
    // both its surrogates rather than as two halves.
    for (const char32_t character : text.toUcs4()) {
        const QString one = QString::fromUcs4(&character, 1);
        // A newline is typed as the Return key with the text "\r"; other characters have key 0 and
        // are carried by their text alone.
        const int key = one == QLatin1String("\n") ? int(Qt::Key_Return) : 0;
        const QString keyText = key == Qt::Key_Return ? QStringLiteral("\r") : one;
        QKeyEvent press(QEvent::KeyPress, key, m_heldModifiers, keyText);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, m_heldModifiers, keyText);
        QCoreApplication::sendEvent(widget, &release);
    }
}
