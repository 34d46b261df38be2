#pragma once
// GBK (code page 936) helpers. Game texts are GBK bytes; only the platform layer converts them.

#include <cstddef>
#include <string>
#include <string_view>

// The first byte of a two-byte GBK character (the second may be any byte, 0x5C included).
constexpr bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Copies at most min(sourceLimit, destinationSize - 1) bytes of source, stopping at its first
// NUL, and always terminates the destination (when destinationSize > 0). A source of nullptr
// copies nothing. The source need not be terminated within sourceLimit. Returns the bytes copied.
std::size_t CopyBounded(char* destination, std::size_t destinationSize, const char* source,
                        std::size_t sourceLimit);

// Fixed field form: copies at most maxBytes (and at most N - 1) bytes, always terminated.
template <std::size_t N>
std::size_t CopyTextField(char (&destination)[N], const char* source,
                          std::size_t maxBytes = N - 1) {
    return CopyBounded(destination, (maxBytes < N - 1 ? maxBytes : N - 1) + 1, source, maxBytes);
}

// The length of a text field that may lack its terminator: the bytes before the first NUL, at
// most the field size.
template <std::size_t N> std::size_t BoundedLength(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return length;
}

// The length of the longest prefix of `gbk` that has at most maxBytes bytes and does not end
// inside a two-byte character.
std::size_t GbkWholeCharacterPrefix(std::string_view gbk, std::size_t maxBytes);

// Tolerant conversion for display and diagnostics: a broken or cut sequence becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Characters that GBK lacks become '?'; broken UTF-8 becomes '?' too.
std::string Utf8ToGbk(std::string_view utf8);
