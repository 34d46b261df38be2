/*
 * Owns one text renderer and one image decoder and registers them as the drawing layer's services.
 */
#include "platform/qt/paint/QtPainting.h"

#include "platform/qt/paint/QtImageDecoder.h"
#include "platform/qt/paint/QtTextRenderer.h"

#include <memory>

namespace {
std::unique_ptr<QtTextRenderer> renderer;
std::unique_ptr<QtImageDecoder> decoder;
} // namespace

void InstallQtPainting() {
    if (renderer)
        return;
    renderer = std::make_unique<QtTextRenderer>();
    decoder = std::make_unique<QtImageDecoder>();
    SetTextRenderer(renderer.get());
    SetImageDecoder(decoder.get());
}

void UninstallQtPainting() {
    // Each service is withdrawn before its object is freed, and only if still registered; one
    // installed by somebody else stays.
    if (GetTextRenderer() == renderer.get())
        SetTextRenderer(nullptr);
    if (GetImageDecoder() == decoder.get())
        SetImageDecoder(nullptr);
    renderer.reset();
    decoder.reset();
}
