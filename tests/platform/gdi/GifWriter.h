#pragma once
// Writes small GIF files for the tests: a four-colour palette, frames with or without a graphic
// control extension, optionally a transparent palette index. The picture data is coded with a
// clear code before every second pixel, so no code ever needs more than three bits.

#include <cstdint>
#include <optional>
#include <vector>

struct GifFrame {
    std::vector<std::uint8_t> indices;  // width * height palette indices, row by row
    std::optional<std::uint16_t> delay; // hundredths; nothing: no control extension
    std::optional<std::uint8_t> transparentIndex;
};

inline std::vector<std::uint8_t> WriteGif(int width, int height, const std::uint32_t (&palette)[4],
                                          const std::vector<GifFrame>& frames) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto put16 = [&](unsigned value) {
        out.push_back(value & 0xFF);
        out.push_back(value >> 8);
    };
    put16(width);
    put16(height);
    out.push_back(0x81); // global colour table of 4 entries
    out.push_back(0);
    out.push_back(0);
    for (std::uint32_t colour : palette) {
        out.push_back((colour >> 16) & 0xFF);
        out.push_back((colour >> 8) & 0xFF);
        out.push_back(colour & 0xFF);
    }
    for (const GifFrame& frame : frames) {
        if (frame.delay) {
            out.insert(out.end(), {0x21, 0xF9, 0x04});
            out.push_back(frame.transparentIndex ? 0x05 : 0x04);
            put16(*frame.delay);
            out.push_back(frame.transparentIndex.value_or(0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        out.push_back(0);
        out.push_back(2); // LZW minimum code size
        std::vector<std::uint8_t> packed;
        std::uint32_t bits = 0;
        int count = 0;
        auto code = [&](unsigned value) {
            bits |= value << count;
            count += 3;
            while (count >= 8) {
                packed.push_back(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (std::size_t i = 0; i < frame.indices.size(); ++i) {
            if (i % 2 == 0)
                code(4);
            code(frame.indices[i]);
        }
        code(5);
        if (count > 0)
            packed.push_back(bits & 0xFF);
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, packed.size() - at);
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), packed.begin() + at, packed.begin() + at + length);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}
