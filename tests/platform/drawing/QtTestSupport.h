#pragma once
// The Qt side of the Qt drawing tests, behind a Qt-free header so that the tests themselves keep
// the game's GBK literals: a QGuiApplication (offscreen unless told otherwise) with the Qt drawing
// services installed for the whole run, and the family a font description resolves to.

#include "platform/gdi/GdiObjects.h"

#include <string>

std::string ResolvedFamilyOf(const FontDescription& description);
