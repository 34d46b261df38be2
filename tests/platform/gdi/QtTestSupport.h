#pragma once
// The Qt side of the Qt drawing tests, behind a Qt-free header so that the tests themselves keep
// the game's GBK literals: a QGuiApplication (offscreen unless told otherwise) with the Qt drawing
// services installed for the whole run, and the family a font description resolves to.

#include "platform/gdi/GdiObjects.h"

#include <string>

// The installed family that text in the described font is drawn with (UTF-8).
std::string ResolvedFamilyOf(const FontDescription& description);
// The family the font asks for (UTF-8), before substitution.
std::string RequestedFamilyOf(const FontDescription& description);
