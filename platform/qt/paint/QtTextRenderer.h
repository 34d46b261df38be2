#pragma once
// QtTextRenderer: TextRenderer over QPainter. A font is made once per description and kept.

#include "platform/gdi/PaintBackend.h"

#include <QFont>
#include <QHash>
#include <QString>

class QtTextRenderer final : public TextRenderer {
public:
    SIZE MeasureLine(const FontDescription& font, std::u16string_view line) override;
    void DrawLine(PixelSurface& target, const RECT& clip, const FontDescription& font,
                  std::u16string_view line, int x, int y, COLORREF colour) override;

    // The QFont a description turns into (its family as the game code named it; fontconfig
    // substitutes when no installed font has it).
    QFont FontFor(const FontDescription& description);

private:
    QHash<QString, QFont> m_fonts;
};
