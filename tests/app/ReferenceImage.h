#pragma once
// Reference pictures of the app tests: a surface is compared pixel for pixel with a committed PNG,
// or, with JUNQI_UPDATE_REFERENCES set in the environment, written as that PNG.

#include "platform/gdi/PixelSurface.h"

#include <string>

// "" when the surface equals the reference (or was written); otherwise what differs.
std::string CompareWithReference(const PixelSurface& surface, const std::string& pngPath);
