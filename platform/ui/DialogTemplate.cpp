/*
 * Keeps the installed template lookup and turns dialog units into pixels. One process-wide source
 * answers lookups by id; a font is measured into base units, which then scale a template's
 * rectangles. The source has no lock around it.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/PaintBackend.h"

#include <cmath>
#include <cstdint>

namespace {

// Built on first use, so a source can be installed even while other static objects are being
// initialised.
DialogTemplateSource& Source() {
    static DialogTemplateSource source;
    return source;
}

// value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    // Division truncates toward zero, so half is added with the product's sign: -3 * 6 / 4 gives
    // (-18 - 2) / 4 = -5.
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

void SetDialogTemplateSource(DialogTemplateSource source) {
    Source() = std::move(source);
}

const DialogTemplate* LookUpDialogTemplate(UINT id) {
    return Source() ? Source()(id) : nullptr;
}

DialogBaseUnits MeasureDialogBaseUnits(const CFont& font) {
    const FontDescription* description = font.Description();
    // The sign of the height is dropped; a font without a description counts as 16 pixels high.
    const int pixelHeight =
        description != nullptr ? static_cast<int>(std::lround(std::fabs(description->height))) : 16;
    TextRenderer* renderer = GetTextRenderer();
    if (renderer == nullptr || description == nullptr) {
        return DialogBaseUnits{(pixelHeight + 1) / 2, pixelHeight};
    }
    // The average width of the Latin letters, rounded: the system's measure of a dialog font.
    const SIZE letters = renderer->MeasureLine(
        *description, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing the width of 52 letters by 26 gives twice the average, and (n + 1) / 2 rounds it:
    // 390 gives 15, then 8.
    return DialogBaseUnits{(static_cast<int>(letters.cx) / 26 + 1) / 2,
                           static_cast<int>(letters.cy)};
}

RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    const int left = MulDiv(x, units.x, 4);
    const int top = MulDiv(y, units.y, 8);
    // The size is scaled apart from the position, so equal sizes stay equal wherever they stand.
    // With units.x 7, x 5 gives 9 and cx 50 gives 88, so right is 97.
    return RECT{left, top, left + MulDiv(cx, units.x, 4), top + MulDiv(cy, units.y, 8)};
}
