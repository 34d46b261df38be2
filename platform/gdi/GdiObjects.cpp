/*
 * Creates, deletes and wraps the objects behind the drawing handles. An object comes from a create
 * function and is either deleted through its handle or given to a wrapper by Attach; both ways
 * meet in the free DeleteObject, which spares stock objects and postpones deletion while
 * selections is above zero. FromHandle goes the other way and gives an existing object a cached
 * view that does not own it. Icons stand apart, with no stock flag or selection count.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"

#include <array>
#include <cstring>

// Defined here, where CGdiObject is complete, because the header only declares it and destroying
// the unique_ptr in view needs the full type.
GdiObject::GdiObject() = default;
GdiObject::~GdiObject() = default;

namespace {

// The lambdas passed in capture nothing, so they convert to this plain function pointer. Callers
// must name Object, as it cannot be deduced from a lambda.
template <typename Object> Object* MakeStock(void (*setUp)(Object&)) {
    auto* object = new Object;
    object->stock = true;
    setUp(*object);
    return object;
}

struct StockObjects {
    // The highest index is DEFAULT_GUI_FONT, 17, hence 18 slots. The gaps 9 to 12 and 14 to 16
    // stay null, and GetStockObject hands that null on.
    std::array<GdiObject*, 18> objects{};

    StockObjects() {
        auto brush = [](COLORREF colour) {
            auto* object = new GdiBrushObject;
            object->stock = true;
            object->colour = colour;
            return object;
        };
        objects[WHITE_BRUSH] = brush(RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
        objects[GRAY_BRUSH] = brush(RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
        objects[BLACK_BRUSH] = brush(RGB(0, 0, 0));
        objects[NULL_BRUSH] = MakeStock<GdiBrushObject>(
            [](GdiBrushObject& object) { object.kind = BrushKind::Null; });
        objects[WHITE_PEN] =
            MakeStock<GdiPenObject>([](GdiPenObject& object) { object.colour = 0xFFFFFF; });
        objects[BLACK_PEN] = MakeStock<GdiPenObject>([](GdiPenObject&) {});
        objects[NULL_PEN] =
            MakeStock<GdiPenObject>([](GdiPenObject& object) { object.style = PS_NULL; });
        objects[SYSTEM_FONT] = MakeStock<GdiFontObject>([](GdiFontObject& object) {
            object.description.face = "System";
            object.description.height = 16;
            object.description.weight = FW_BOLD;
        });
        objects[DEFAULT_GUI_FONT] = MakeStock<GdiFontObject>([](GdiFontObject& object) {
            object.description.face = "MS Sans Serif";
            object.description.height = -11;
        });
    }
    ~StockObjects() {
        // Plain delete is needed because DeleteObject does nothing for stock objects; deleting the
        // null slots is harmless.
        for (GdiObject* object : objects)
            delete object;
    }
};

StockObjects& Stock() {
    // Built on first use, so stock objects can be asked for even while other globals are being
    // initialised.
    static StockObjects stock;
    return stock;
}

} // namespace

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= static_cast<int>(Stock().objects.size()))
        return nullptr;
    return Stock().objects[index];
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object)
        return FALSE;
    // Tested before selections, so a stock object in use is not marked for deletion here.
    if (object->stock)
        return TRUE;
    // A context that still has it selected deletes it when it lets go (see GdiObjects.h).
    if (object->selections > 0) {
        object->deletePending = true;
        return TRUE;
    }
    delete object;
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto* pen = new GdiPenObject;
    // Styles other than PS_NULL become solid, and a width of 0 or less becomes 1. The mask below
    // clears the top byte of the colour.
    pen->style = style == PS_NULL ? PS_NULL : PS_SOLID;
    pen->width = width < 1 ? 1 : width;
    pen->colour = colour & 0xFFFFFF;
    return pen;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new GdiBrushObject;
    brush->colour = colour & 0xFFFFFF;
    return brush;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    // Refusing a bitmap without a valid surface means a brush made here has its pattern set, which
    // FillWithBrush dereferences without a test.
    if (!bitmap || !bitmap->surface || !bitmap->surface->IsValid())
        return nullptr;
    auto* brush = new GdiBrushObject;
    brush->kind = BrushKind::Pattern;
    // With its own pixels the brush no longer depends on the bitmap, which can be redrawn or
    // deleted afterwards.
    brush->pattern = std::make_shared<const PixelSurface>(*bitmap->surface);
    return brush;
}

HBITMAP CreateColourBitmap(int width, int height) {
    // The surface is made first, so a refused size returns before a bitmap object is allocated.
    auto surface = std::make_shared<PixelSurface>(width, height, PixelFormat::Colour);
    if (!surface->IsValid())
        return nullptr;
    auto* bitmap = new GdiBitmapObject;
    bitmap->surface = std::move(surface);
    return bitmap;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    // The cast yields null for a null handle as well as for pens, brushes and fonts, so one test
    // covers them all.
    auto* bitmap = dynamic_cast<GdiBitmapObject*>(object);
    if (!bitmap || !bitmap->surface || !buffer || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    const PixelSurface& surface = *bitmap->surface;
    const bool monochrome = surface.Format() == PixelFormat::Monochrome;
    BITMAP description{};
    description.bmWidth = surface.Width();
    description.bmHeight = surface.Height();
    description.bmPlanes = 1;
    description.bmBitsPixel = monochrome ? 1 : 32;
    // Monochrome rows are rounded up to 16-bit words: width 17 gives 2 words, so 4 bytes, where a
    // colour row takes 68.
    description.bmWidthBytes = monochrome ? ((surface.Width() + 15) / 16) * 2 : surface.Width() * 4;
    std::memcpy(buffer, &description, sizeof description);
    return sizeof description;
}

BOOL DestroyIcon(HICON icon) {
    if (!icon)
        return FALSE;
    delete icon;
    return TRUE;
}

// ---- wrappers

CGdiObject::~CGdiObject() {
    // A wrapper that holds nothing gets FALSE from DeleteObject, which needs no handling here.
    if (!m_isView)
        DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject || !object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detaching first empties the wrapper, so a second call or the destructor does not delete the
    // object again.
    HGDIOBJ object = Detach();
    return ::DeleteObject(object);
}

namespace {

// Views are marked so that their destructor (run by the object's own) deletes nothing.
template <typename Wrapper, typename Handle> Wrapper* ViewFor(Handle handle) {
    struct View : Wrapper {
        View() { this->m_isView = true; }
    };
    if (!handle)
        return nullptr;
    // Made once per object, so repeated calls return the same pointer, valid until the object is
    // deleted. The downcast below holds because each handle type is used with one wrapper class.
    if (!handle->view) {
        auto view = std::make_unique<View>();
        view->m_hObject = handle;
        handle->view = std::move(view);
    }
    return static_cast<Wrapper*>(handle->view.get());
}

} // namespace

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return ViewFor<CBitmap>(bitmap);
}
CPen* CPen::FromHandle(HPEN pen) {
    return ViewFor<CPen>(pen);
}
CBrush* CBrush::FromHandle(HBRUSH brush) {
    return ViewFor<CBrush>(brush);
}
CFont* CFont::FromHandle(HFONT font) {
    return ViewFor<CFont>(font);
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    return Attach(::CreatePen(style, width, colour));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    return Attach(::CreateSolidBrush(colour));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    // Testing m_hObject up front avoids making a brush that Attach would refuse and nothing would
    // own.
    if (!bitmap || m_hObject)
        return FALSE;
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

BOOL CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline,
                       BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, LPCSTR face) {
    if (m_hObject)
        return FALSE;
    auto* font = new GdiFontObject;
    font->description.face = face ? face : "";
    // The sign of height is kept because it selects cell or character height, while width loses
    // its sign. A weight of 0 or less becomes 400, and one above 1000 becomes 1000.
    font->description.height = height;
    font->description.width = width < 0 ? -width : width;
    font->description.weight = weight <= 0 ? FW_NORMAL : (weight > 1000 ? 1000 : weight);
    font->description.italic = italic != 0;
    font->description.underline = underline != 0;
    return Attach(font);
}

const FontDescription* CFont::Description() const {
    auto* font = static_cast<HFONT>(m_hObject);
    // The pointer leads into the font object and is good only until that object is deleted.
    return font ? &font->description : nullptr;
}
