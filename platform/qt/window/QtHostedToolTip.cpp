#include "platform/qt/window/QtHostedToolTip.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/HostedToolTip.h"

#include <QLabel>

namespace {

// The system's tooltip colours: black text and border on pale yellow.
const QColor tipBackground(255, 255, 225);
const QColor tipText(0, 0, 0);

class QtToolTip final : public QtHosted<IHostedToolTip> {
public:
    explicit QtToolTip(QWidget& topLevel) {
        auto* label = new QLabel(&topLevel);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        label->setMargin(2);
        label->setIndent(0);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, tipBackground);
        palette.setColor(QPalette::WindowText, tipText);
        label->setPalette(palette);
        QFont font(QStringLiteral("SimSun"));
        font.setPixelSize(12);
        label->setFont(font);
        // The pointer's moves and clicks over the tip belong to its window, as over any other.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFocusPolicy(Qt::NoFocus);
        label->hide();
        m_widget = label;

        // The tip comes up under the pointer while the user works in another window, which must
        // stay the active one; the widget is still hidden, so changing its flags shows nothing.
        topLevel.setAttribute(Qt::WA_ShowWithoutActivating);
        topLevel.setAttribute(Qt::WA_X11DoNotAcceptFocus);
        topLevel.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        topLevel.setFocusPolicy(Qt::NoFocus);
    }

    void SetText(const std::string& gbk) override {
        if (auto* label = qobject_cast<QLabel*>(m_widget.data())) {
            label->setText(QString::fromStdString(GbkToUtf8(gbk)));
        }
    }

    SIZE TextBoxSize() const override {
        const auto* label = qobject_cast<const QLabel*>(m_widget.data());
        if (label == nullptr) {
            return SIZE{};
        }
        const QSize size = label->sizeHint();
        return SIZE{size.width(), size.height()};
    }
};

} // namespace

std::unique_ptr<IHostedControl> CreateQtHostedToolTip(const HostedControlSpec&, QWidget& topLevel) {
    return std::make_unique<QtToolTip>(topLevel);
}
