/*
 * Keeps the state of a device context: its surface, clip, selected objects, colours and modes.
 * CreateCompatibleDC or AttachSurface gives it a surface and points m_hDC at the context itself;
 * ReleaseObjects undoes both. Every selection goes through SelectHandle, which finds the slot by
 * the object's dynamic type and keeps the selection counts. Those counts let an object whose
 * deletion is pending live until the last context lets go of it.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/DCRects.h"
#include "platform/gdi/WindowDC.h"

#include <utility>

using dc_rects::Intersection;

namespace {

// A monochrome target keeps white for colours at least half bright and black for the rest.
std::uint32_t MonochromeFromColour(COLORREF colour) {
    // The weights add up to 100, so brightness runs to 25500 and 12750 is half. Grey 128 gives
    // 12800 and turns white, grey 127 gives 12700 and turns black.
    const int brightness = GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11;
    return brightness >= 12750 ? 0xFFFFFFu : 0u;
}

void Release(HGDIOBJ object) {
    if (!object)
        return;
    --object->selections;
    // A pending deletion is carried out here, so the caller must not touch the object afterwards
    // unless it knows that it survived.
    if (object->selections == 0 && object->deletePending)
        delete object;
}

// Windows get their device contexts from this layer as soon as anything in the program draws.
[[maybe_unused]] const bool windowContextsInstalled = InstallWindowDeviceContexts();

} // namespace

CDC::CDC() {
    m_pen = GetStockObject(BLACK_PEN);
    m_brush = GetStockObject(WHITE_BRUSH);
    m_font = GetStockObject(SYSTEM_FONT);
}

CDC::~CDC() {
    ReleaseObjects();
}

void CDC::ReleaseObjects() {
    // The default bitmap belongs to this context and is never counted, so it is deleted directly
    // while a selected bitmap is released.
    if (m_bitmap && m_bitmap != m_defaultBitmap)
        Release(m_bitmap);
    m_bitmap = nullptr;
    if (m_defaultBitmap) {
        delete m_defaultBitmap;
        m_defaultBitmap = nullptr;
    }
    Release(m_pen);
    Release(m_brush);
    Release(m_font);
    // Back to the stock objects, so the slots never point at something just deleted and the
    // context can be set up again.
    m_pen = GetStockObject(BLACK_PEN);
    m_brush = GetStockObject(WHITE_BRUSH);
    m_font = GetStockObject(SYSTEM_FONT);
    m_target.reset();
    m_memory = false;
    m_hDC = nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_hDC)
        return FALSE;
    m_defaultBitmap = new GdiBitmapObject;
    m_defaultBitmap->stock = true;
    m_defaultBitmap->surface = std::make_shared<PixelSurface>(1, 1, PixelFormat::Monochrome);
    // Selected from the start, so a memory context has a surface to draw on and SelectHandle has a
    // previous bitmap to return.
    m_bitmap = m_defaultBitmap;
    m_target = m_defaultBitmap->surface;
    m_memory = true;
    m_hDC = this;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    ReleaseObjects();
    return TRUE;
}

void CDC::AttachSurface(std::shared_ptr<PixelSurface> surface, const RECT* clip) {
    // A memory context gives up its bitmaps before it takes the new surface. A window context
    // skips this and keeps its selected pen, brush and font from one attach to the next.
    if (m_memory)
        ReleaseObjects();
    m_target = std::move(surface);
    m_hDC = m_target ? this : nullptr;
    m_hasClip = clip != nullptr;
    if (clip)
        m_clip = *clip;
}

RECT CDC::DrawableArea() const {
    if (!m_target)
        return RECT{0, 0, 0, 0};
    const RECT whole{0, 0, m_target->Width(), m_target->Height()};
    // A 100 x 80 surface with clip {90, 10, 120, 50} leaves {90, 10, 100, 50}. A clip wholly
    // outside gives a rectangle with right <= left or bottom <= top, which callers must treat as
    // empty.
    return m_hasClip ? Intersection(whole, m_clip) : whole;
}

void CDC::Select(HGDIOBJ& slot, HGDIOBJ object) {
    // Counted before the old object is released, so the count could not reach zero between the two
    // steps even if both were the same object.
    ++object->selections;
    Release(slot);
    slot = object;
}

HGDIOBJ CDC::SelectHandle(HGDIOBJ object) {
    if (!object)
        return nullptr;
    if (auto* bitmap = dynamic_cast<GdiBitmapObject*>(object)) {
        // A bitmap counted as selected but not current here is held by another context, and is
        // refused.
        if (!m_memory || !bitmap->surface || (bitmap->selections > 0 && bitmap != m_bitmap))
            return nullptr;
        HGDIOBJ previous = m_bitmap;
        if (bitmap == m_bitmap)
            return previous;
        // Decided before Release, because afterwards the previous bitmap may be gone. With one
        // selection and a pending deletion it is deleted below, and the caller gets nullptr.
        const bool previousSurvives =
            previous == m_defaultBitmap || previous->selections > 1 || !previous->deletePending;
        if (bitmap != m_defaultBitmap)
            ++bitmap->selections;
        if (previous != m_defaultBitmap)
            Release(previous);
        m_bitmap = bitmap;
        // Drawing follows the selection: the target is shared with the bitmap, so what is drawn
        // lands in the bitmap itself.
        m_target = bitmap->surface;
        return previousSurvives ? previous : nullptr;
    }
    HGDIOBJ* slot = dynamic_cast<GdiPenObject*>(object)     ? &m_pen
                    : dynamic_cast<GdiBrushObject*>(object) ? &m_brush
                    : dynamic_cast<GdiFontObject*>(object)  ? &m_font
                                                            : nullptr;
    if (!slot)
        return nullptr;
    HGDIOBJ previous = *slot;
    if (previous == object)
        return previous;
    // The previous object may be deleted by the release; its handle is only handed back when it
    // still exists.
    const bool previousSurvives =
        previous->stock || previous->selections > 1 || !previous->deletePending;
    Select(*slot, object);
    return previousSurvives ? previous : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(SelectHandle(bitmap->m_hObject)));
}
CPen* CDC::SelectObject(CPen* pen) {
    if (!pen)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(SelectHandle(pen->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectHandle(brush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* font) {
    if (!font)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(SelectHandle(font->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int index) {
    // The previous object has the same kind as the stock one, so the casts only choose the
    // matching wrapper. A failed selection falls through to nullptr.
    HGDIOBJ previous = SelectHandle(GetStockObject(index));
    if (auto* pen = dynamic_cast<GdiPenObject*>(previous))
        return CPen::FromHandle(pen);
    if (auto* brush = dynamic_cast<GdiBrushObject*>(previous))
        return CBrush::FromHandle(brush);
    if (auto* font = dynamic_cast<GdiFontObject*>(previous))
        return CFont::FromHandle(font);
    return nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(m_bitmap));
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    return std::exchange(m_textColour, colour & 0xFFFFFF);
}
COLORREF CDC::SetBkColor(COLORREF colour) {
    return std::exchange(m_backgroundColour, colour & 0xFFFFFF);
}
int CDC::SetBkMode(int mode) {
    // An unknown mode returns 0 and leaves the current one in force; neither valid mode is 0.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_backgroundMode, mode);
}
int CDC::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_stretchMode, mode);
}

std::uint32_t CDC::StorablePixel(COLORREF colour) const {
    // Converts a colour to the form the target stores: black or white for a monochrome surface,
    // otherwise a pixel with its top byte full.
    if (m_target && m_target->Format() == PixelFormat::Monochrome)
        return MonochromeFromColour(colour);
    return PixelFromColour(colour) | 0xFF000000u;
}

COLORREF CDC::GetPixel(int x, int y) const {
    return m_target ? m_target->ColourAt(x, y) : CLR_INVALID;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return dc ? CDC::FromHandle(dc)->SelectHandle(object) : nullptr;
}

int SetStretchBltMode(HDC dc, int mode) {
    return dc ? CDC::FromHandle(dc)->SetStretchBltMode(mode) : 0;
}
