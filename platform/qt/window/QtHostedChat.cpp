/*
 * Draws a chat box whose state lives in ChatControlModel: new lines go into the model first and
 * are then appended to the browser as formatted text, while the user's edits, caret moves, Enter
 * and link clicks are passed back into the model. The model counts input text in GBK bytes and Qt
 * counts UTF-16 units, so text and caret are converted in both directions. After Enter or an
 * accepted link click a HostedChatAction notification goes out, and the action itself is fetched
 * through TakeAction.
 */
#include "platform/qt/window/QtHostedChat.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/HostedChat.h"
#include "platform/window/Input.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdint>

namespace {

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

std::string ToGbk(const QString& text) {
    return Utf8ToGbk(text.toUtf8().toStdString());
}

QString FromUtf16(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// Links are written as `line:` plus the line's serial, such as `line:42`; OnAnchor reads the
// scheme and the path back, so both ends must use this form.
const QString linkScheme = QStringLiteral("line");

class ChatInput final : public QLineEdit {
public:
    ChatInput(HWND window, QWidget* parent) : QLineEdit(parent), m_window(window) {}

protected:
    bool event(QEvent* event) override {
        // Handled in event() because Tab would otherwise move Qt's focus before keyPressEvent;
        // passing true leaves Enter to the line edit, whose returnPressed signal leads to OnEnter.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            ReportLayerKey(static_cast<QKeyEvent*>(event), true)) {
            return true;
        }
        return QLineEdit::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // SetFocused uses OtherFocusReason, so focus given by the layer is not reported back to
        // it.
        if (event->reason() == Qt::MouseFocusReason) {
            ReportHostedFocus(m_window);
        }
    }
    // A press focuses the window even where Qt gives no focus (a window not active yet).
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        ReportHostedFocus(m_window);
    }

private:
    HWND m_window;
};

class QtHostedChat final : public QtHosted<IHostedChat> {
public:
    QtHostedChat(const HostedControlSpec& request, QWidget& topLevel) : m_window(request.window) {
        auto* box = new QWidget(&topLevel);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        m_view = new QTextBrowser(box);
        // The browser must not navigate on a click, or the chat document would be replaced;
        // anchorClicked still fires.
        m_view->setOpenLinks(false);
        m_view->setOpenExternalLinks(false);
        m_view->setUndoRedoEnabled(false);
        m_view->setFocusPolicy(Qt::NoFocus);
        m_view->document()->setMaximumBlockCount(static_cast<int>(ChatControlModel::MaximumLines));
        QFont font(QStringLiteral("SimSun"));
        font.setPointSize(9);
        m_view->document()->setDefaultFont(font);
        m_input = new ChatInput(request.window, box);
        m_input->setFont(font);
        layout->addWidget(m_view, 1);
        layout->addWidget(m_input, 0);
        // Focus set on the box, as SetFocused does, lands in the input line.
        box->setFocusProxy(m_input);
        QObject::connect(m_view, &QTextBrowser::anchorClicked, m_view,
                         [this](const QUrl& url) { OnAnchor(url); });
        QObject::connect(m_input, &QLineEdit::textEdited, m_input,
                         [this](const QString& text) { OnEdited(text); });
        QObject::connect(m_input, &QLineEdit::cursorPositionChanged, m_input,
                         [this](int, int position) { OnCaret(position); });
        QObject::connect(m_input, &QLineEdit::returnPressed, m_input, [this] { OnEnter(); });
        m_widget = box;
        m_widget->hide();
    }

