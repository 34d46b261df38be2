#pragma once
// The window test driver on the real Qt backend. Made before any window; it starts Qt once per
// process under the offscreen platform with a screen of the given size (unless QT_QPA_PLATFORM
// names another platform) and with the project's fontconfig file, and drives everything on the
// manual clock. Input goes to the native widget under the point (a hosted control's widget over
// its window) as Qt mouse and key events, keys to the widget that has the keyboard, and from
// there through the layer's routing like real input.

#include "platform/testing/WindowTestDriver.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

class QtWindowBackend;

class QtWindowHarness : public WindowTestDriver {
public:
    explicit QtWindowHarness(SIZE screen = SIZE{1024, 768});
    ~QtWindowHarness() override;

    // The window and its children as they are shown (window coordinates, non-client area
    // included); pixels outside a top-level window's shape are transparent. For a child window,
    // its rectangle of its top-level window's picture.
    QImage Grab(HWND window) const;
    bool SaveGrab(HWND window, const std::string& pngPath) const;
    SIZE ScreenSize() const;
    // The backend, for registering the kinds of hosted control that live in libraries of their own.
    QtWindowBackend& Backend() { return *m_backend; }

protected:
    void InjectMouse(POINT screen, MouseAction action, MouseButton button,
                     WPARAM modifiers) override;
    void InjectKey(UINT virtualKey, bool down) override;
    // Into a hosted control: typed characters as key events with their text, a commit as a
    // QInputMethodEvent; into a layer-drawn window: key events with text to its top-level widget.
    void InjectText(const std::string& utf8, bool inputMethodCommit) override;

private:
    // The widget that has the keyboard: the focus window's hosted control, else its top-level
    // window's widget (the active window's without a focus window).
    QWidget* KeyboardWidget() const;

    std::unique_ptr<QtWindowBackend> m_backend;
    Qt::MouseButtons m_heldButtons;
    // The last press, so that a second one soon after at the same place is a double click, as
    // Qt's own event source reports it.
    QPointer<QWidget> m_lastPressWidget;
    QPoint m_lastPressAt;
    std::uint64_t m_lastPressMs = 0;
    Qt::KeyboardModifiers m_heldModifiers;
};
