// Skin pictures from anywhere: the BMP decoder and the GIF frame-delay scan must answer any
// bytes without reading past them, and a decoded picture must be as large as it says.
#include "FuzzCheck.h"

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/GifFrameDelays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto picture = DecodeBmp(data, size)) {
        FUZZ_CHECK(picture->Width() > 0 && picture->Height() > 0);
        // Touch the corners: the surface must hold every pixel it claims.
        volatile std::uint32_t corner = picture->At(0, 0);
        corner = picture->At(picture->Width() - 1, picture->Height() - 1);
        (void)corner;
    }
    if (const auto delays = ReadGifFrameDelays(data, size, 64))
        FUZZ_CHECK(delays->size() <= 64);
    return 0;
}
