/*
 * Keeps one unowned pointer per service, null until installed; access is unlocked, so installing
 * must not overlap use on another thread.
 */
#include "platform/gdi/PaintBackend.h"

namespace {
TextRenderer* installedRenderer = nullptr;
ImageDecoder* installedDecoder = nullptr;
} // namespace

void SetTextRenderer(TextRenderer* renderer) {
    installedRenderer = renderer;
}
TextRenderer* GetTextRenderer() {
    return installedRenderer;
}
void SetImageDecoder(ImageDecoder* decoder) {
    installedDecoder = decoder;
}
ImageDecoder* GetImageDecoder() {
    return installedDecoder;
}
