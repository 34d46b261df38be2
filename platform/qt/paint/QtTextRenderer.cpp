/*
 * Measures and draws single lines of text with Qt fonts. MeasureLine and DrawLine both take their
 * font from FontFor, which builds it on first use and keeps it in m_fonts, so text is drawn with
 * the same font it was measured with.
 */
#include "platform/qt/paint/QtTextRenderer.h"

#include "platform/base/Gbk.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The constructor copies the given number of UTF-16 units, so the view needs no terminator.
QString Text(std::u16string_view line) {
    return QString(reinterpret_cast<const QChar*>(line.data()),
                   static_cast<qsizetype>(line.size()));
}

} // namespace

QFont QtTextRenderer::FontFor(const FontDescription& description) {
    const QString family = QString::fromStdString(GbkToUtf8(description.face));
    // Every property that shapes the font has to be in the key. The slashes keep numbers apart:
    // height 1 with width 12 would otherwise read like height 11 with width 2.
    const QString key = family + QLatin1Char('/') + QString::number(description.height) +
                        QLatin1Char('/') + QString::number(description.width) + QLatin1Char('/') +
                        QString::number(description.weight) + QLatin1Char('/') +
                        QString::number(int(description.italic)) +
                        QString::number(int(description.underline));
    auto found = m_fonts.constFind(key);
    if (found != m_fonts.constEnd())
        return *found;

    QFont font(family);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 100, 900)));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setHintingPreference(QFont::PreferFullHinting);
    // A negative height is the character (em) height; a positive one the whole cell, so the
    // size is scaled until ascent plus descent fill it.
    const double requested = description.height == 0 ? 12.0 : std::fabs(description.height);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(requested))));
    if (description.height > 0) {
        // The largest size whose cell still fits, searched around the proportional estimate.
        const int cell = QFontMetrics(font).height();
        // For height 20 and a 24-pixel cell at size 20, the estimate is 400 / 24, rounded to 17.
        // The search starts one higher at 18 and goes down until the cell is at most 20.
        int size = cell > 0 ? static_cast<int>(std::lround(requested * font.pixelSize() / cell))
                            : font.pixelSize();
        size = std::max(1, size + 1);
        for (; size > 1; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).height() <= requested)
                break;
        }
        // Needed when the loop runs down to 1, a size it leaves without having set it.
        font.setPixelSize(size);
    }
    // The average width is that of the narrow (Latin) characters; wide ones follow in proportion.
    if (description.width > 0) {
        const int natural = QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
        if (natural > 0) {
            // A percentage: width 8 against a natural 10 gives 80. Deviations of up to 5 percent
            // are left alone, and larger ones are kept within 50 to 200.
            const int stretch = static_cast<int>(std::lround(100.0 * description.width / natural));
            if (std::abs(stretch - 100) > 5)
                font.setStretch(std::clamp(stretch, 50, 200));
        }
    }
    m_fonts.insert(key, font);
    return font;
}

SIZE QtTextRenderer::MeasureLine(const FontDescription& description, std::u16string_view line) {
    const QFontMetrics metrics(FontFor(description));
    return SIZE{metrics.horizontalAdvance(Text(line)), metrics.height()};
}

void QtTextRenderer::DrawLine(PixelSurface& target, const RECT& clip,
                              const FontDescription& description, std::u16string_view line, int x,
                              int y, COLORREF colour) {
    // Text goes only onto colour and alpha surfaces; a monochrome bitmap keeps its two values.
    if (!target.IsValid() || target.Format() == PixelFormat::Monochrome || line.empty())
        return;
    // The image wraps the surface's own memory, so painting changes the target directly; format
    // and bytes per line must therefore match it.
    QImage image(reinterpret_cast<uchar*>(target.Data()), target.Width(), target.Height(),
                 target.BytesPerLine(),
                 target.Format() == PixelFormat::Alpha ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    const QFont font = FontFor(description);
    painter.setFont(font);
    painter.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    // y is the top of the line while drawText expects the baseline: y 10 with an ascent of 12
    // draws at 22.
    painter.drawText(x, y + QFontMetrics(font).ascent(), Text(line));
}
