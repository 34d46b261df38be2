/*
 * Carries keys and typed text from Qt to the layer, and fonts from the layer to Qt. A widget
 * offers its key events to ReportLayerKey before its own handling and keeps them only when the
 * answer is false, while fonts are fitted by measuring trial sizes.
 */
#include "platform/qt/window/QtHostedControl.h"

#include "platform/base/Gbk.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
        // Qt delivers Shift+Tab as Key_Backtab or as Tab with the Shift modifier; both become
        // VK_TAB with MK_SHIFT.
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
    // Auto-repeat can arrive as pairs of release and press; the repeated releases are swallowed,
    // so the layer sees one press, its repeats and one final release.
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

// A positive height is the whole cell: the largest pixel size whose line still fits it.
QFont HostedFontOf(const HostedListFont& description) {
    QFont font(QString::fromStdString(GbkToUtf8(description.face)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 100, 900)));
    const int requested = description.height == 0 ? 12 : std::abs(description.height);
    font.setPixelSize(requested);
    if (description.height > 0) {
        // For a height of 16 it tries 16, 15, 14 and so on, and stops at the first size whose line
        // is at most 16 pixels high.
        for (int size = requested; size > 1; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).height() <= requested) {
                break;
            }
        }
    }
    if (description.width > 0) {
        const int natural = QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
        if (natural > 0) {
            // A width of 7 against a natural 6 gives a stretch of 117; differences of up to 5
            // percent are ignored.
            const int stretch = static_cast<int>(std::lround(100.0 * description.width / natural));
            if (std::abs(stretch - 100) > 5) {
                font.setStretch(std::clamp(stretch, 50, 200));
            }
        }
    }
    return font;
}
