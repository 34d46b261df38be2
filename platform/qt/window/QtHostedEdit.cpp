/*
 * Hosts a single-line or multi-line Qt edit, chosen by ES_MULTILINE, and exchanges its text with
 * the layer as GBK bytes. A change by the user runs through UserChanged, which compares it with
 * the last accepted text, cuts the inserted part to the byte limit, writes a cut text back and
 * then notifies the layer. Text set by the program takes another path: it becomes the new accepted
 * text without limit or notification. The m_setting flag keeps the widget signals caused by such
 * writes from being taken for user input.
 */
#include "platform/qt/window/QtHostedEdit.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/HostedEdit.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// GBK bytes of a widget's text; a multi-line edit's "\n" is "\r\n" to the game.
std::string ToGbk(const QString& text, bool multiLine) {
    // The added carriage returns count against the limit: `a`, a line break and `b` make four
    // bytes.
    QString windows = text;
    if (multiLine) {
        windows.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    return Utf8ToGbk(windows.toUtf8().toStdString());
}

QString FromGbk(const std::string& gbk) {
    QString text = QString::fromStdString(GbkToUtf8(gbk));
    // Line breaks inside the widget are a single line feed; ToGbk puts the carriage returns back
    // for a multi-line edit.
    text.remove(QLatin1Char('\r'));
    return text;
}

// What the user's change from `before` to `after` leaves within `limit` bytes: the characters
// kept around the change and as many inserted characters as fit, whole. `caret` is the position
// after the last inserted character kept.
QString FitToLimit(const QString& before, const QString& after, std::size_t limit, bool multiLine,
                   int& caret) {
    // `caret` is left untouched here, so it is meaningful only when the returned text differs from
    // `after`.
    if (ToGbk(after, multiLine).size() <= limit) {
        return after;
    }
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    // A common prefix may end between the halves of a surrogate pair; stepping back puts the whole
    // pair into the changed part. The suffix is corrected likewise below.
    if (prefix > 0 && after[prefix - 1].isHighSurrogate()) {
        --prefix;
    }
    qsizetype suffix = 0;
    // Bounding by the prefix keeps the two from overlapping: from `aa` to `aaa` the prefix is 2,
    // the suffix 0, and one `a` counts as inserted.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    if (suffix > 0 && after[after.size() - suffix].isLowSurrogate()) {
        --suffix;
    }
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    QString kept;
    // With a limit of 6, `abcd` and a paste of a two-byte character and `x` after `ab`, the first
    // character makes 6 bytes and is kept, and `x` would make 7, so the loop ends with the caret
    // at 3. If head and tail alone exceed the limit, nothing is inserted but the user's deletions
    // still stand.
    for (qsizetype at = 0; at < inserted.size();) {
        const qsizetype width = inserted[at].isHighSurrogate() && at + 1 < inserted.size() ? 2 : 1;
        const QString candidate = kept + inserted.mid(at, width);
        if (ToGbk(head + candidate + tail, multiLine).size() > limit) {
            break;
        }
        kept = candidate;
        at += width;
    }
    caret = static_cast<int>(head.size() + kept.size());
    return head + kept + tail;
}

void MakeTransparent(QWidget& widget) {
    widget.setAutoFillBackground(false);
    widget.setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = widget.palette();
    // Base and Window are cleared so the surface composed beneath the widget shows through; the
    // font below is only a start value until SetFont.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    widget.setPalette(palette);
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(12);
    widget.setFont(font);
    // Only a click gives it the keyboard (and the layer's Tab, through SetFocus); Qt's own focus
    // chain never picks it.
    widget.setFocusPolicy(Qt::ClickFocus);
}

class LineEdit final : public QLineEdit {
public:
    LineEdit(HWND window, QWidget* parent) : QLineEdit(parent), m_window(window) {
        setFrame(false);
        setMaxLength(32767);
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        MakeTransparent(*this);
    }

protected:
    bool event(QEvent* event) override {
        // Tab is taken here: QWidget::event would move Qt's focus before keyPressEvent.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            ReportLayerKey(static_cast<QKeyEvent*>(event), false)) {
            return true;
        }
        return QLineEdit::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (event->reason() == Qt::MouseFocusReason) {
            ReportHostedFocus(m_window);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        // Reported from the press as well, since a click on an edit that already has Qt's focus
        // raises no focusInEvent.
        ReportHostedFocus(m_window);
    }

private:
    HWND m_window;
};

