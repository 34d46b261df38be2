/*
 * Shows a RichTextModel in a read-only text browser with a transparent background. The caller
 * edits the object returned by Model and then calls ModelChanged, which rebuilds the whole
 * document from the model's runs and puts the caret at the selection's end. Edits stay invisible
 * until that call. The view reports keys and mouse focus outward, and it can be deleted with its
 * parent, so its pointer is checked before use.
 */
#include "platform/qt/window/QtHostedRichText.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/HostedEdit.h"
#include "platform/window/HostedRichText.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

class RichTextView final : public QTextBrowser {
public:
    RichTextView(HWND window, bool scrollBar, QWidget* parent)
        : QTextBrowser(parent), m_window(window) {
        setFrameShape(QFrame::NoFrame);
        // With link opening off, a click on a link cannot make the browser load another document
        // over the model's text.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setUndoRedoEnabled(false);
        // The bar is either permanently there or permanently absent, so the width at which lines
        // wrap does not change as text is added.
        setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
        // A scroll area paints its content on the viewport, a widget of its own, so both need the
        // transparent setup for the window's painting to show through.
        for (QWidget* widget : {static_cast<QWidget*>(this), viewport()}) {
            widget->setAutoFillBackground(false);
            widget->setAttribute(Qt::WA_TranslucentBackground);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Base, Qt::transparent);
            palette.setColor(QPalette::Window, Qt::transparent);
            palette.setColor(QPalette::Text, Qt::black);
            widget->setPalette(palette);
        }
        setFocusPolicy(Qt::ClickFocus);
        document()->setDocumentMargin(1);
    }

protected:
    bool event(QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            ReportLayerKey(static_cast<QKeyEvent*>(event), false)) {
            return true;
        }
        return QTextBrowser::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTextBrowser::focusInEvent(event);
        if (event->reason() == Qt::MouseFocusReason) {
            ReportHostedFocus(m_window);
        }
    }
    // Reports each press, since a view that already has the focus gets no focusInEvent from a
    // click.
    void mousePressEvent(QMouseEvent* event) override {
        QTextBrowser::mousePressEvent(event);
        ReportHostedFocus(m_window);
    }

private:
    HWND m_window;
};

class QtHostedRichText final : public QtHosted<IHostedRichText> {
public:
    QtHostedRichText(const HostedControlSpec& request, QWidget& topLevel)
        : m_followCaret((request.style & ES_AUTOVSCROLL) != 0) {
        m_view = new RichTextView(request.window, (request.style & WS_VSCROLL) != 0, &topLevel);
        m_widget = m_view.data();
        m_widget->hide();
    }

    RichTextModel& Model() override { return m_model; }
    // Clearing and refilling keeps the document in step with the model without tracking single
    // edits. The cursor moves past what it inserts, so the runs land in order.
    void ModelChanged() override {
        if (!m_view) {
            return;
        }
        QTextDocument* document = m_view->document();
        document->clear();
        QTextCursor cursor(document);
        int pictureNumber = 0;
        for (const RichTextRun& run : m_model.Runs()) {
            switch (run.kind) {
            case RichTextRun::Kind::Text:
                cursor.insertText(QString::fromStdString(GbkToUtf8(run.text)));
                break;
            case RichTextRun::Kind::Break:
                cursor.insertBlock();
                break;
            case RichTextRun::Kind::Picture: {
                // A Picture run must carry a picture, as the pointer is dereferenced unchecked.
                // Its pixels are read as 4 bytes each without padding, so a picture 20 wide has
                // 80-byte lines.
                const RichTextPicture& picture = *run.picture;
                QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                             picture.height, picture.width * 4, QImage::Format_RGB32);
                // Numbered names, picture:1 then picture:2, keep the pictures of one document
                // apart; the image format finds its resource by this name. The copy is needed
                // because the QImage above only borrows the model's pixels.
                const QUrl name(QStringLiteral("picture:%1").arg(++pictureNumber));
                document->addResource(QTextDocument::ImageResource, name, image.copy());
                QTextImageFormat format;
                format.setName(name.toString());
                format.setWidth(picture.width);
                format.setHeight(picture.height);
                cursor.insertImage(format);
                break;
            }
            }
        }
        // The caret follows the selection's end; with automatic scrolling the view follows it.
        QTextCursor caret(document);
        // A character, a block break and a picture each take one step, so "ab", a break and a
        // picture end at 4. A number past the end leaves the caret at the end.
        caret.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor,
                           static_cast<int>(m_model.SelectionEnd()));
        m_view->setTextCursor(caret);
        if (m_followCaret) {
            m_view->ensureCursorVisible();
        }
    }
    void SetFont(const HostedListFont& font) override {
        if (m_view) {
            // The runs are inserted without a font of their own, so the default font reaches text
            // already shown and no rebuild is needed.
            m_view->document()->setDefaultFont(HostedFontOf(font));
        }
    }

private:
    // Set from ES_AUTOVSCROLL; without it ModelChanged does not ask the view to scroll to the
    // caret.
    bool m_followCaret;
    RichTextModel m_model;
    QPointer<RichTextView> m_view;
};

} // namespace

std::unique_ptr<IHostedControl> CreateQtHostedRichText(const HostedControlSpec& request,
                                                       QWidget& topLevel) {
    return std::make_unique<QtHostedRichText>(request, topLevel);
}
