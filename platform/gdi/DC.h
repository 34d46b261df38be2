#pragma once
// CDC: a device context of the class library over a 32-bit PixelSurface.
//
// A memory context (CreateCompatibleDC) draws into the bitmap selected into it; it starts with a
// 1 x 1 monochrome bitmap, as on the system. A window's context draws into the window's buffer
// (AttachSurface, used by the window system's paint and client contexts). Everything is clipped to
// the surface. Coordinates are pixels with (0, 0) at the top left; rectangles are half-open.
//
// Text is GBK; it is converted here and drawn by the installed TextRenderer (PaintBackend.h).

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintBackend.h"
#include "platform/gdi/Pen.h"

#include <memory>

// The handle of a device context is the context itself.
struct HDC__ {};

// Raster operations of BitBlt and StretchBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;

// Stretch modes: what a shrinking StretchBlt does with the rows and columns it drops.
constexpr int BLACKONWHITE = 1; // ANDs them together (black wins); the default
constexpr int WHITEONBLACK = 2; // ORs them together (white wins)
constexpr int COLORONCOLOR = 3; // drops them
constexpr int HALFTONE = 4;     // drops them too (no averaging here)
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;

// Background modes of text.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;

// DrawIconEx flags (every icon is drawn with its own transparency).
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

class CDC : public HDC__ {
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Lets go of every selected object (deleting those deleted while selected) and its surface.
    virtual ~CDC();

    // This context when it can draw, else nullptr (as m_hDC).
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC dc) { return static_cast<CDC*>(dc); }
    HDC m_hDC = nullptr;

    // A memory context; dc (may be nullptr, the screen) only tells the format, always 32-bit.
    // FALSE when this context already draws somewhere.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // Makes the context draw into a surface it does not own (a window's buffer), only inside clip
    // when one is given. nullptr detaches.
    void AttachSurface(std::shared_ptr<PixelSurface> surface, const RECT* clip = nullptr);
    // The part of the surface that drawing may change.
    RECT DrawableArea() const;
    // What the context draws on now: the selected bitmap or the attached surface; may be nullptr.
    PixelSurface* Surface() const { return m_target.get(); }
    bool IsMemoryContext() const { return m_memory; }

    // Selecting returns the previously selected object of that kind (a view, see CGdiObject), or
    // nullptr on failure: a bitmap can only go into a memory context, and into one at a time.
    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectStockObject(int index);
    HGDIOBJ SelectHandle(HGDIOBJ object);
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_backgroundColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_backgroundMode; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }

    // Colour conversions on copies: colour into monochrome gives 1 (white) where the source pixel
    // equals the source context's background colour and 0 elsewhere; monochrome into colour gives
    // this context's background colour for 1 and its text colour for 0. SRCCOPY, SRCAND and
    // SRCPAINT are supported; other operations and negative sizes return FALSE. Source pixels
    // outside the source surface leave the destination unchanged.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                DWORD rop);
    // Nearest-pixel scaling: destination pixel d takes source pixel s + d * sourceSize / size
    // (integer division); when shrinking, the stretch mode combines the skipped pixels.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop);

    // FillRect paints with a brush (nothing for the null brush); FillSolidRect with a colour,
    // which then, as in the class library, stays the background colour.
    int FillRect(LPCRECT rect, CBrush* brush);
    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    // The top and left edges in topLeft (top edge without its last pixel, left edge without its
    // bottom pixel), the right and bottom edges in bottomRight, one pixel wide, inside the rect.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);

    // Lines with the selected pen: a 1-pixel line leaves out its end point, a wider one is
    // stamped as a square of the pen's width centred on every point, end point included.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const { return m_position; }
    // Outline with the pen (on the rectangle's edge pixels), inside with the brush.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    // Filled with the brush (alternate rule, pixel centres), outlined with the pen, closed.
    BOOL Polygon(const POINT* points, int count);

    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

    // Text with the selected font and text colour; an opaque background fills each line's cell
    // with the background colour first. count -1 means up to the terminating NUL.
    BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, LPCSTR text) { return TextOut(x, y, text, -1); }
    // Lines break at '\n' (DT_SINGLELINE: one line) and, with DT_WORDBREAK, where a line would
    // grow wider than the rectangle: at blanks (which the break swallows) and between CJK
    // characters; a word wider than the rectangle breaks between its characters. Horizontal and,
    // for a single line, vertical alignment within the rectangle; clipped to it unless DT_NOCLIP.
    // Returns the height of the text, 0 when nothing could be drawn.
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    // An icon at 32 x 32 pixels.
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    void ReleaseObjects();
    void Select(HGDIOBJ& slot, HGDIOBJ object);
    void FillClipped(const RECT& rect, std::uint32_t pixel);
    void FillWithBrush(const RECT& rect, HBRUSH brush);
    void PlotPen(int x, int y);
    void DrawPenLine(int x0, int y0, int x1, int y1, bool includeEnd);
    std::uint32_t StorablePixel(COLORREF colour) const;

    std::shared_ptr<PixelSurface> m_target;
    bool m_memory = false;
    bool m_hasClip = false;
    RECT m_clip{};
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_pen = nullptr;
    HGDIOBJ m_brush = nullptr;
    HGDIOBJ m_font = nullptr;
    HBITMAP m_defaultBitmap = nullptr;
    COLORREF m_textColour = 0;
    COLORREF m_backgroundColour = 0xFFFFFF;
    int m_backgroundMode = OPAQUE;
    int m_stretchMode = BLACKONWHITE;
    CPoint m_position;
};

// The system's form of the calls the game code makes on handles.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
int SetStretchBltMode(HDC dc, int mode);
// Draws the icon image closest to width x height scaled to that size (0 x 0: 32 x 32), blended
// by its own alpha. step and flickerFreeBrush are ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);
