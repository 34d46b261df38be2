#pragma once
// The value types of the GDI+ stand-in: statuses, colours, rectangles, units, start-up.

#include "platform/base/WideText.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Guid.h"

#include <cstdint>

using ULONG = std::uint32_t;
using ULONG_PTR = std::uintptr_t;
using PROPID = ULONG;

// The frame dimensions of a picture: time for animations (GIF), page for everything else.
inline constexpr GUID FrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
inline constexpr GUID FrameDimensionPage = {
    0x7462dc86, 0x6180, 0x4c7e, {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}};

// The frame-delay property: one ULONG per frame, hundredths of a second.
constexpr PROPID PropertyTagFrameDelay = 0x5100;
constexpr WORD PropertyTagTypeLong = 4;

namespace Gdiplus {

using REAL = float;
using INT = int;
using ARGB = DWORD;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
// StringFormat flags. Only the vertical direction changes how text is laid out: each line becomes
// a column whose characters stand upright one below the other, columns following each other
// from left to right; the alignment then runs along the column (near: top) and the line
// alignment across the columns (near: left).
enum StringFormatFlags { StringFormatFlagsDirectionVertical = 0x00000002 };

class Color {
public:
    Color() : m_argb(0xFF000000u) {}
    Color(BYTE red, BYTE green, BYTE blue) : m_argb(MakeARGB(255, red, green, blue)) {}
    Color(BYTE alpha, BYTE red, BYTE green, BYTE blue)
        : m_argb(MakeARGB(alpha, red, green, blue)) {}
    explicit Color(ARGB argb) : m_argb(argb) {}

    static constexpr ARGB MakeARGB(BYTE alpha, BYTE red, BYTE green, BYTE blue) {
        return (ARGB(alpha) << 24) | (ARGB(red) << 16) | (ARGB(green) << 8) | blue;
    }
    BYTE GetA() const { return BYTE(m_argb >> 24); }
    BYTE GetR() const { return BYTE(m_argb >> 16); }
    BYTE GetG() const { return BYTE(m_argb >> 8); }
    BYTE GetB() const { return BYTE(m_argb); }
    ARGB GetValue() const { return m_argb; }
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

private:
    ARGB m_argb;
};

struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
};

struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
};

struct PropertyItem {
    PROPID id;
    ULONG length; // bytes of value
    WORD type;
    void* value;
};

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Nothing needs starting here; the calls keep the game code's start and end in place.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

} // namespace Gdiplus
