#include "platform/qt/window/NativeWidget.h"

#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Wnd.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>

namespace {

POINT ScreenPoint(const QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    return POINT{global.x(), global.y()};
}

MouseButton ButtonOf(const QMouseEvent* event) {
    switch (event->button()) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    default:
        return MouseButton::None;
    }
}

WPARAM ModifiersOf(Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (modifiers & Qt::ShiftModifier) {
        flags |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= MK_CONTROL;
    }
    return flags;
}

// The offscreen platform stacks and shapes no top-level windows (and says so on every call);
// there the window system's own z-order and shapes are all there is.
bool OffscreenTopLevel(const QWidget& widget) {
    return widget.isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

NativeWidget::NativeWidget(HWND window, QWidget* owner, const NativeWindowStyle& style)
    : QWidget(owner), m_window(window) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (style.toolWindow) {
        flags |= Qt::Tool;
    }
    if (style.staysOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    setWindowFlags(flags);
    // Keys arrive at the top-level widget; the window system hands them to the focus window.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    hide();
}

NativeWidget::~NativeWidget() {
    // The window system destroys owned windows first; should one outlive its owner all the same,
    // it is let go rather than deleted with the owner's widget under its own native window.
    for (QObject* child : children()) {
        if (auto* owned = dynamic_cast<NativeWidget*>(child)) {
            owned->setParent(nullptr, owned->windowFlags());
        }
    }
}

void NativeWidget::SetGeometry(const RECT& window, const RECT& client) {
    m_windowRect = QRect(window.left, window.top, std::max<LONG>(0, window.right - window.left),
                         std::max<LONG>(0, window.bottom - window.top));
    m_clientRect = QRect(client.left, client.top, std::max<LONG>(0, client.right - client.left),
                         std::max<LONG>(0, client.bottom - client.top));
    if (m_clientRect.size() != m_surface.size()) {
        m_surface = QImage(m_clientRect.size(), QImage::Format_RGB32);
        m_surface.fill(QColor::fromRgb(defaultBackgroundPixel));
    }
    Realise();
}

void NativeWidget::Realise() {
    // Only the part of the window that its shape lets show becomes the native window: a window
    // manager then never sees the cut-away parts (a caption placed above the screen's top edge
    // stays the layer's bookkeeping). The size is fixed, so the window manager cannot resize what
    // the layer places.
    QRect shown(QPoint(0, 0), m_windowRect.size());
    if (!m_shape.isEmpty()) {
        shown &= m_shape.boundingRect();
    }
    // Hosted controls are placed in window coordinates less the origin: they follow it.
    const QPoint moved = m_shownOrigin - shown.topLeft();
    if (!moved.isNull()) {
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow()) {
                child->move(child->pos() + moved);
            }
        }
    }
    m_shownOrigin = shown.topLeft();
    m_clientOffset = m_clientRect.topLeft() - m_shownOrigin;
    setFixedSize(shown.size());
    move(m_windowRect.topLeft() + m_shownOrigin);
    if (!OffscreenTopLevel(*this)) {
        if (m_shape.isEmpty()) {
            clearMask();
        } else {
            setMask(m_shape.translated(-m_shownOrigin));
        }
    }
    update();
}

