#include "platform/qt/window/QtHostedControl.h"

#include "platform/window/Input.h"
#include "platform/window/Messages.h"

#include <QKeyEvent>

bool ReportLayerKey(QKeyEvent* event, bool takesReturn) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    UINT key = 0;
    WPARAM flags = 0;
    switch (event->key()) {
    case Qt::Key_Shift:
        // The layer keeps Shift's state for Shift+Tab; the widget has it as well.
        if (!event->isAutoRepeat()) {
            ReportKeyInput(VK_SHIFT, event->type() == QEvent::KeyPress, false);
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        key = VK_TAB;
        if (event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) != 0) {
            flags = MK_SHIFT;
        }
        break;
    case Qt::Key_Escape:
        key = VK_ESCAPE;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (takesReturn) {
            return false;
        }
        key = VK_RETURN;
        break;
    default:
        return false;
    }
    const bool down = event->type() == QEvent::KeyPress;
    if (down || !event->isAutoRepeat()) {
        ReportKeyInput(key, down, down && event->isAutoRepeat(), flags);
    }
    event->accept();
    return true;
}

void ReportTypedText(const QString& text) {
    for (const char32_t character : text.toUcs4()) {
        // Delete's text is DEL, which the system does not send as a character.
        if (character != 0 && character != 0x7F) {
            ReportCharInput(character);
        }
    }
}