    void AppendLine(ChatLine line) override {
        const ChatLine& kept = m_model.Append(std::move(line));
        if (!m_view) {
            return;
        }
        QScrollBar* bar = m_view->verticalScrollBar();
        // Read before inserting, since the insertion changes the maximum: a reader who has
        // scrolled up stays there, and only a view already at the end follows the new line.
        const bool atEnd = bar->value() >= bar->maximum();
        QTextCursor cursor(m_view->document());
        cursor.movePosition(QTextCursor::End);
        // The document starts with one empty block, which takes the first line; an empty line
        // still gets a block of its own.
        if (m_shownLines++ > 0) {
            cursor.insertBlock();
        }
        QTextCharFormat format;
        if (!kept.style.face.empty()) {
            format.setFontFamilies(QStringList{FromUtf16(kept.style.face)});
        }
        format.setFontPointSize(kept.style.points);
        format.setForeground(QColor::fromRgb(static_cast<QRgb>(kept.style.rgb)));
        format.setFontWeight(kept.style.bold ? QFont::Bold : QFont::Normal);
        if (kept.style.aboutMe) {
            format.setBackground(QColor(0xFF, 0xF2, 0xB0));
        }
        const QString text = FromUtf16(kept.text);
        // Link offsets count UTF-16 units of the text: for eight units with start 2 and end 5, two
        // are plain, three linked and three plain. Equal offsets give no link, and the two plain
        // pieces make up the whole line.
        const auto start = static_cast<qsizetype>(kept.linkStart);
        const auto end = static_cast<qsizetype>(kept.linkEnd);
        cursor.insertText(text.left(start), format);
        if (end > start) {
            QTextCharFormat link = format;
            link.setAnchor(true);
            link.setAnchorHref(linkScheme + QLatin1Char(':') + QString::number(kept.serial));
            link.setFontUnderline(true);
            cursor.insertText(text.mid(start, end - start), link);
        }
        cursor.insertText(text.mid(end), format);
        if (atEnd) {
            bar->setValue(bar->maximum());
        }
    }
    void InsertInputText(const std::string& gbk) override {
        m_model.InsertAtCaret(gbk);
        ShowInput();
    }
    const ChatControlModel& Model() const override { return m_model; }
    std::optional<ChatAction> TakeAction() override { return m_model.TakeAction(); }

private:
    void ShowInput() {
        if (!m_input) {
            return;
        }
        const QString text = FromGbk(m_model.Input());
        // The model's caret is a byte offset in the GBK text: after one ASCII letter and one
        // two-byte character it is 3, and the widget position becomes 2.
        const QString beforeCaret = FromGbk(m_model.Input().substr(0, m_model.Caret()));
        // setText and setCursorPosition emit cursorPositionChanged, and without this flag OnCaret
        // would overwrite the model's caret with a passing position.
        m_showing = true;
        m_input->setText(text);
        m_input->setCursorPosition(static_cast<int>(beforeCaret.size()));
        m_showing = false;
    }
    void OnEdited(const QString& text) {
        const std::string gbk = ToGbk(text);
        const std::size_t caret = ToGbk(text.left(m_input->cursorPosition())).size();
        m_model.SetInput(gbk, caret);
        // The model may keep something other than what was typed; the widget is then reloaded from
        // it so both agree.
        if (m_model.Input() != gbk) {
            ShowInput();
        }
    }
    void OnCaret(int position) {
        if (m_showing || !m_input) {
            return;
        }
        m_model.SetCaret(ToGbk(m_input->text().left(position)).size());
    }
    void OnEnter() {
        m_model.Submit();
        ShowInput();
        ReportHostedNotification(m_window, HostedChatAction);
    }
    void OnAnchor(const QUrl& url) {
        if (url.scheme() != linkScheme) {
            return;
        }
        bool ok = false;
        const std::uint64_t serial = url.path().toULongLong(&ok);
        if (ok && m_model.ClickLink(serial)) {
            ReportHostedNotification(m_window, HostedChatAction);
        }
    }

    HWND m_window;
    ChatControlModel m_model;
    QPointer<QTextBrowser> m_view;
    QPointer<ChatInput> m_input;
    bool m_showing = false;
    // Counts lines ever appended, not blocks still shown; AppendLine needs only to know whether
    // the first one has been placed.
    std::uint64_t m_shownLines = 0;
};

} // namespace

std::unique_ptr<IHostedControl> CreateQtHostedChat(const HostedControlSpec& request,
                                                   QWidget& topLevel) {
    return std::make_unique<QtHostedChat>(request, topLevel);
}
