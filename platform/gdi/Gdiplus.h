#pragma once
// The GDI+ stand-in: pictures with frames and frame delays, drawing with alpha, text in a family
// and size in points, pens, lines, rectangles and fills.

#include "platform/gdi/GdiplusGraphics.h"
#include "platform/gdi/GdiplusImage.h"
#include "platform/gdi/GdiplusTypes.h"
