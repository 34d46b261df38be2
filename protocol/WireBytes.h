#pragma once
// Big-endian field access at explicit offsets of a wire block. Every record and header is
// converted field by field through these; no struct is ever laid over wire bytes, so the
// conversion is the same on any host and any compiler padding.

#include <cstddef>
#include <cstdint>
#include <span>

inline void PutUint16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t value) {
    out[offset] = static_cast<std::uint8_t>(value >> 8);
    out[offset + 1] = static_cast<std::uint8_t>(value);
}

inline void PutUint32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

inline void PutInt16(std::span<std::uint8_t> out, std::size_t offset, std::int16_t value) {
    PutUint16(out, offset, static_cast<std::uint16_t>(value));
}

inline void PutInt32(std::span<std::uint8_t> out, std::size_t offset, std::int32_t value) {
    PutUint32(out, offset, static_cast<std::uint32_t>(value));
}

inline std::uint16_t GetUint16(std::span<const std::uint8_t> in, std::size_t offset) {
    return static_cast<std::uint16_t>(in[offset] << 8 | in[offset + 1]);
}

inline std::uint32_t GetUint32(std::span<const std::uint8_t> in, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | in[offset + i];
    return value;
}

inline std::int16_t GetInt16(std::span<const std::uint8_t> in, std::size_t offset) {
    return static_cast<std::int16_t>(GetUint16(in, offset));
}

inline std::int32_t GetInt32(std::span<const std::uint8_t> in, std::size_t offset) {
    return static_cast<std::int32_t>(GetUint32(in, offset));
}

// A fixed text field of the wire: received bytes are copied up to the first NUL and at most
// size - 1 of them, and the field always ends with a NUL (the last byte of an unterminated
// field is dropped). Sent fields carry the text up to its first NUL and zeros after it.
void GetTextField(std::span<const std::uint8_t> in, std::size_t offset, char* field,
                  std::size_t size);
void PutTextField(std::span<std::uint8_t> out, std::size_t offset, const char* field,
                  std::size_t size);