class TextEdit final : public QPlainTextEdit {
public:
    TextEdit(HWND window, bool takesReturn, bool scrollBar, QWidget* parent)
        : QPlainTextEdit(parent), m_window(window), m_takesReturn(takesReturn) {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
        viewport()->setAutoFillBackground(false);
        MakeTransparent(*this);
        // The viewport is a widget of its own with its own background, so it needs the same
        // treatment as the edit.
        MakeTransparent(*viewport());
        document()->setDocumentMargin(1);
    }

protected:
    bool event(QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            ReportLayerKey(static_cast<QKeyEvent*>(event), m_takesReturn)) {
            return true;
        }
        return QPlainTextEdit::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        if (event->reason() == Qt::MouseFocusReason) {
            ReportHostedFocus(m_window);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        QPlainTextEdit::mousePressEvent(event);
        ReportHostedFocus(m_window);
    }

private:
    HWND m_window;
    // Comes from ES_WANTRETURN: when set, Enter makes a new line in the edit; otherwise it is
    // reported as VK_RETURN.
    bool m_takesReturn;
};

class QtHostedEdit final : public QtHosted<IHostedEdit> {
public:
    QtHostedEdit(const HostedControlSpec& request, QWidget& topLevel)
        : m_window(request.window), m_multiLine((request.style & ES_MULTILINE) != 0) {
        if (m_multiLine) {
            auto* widget = new TextEdit(request.window, (request.style & ES_WANTRETURN) != 0,
                                        (request.style & WS_VSCROLL) != 0, &topLevel);
            m_text = widget;
            // textChanged also fires for setPlainText, unlike the line edit's textEdited, so
            // UserChanged has to check m_setting.
            QObject::connect(widget, &QPlainTextEdit::textChanged, [this] { UserChanged(); });
            // The view reports every vertical scroll (the user's scroll bar, the caret carried out
            // of view by the user's typing) as an update request that moved its lines by dy; the
            // scroll bar itself moves with its signals blocked. A text set by the program scrolls
            // without a report.
            QObject::connect(widget, &QPlainTextEdit::updateRequest, [this](const QRect&, int dy) {
                if (dy != 0 && !m_setting) {
                    ReportHostedNotification(m_window, HostedScrolled);
                }
            });
            m_widget = widget;
        } else {
            auto* widget = new LineEdit(request.window, &topLevel);
            m_line = widget;
            QObject::connect(widget, &QLineEdit::textEdited, [this] { UserChanged(); });
            m_widget = widget;
        }
        m_widget->hide();
    }

    std::string Text() const override { return ToGbk(Current(), m_multiLine); }
    void SetText(const std::string& gbk) override {
        const QString text = FromGbk(gbk);
        m_setting = true;
        if (m_line) {
            m_line->setText(text);
        } else if (m_text) {
            m_text->setPlainText(text);
            m_text->moveCursor(QTextCursor::End);
        }
        m_setting = false;
        // Read back from the widget, which may have altered the text, so that the next comparison
        // starts from what it really holds.
        m_last = Current();
    }
    // Text already present is not shortened; the new limit first applies at the user's next
    // change.
    void SetLimit(std::size_t bytes) override { m_limit = bytes; }
    void SetFont(const HostedListFont& font) override {
        if (m_widget) {
            m_widget->setFont(HostedFontOf(font));
        }
    }

private:
    QString Current() const {
        if (m_line) {
            return m_line->text();
        }
        return m_text ? m_text->toPlainText() : QString();
    }
    void UserChanged() {
        if (m_setting) {
            return;
        }
        const QString now = Current();
        int caret = -1;
        const QString fitted = FitToLimit(m_last, now, m_limit, m_multiLine, caret);
        if (fitted != now) {
            // Setting the whole text loses the cursor position, so the cursor is then placed after
            // the last inserted character that was kept.
            m_setting = true;
            if (m_line) {
                m_line->setText(fitted);
                m_line->setCursorPosition(caret);
            } else if (m_text) {
                m_text->setPlainText(fitted);
                QTextCursor cursor = m_text->textCursor();
                cursor.setPosition(caret);
                m_text->setTextCursor(cursor);
            }
            m_setting = false;
        }
        // A change cut back to the old text is not reported. m_last is updated before the
        // notification, so the value a handler stores by calling SetText is not overwritten
        // afterwards.
        if (fitted != m_last) {
            m_last = fitted;
            ReportHostedNotification(m_window, HostedTextChanged);
        }
    }

    HWND m_window;
    bool m_multiLine;
    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_text;
    QString m_last;
    std::size_t m_limit = 30000;
    bool m_setting = false;
};

} // namespace

std::unique_ptr<IHostedControl> CreateQtHostedEdit(const HostedControlSpec& request,
                                                   QWidget& topLevel) {
    return std::make_unique<QtHostedEdit>(request, topLevel);
}