void NativeWidget::SetVisible(bool visible) {
    if (!visible && m_minimized && !OffscreenTopLevel(*this)) {
        showMinimized();
        return;
    }
    if (visible && isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    setVisible(visible);
}

void NativeWidget::SetMinimized(bool minimized) {
    m_minimized = minimized;
}

void NativeWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isVisible()) {
        return;
    }
    // The desktop changed what the layer decided: the layer decides again.
    if (m_minimized && !isMinimized()) {
        ::PostMessage(m_window, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (!m_minimized && isMinimized()) {
        ::PostMessage(m_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
}

void NativeWidget::SetShape(const Region* shape) {
    m_shape = QRegion();
    if (shape != nullptr) {
        for (const RECT& rect : shape->Rectangles()) {
            m_shape += QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        }
    }
    Realise();
}

void NativeWidget::SetOpacity(int alpha) {
    setWindowOpacity(alpha / 255.0);
}

void NativeWidget::SetStaysOnTop(bool onTop) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    // Changing a window flag hides the window; it comes back as it was.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        show();
    }
}

void NativeWidget::Raise() {
    raise();
}

void NativeWidget::SetTitle(const std::string& utf8) {
    setWindowTitle(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void NativeWidget::SetCursorShape(HCURSOR cursor) {
    setCursor(cursor == IDC_CROSS ? Qt::CrossCursor : Qt::ArrowCursor);
}

void NativeWidget::Activate() {
    if (isVisible() && !OffscreenTopLevel(*this)) {
        raise();
        activateWindow();
    }
}

PaintSurface NativeWidget::Surface() {
    if (m_surface.isNull()) {
        return PaintSurface{};
    }
    return PaintSurface{reinterpret_cast<std::uint32_t*>(m_surface.bits()), m_surface.width(),
                        m_surface.height(), static_cast<int>(m_surface.bytesPerLine() / 4)};
}

void NativeWidget::Present(const RECT& clientRect) {
    m_presented = true;
    update(QRect(clientRect.left, clientRect.top, clientRect.right - clientRect.left,
                 clientRect.bottom - clientRect.top)
               .translated(m_clientOffset));
}

void NativeWidget::SetFrame(const NativeFrame& frame) {
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (frame.border == m_frame.border && same(frame.caption, m_frame.caption) &&
        same(frame.closeBox, m_frame.closeBox) && frame.title == m_frame.title &&
        frame.active == m_frame.active) {
        return;
    }
    m_frame = frame;
    update();
}

namespace {

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The classic look: a dark line, a blue caption (grey when inactive) with white text, and a
// raised face-coloured close box with a black cross.
void PaintFrame(QPainter& painter, const QRect& whole, const NativeFrame& frame) {
    painter.fillRect(whole, QColor::fromRgb(nonClientPixel));
    for (int i = 0; i < frame.border; ++i) {
        painter.setPen(i == 0 ? QColor(0, 0, 0) : QColor::fromRgb(nonClientPixel));
        painter.drawRect(whole.adjusted(i, i, -1 - i, -1 - i));
    }
    const QRect caption = ToQRect(frame.caption);
    if (caption.isEmpty()) {
        return;
    }
    painter.fillRect(caption, frame.active ? QColor(10, 36, 106) : QColor(128, 128, 128));
    const QRect closeBox = ToQRect(frame.closeBox);
    QFont font(QString::fromUtf16(u"\u5B8B\u4F53")); // the face the game's dialogs name
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(frame.active ? QColor(255, 255, 255) : QColor(212, 208, 200));
    const QRect titleArea(caption.left() + 4, caption.top(),
                          (closeBox.isEmpty() ? caption.right() : closeBox.left()) -
                              caption.left() - 6,
                          caption.height());
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(frame.title));
    if (closeBox.isEmpty()) {
        return;
    }
    painter.fillRect(closeBox, QColor(212, 208, 200));
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(closeBox.topLeft(), closeBox.topRight());
    painter.drawLine(closeBox.topLeft(), closeBox.bottomLeft());
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(closeBox.bottomLeft(), closeBox.bottomRight());
    painter.drawLine(closeBox.topRight(), closeBox.bottomRight());
    const int inset = std::max(3, closeBox.height() / 4);
    const QRect cross = closeBox.adjusted(inset + 1, inset, -inset, -inset);
    QPen pen(QColor(0, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

} // namespace

void NativeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client(m_clientOffset, m_surface.size());
    if (client != rect()) {
        // The frame is described in window coordinates; the widget may show only part of it.
        painter.save();
        painter.translate(-m_shownOrigin);
        PaintFrame(painter, QRect(QPoint(0, 0), m_windowRect.size()), m_frame);
        painter.restore();
    }
    painter.drawImage(m_clientOffset, m_surface);
}

void NativeWidget::mousePressEvent(QMouseEvent* event) {
    ReportMouseInput(ScreenPoint(event), MouseAction::Press, ButtonOf(event),
                     ModifiersOf(event->modifiers()));
}

void NativeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double clicks are recognised by the window system, on its own clock.
    mousePressEvent(event);
}

void NativeWidget::mouseReleaseEvent(QMouseEvent* event) {
    ReportMouseInput(ScreenPoint(event), MouseAction::Release, ButtonOf(event),
                     ModifiersOf(event->modifiers()));
}

void NativeWidget::mouseMoveEvent(QMouseEvent* event) {
    ReportMouseInput(ScreenPoint(event), MouseAction::Move, MouseButton::None,
                     ModifiersOf(event->modifiers()));
}

void NativeWidget::leaveEvent(QEvent*) {
    // Qt also says "leave" when the pointer moves onto a hosted child widget; only leaving the
    // top-level window's rectangle counts.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
        ReportMouseLeftWindows();
    }
}

void NativeWidget::keyPressEvent(QKeyEvent* event) {
    if (const UINT key = VirtualKeyFromQt(event->key())) {
        ReportKeyInput(key, true, event->isAutoRepeat());
    }
    ReportTypedText(event->text());
}

void NativeWidget::keyReleaseEvent(QKeyEvent* event) {
    if (const UINT key = VirtualKeyFromQt(event->key()); key != 0 && !event->isAutoRepeat()) {
        ReportKeyInput(key, false, false);
    }
}

void NativeWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    ::PostMessage(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

UINT VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<UINT>(qtKey); // the same codes as the capitals and digits
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}
