#pragma once
// The Qt side of hosted controls (platform/window/HostedControl.h): each control is a Qt widget,
// a child of its top-level window's widget, held by an adapter that implements the kind's
// Qt-free interface. QtHosted<Interface> implements what every kind shares (place, visibility,
// enabled state, the keyboard focus, stacking); a kind adds its own operations and makes its
// widget report through ReportHostedFocus / ReportHostedNotification / ReportKeyInput
// (platform/window/Input.h).

#include "platform/qt/window/NativeWidget.h"
#include "platform/window/HostedControl.h"
#include "platform/window/HostedListView.h"

#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QKeyEvent;

// What every Qt hosted control gives the harness: its widget.
class QtHostedWidgetHolder {
public:
    virtual ~QtHostedWidgetHolder() = default;
    QWidget* Widget() const { return m_widget; }

protected:
    // The widget may already be gone with its top-level widget; the adapter deletes it otherwise.
    QPointer<QWidget> m_widget;
};

template <class Interface> class QtHosted : public Interface, public QtHostedWidgetHolder {
public:
    ~QtHosted() override { delete m_widget.data(); }
    // The widget covers the client area and `m_frame` pixels around it, where a control that
    // draws its own border (the list view) draws it.
    void SetGeometry(const RECT& r) override {
        if (m_widget) {
            // The top-level widget starts at its window's shown origin, not at the window's corner.
            const auto* topLevel = dynamic_cast<const NativeWidget*>(m_widget->parentWidget());
            const QPoint origin = topLevel != nullptr ? topLevel->ShownOrigin() : QPoint();
            m_widget->setGeometry(r.left - m_frame - origin.x(), r.top - m_frame - origin.y(),
                                  r.right - r.left + 2 * m_frame, r.bottom - r.top + 2 * m_frame);
        }
    }
    void SetShownPart(const Region* part) override {
        if (!m_widget) {
            return;
        }
        if (part == nullptr) {
            m_widget->clearMask();
            return;
        }
        QRegion mask;
        for (const RECT& r : part->Rectangles()) {
            mask += QRect(r.left + m_frame, r.top + m_frame, r.right - r.left, r.bottom - r.top);
        }
        m_widget->setMask(mask);
    }
    void SetVisible(bool visible) override {
        if (m_widget) {
            m_widget->setVisible(visible);
        }
    }
    void SetEnabled(bool enabled) override {
        if (m_widget) {
            m_widget->setEnabled(enabled);
        }
    }
    void SetFocused(bool focused) override {
        if (!m_widget) {
            return;
        }
        if (focused) {
            m_widget->setFocus(Qt::OtherFocusReason);
        } else if (m_widget->window()->focusWidget() == m_widget.data() &&
                   m_widget->parentWidget() != nullptr) {
            // The keyboard goes back to the top-level widget, which reports keys to the layer.
            m_widget->parentWidget()->setFocus(Qt::OtherFocusReason);
        }
    }
    void Raise() override {
        if (m_widget) {
            m_widget->raise();
        }
    }

protected:
    int m_frame = 0;
};

// The Qt font of a control font's description: the face (GBK), a negative height the pixel size
// of the characters, a positive one the whole line's, an average width that stretches the font.
QFont HostedFontOf(const HostedListFont& description);

// Keys a hosted control leaves to the layer: Tab and Shift+Tab, Escape, and Enter unless
// `takesReturn`. Reports a press or release of one of them and returns true (the widget then
// ignores the event); false for every other key. Shift is reported too, and left to the widget.
bool ReportLayerKey(QKeyEvent* event, bool takesReturn);
// The characters of a key's text typed into a layer-drawn window, as ReportCharInput calls.
void ReportTypedText(const QString& text);
