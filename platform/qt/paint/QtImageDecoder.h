/*
 * Declares the decoder that turns encoded bytes into the frames of a DecodedImage.
 */
#pragma once
// QtImageDecoder: ImageDecoder over QImageReader.

#include "platform/gdi/PaintBackend.h"

class QtImageDecoder final : public ImageDecoder {
public:
    bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& image) override;
};
