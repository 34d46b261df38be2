#pragma once
// The native window of the Qt backend: one frameless top-level QWidget per top-level window,
// covering the part of the window's rectangle that its shape lets show (all of it without a
// shape), at a size the window manager cannot change. It shows the window's client surface (a
// QImage over the surface's pixels, into which the window system composes the child windows it
// paints) at the client offset and draws the non-client area the window system describes
// (NativeFrame): a plain fill, the border line, a caption strip with the title and its close box.
// An owned window's widget is made with its owner's widget as parent, which makes it a
// transient window that the window manager keeps above its owner. Qt widgets hosted in a top-level
// window are children of this widget and are drawn over the composed surface. Its Qt input events
// become ReportMouseInput / ReportKeyInput calls with screen coordinates; the window system routes
// them, to child windows too. A close request from outside (the window manager) becomes
// WM_SYSCOMMAND SC_CLOSE, so the game's close rules decide.

#include "platform/window/WindowBackend.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class NativeWidget final : public QWidget, public INativeWindow {
public:
    // `owner` is the owner's widget, nullptr for none.
    NativeWidget(HWND window, QWidget* owner, const NativeWindowStyle& style);
    ~NativeWidget() override;

    HWND Window() const { return m_window; }
    // The client surface as an image (shares the surface's pixels).
    const QImage& SurfaceImage() const { return m_surface; }
    // The client area's top-left corner in widget coordinates.
    QPoint ClientOffset() const { return m_clientOffset; }
    // Where the widget's top-left corner lies in window coordinates.
    QPoint ShownOrigin() const { return m_shownOrigin; }
    // Whether the window system has presented a composed picture yet.
    bool Presented() const { return m_presented; }
    // The window's shape in window coordinates; empty for none.
    const QRegion& Shape() const { return m_shape; }

    void SetGeometry(const RECT& window, const RECT& client) override;
    void SetVisible(bool visible) override;
    void SetMinimized(bool minimized) override;
    void SetShape(const Region* shape) override;
    void SetOpacity(int alpha) override;
    void SetStaysOnTop(bool onTop) override;
    void Raise() override;
    void SetTitle(const std::string& utf8) override;
    void SetFrame(const NativeFrame& frame) override;
    void SetCursorShape(HCURSOR cursor) override;
    void Activate() override;
    PaintSurface Surface() override;
    void Present(const RECT& clientRect) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Pushes the window's rectangle, client area and shape to the widget.
    void Realise();

    HWND m_window;
    bool m_minimized = false; // the layer has the window minimised
    bool m_presented = false;
    QImage m_surface;
    QRect m_windowRect; // screen coordinates
    QRect m_clientRect; // window coordinates
    QPoint m_shownOrigin;
    QPoint m_clientOffset;
    QRegion m_shape;
    NativeFrame m_frame;
};

// The virtual key of a Qt key; 0 for keys the game does not know.
UINT VirtualKeyFromQt(int qtKey);
