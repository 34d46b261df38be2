#pragma once
// The objects behind the drawing handles (HBITMAP, HPEN, HBRUSH, HFONT, HICON) and the free
// functions the game code calls on handles. A handle is a pointer to its object; 0 is "none".
//
// Ownership: whoever created an object deletes it with DeleteObject (DestroyIcon for icons), or
// hands it to a wrapper (CBitmap, CPen, CBrush, CFont) that deletes it. Stock objects are never
// deleted. An object that is deleted while a device context still has it selected stays alive
// until that context lets go of it, so neither the context nor the caller is left dangling.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelSurface.h"

#include <memory>
#include <string>

class CBitmap;
class CPen;
class CBrush;
class CFont;
class CGdiObject;

struct GdiObject {
    GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject();
    bool stock = false;
    int selections = 0;
    bool deletePending = false;
    // The non-owning wrapper that FromHandle hands out; made on first use, dies with the object.
    std::unique_ptr<CGdiObject> view;
};
using HGDIOBJ = GdiObject*;

struct GdiBitmapObject : GdiObject {
    std::shared_ptr<PixelSurface> surface;
};
using HBITMAP = GdiBitmapObject*;

// Pen styles the game code uses.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

struct GdiPenObject : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};
using HPEN = GdiPenObject*;

enum class BrushKind { Solid, Pattern, Null };

struct GdiBrushObject : GdiObject {
    BrushKind kind = BrushKind::Solid;
    COLORREF colour = 0;
    // A copy of the pattern bitmap's pixels, taken when the brush is made.
    std::shared_ptr<const PixelSurface> pattern;
};
using HBRUSH = GdiBrushObject*;

// What a font asks for, in the terms of the class library: face (GBK, as the game code names it),
// height in pixels (positive: the character cell; negative: the character itself), average
// character width (0: natural), weight (100 to 900, 400 regular, 700 bold).
struct FontDescription {
    std::string face;
    double height = 0;
    int width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

struct GdiFontObject : GdiObject {
    FontDescription description;
};
using HFONT = GdiFontObject*;

struct GdiIconObject {
    // One premultiplied image per size the icon was made with, largest first.
    std::vector<PixelSurface> images;
};
using HICON = GdiIconObject*;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// The stock object of that index; nullptr for an index the layer does not have.
HGDIOBJ GetStockObject(int index);
// Deletes a created object (stock objects: nothing, TRUE). FALSE for nullptr.
BOOL DeleteObject(HGDIOBJ object);

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// The brush tiles the bitmap from the device context's origin; nullptr for a missing bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// A colour bitmap of the given size, black; nullptr for a size below 1 or too large.
HBITMAP CreateColourBitmap(int width, int height);

// The description of a bitmap, as GetObject fills it.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};
// Fills a BITMAP for a bitmap handle; returns the bytes written, 0 for anything else.
int GetObject(HGDIOBJ object, int size, void* buffer);

BOOL DestroyIcon(HICON icon);
