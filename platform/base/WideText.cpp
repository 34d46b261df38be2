/*
 * Converts text between GBK, UTF-8, wide characters and UTF-16, with the wide form as the hub. GBK
 * input is first turned into UTF-8 and then goes through the same decoder as UTF-8 input, both for
 * Utf16FromGbk and for MultiByteToWideChar. Values that cannot be encoded come out as U+FFFD, so
 * the conversions substitute and do not report an error. The functions keep no state between
 * calls.
 */
#include "platform/base/WideText.h"

#include "platform/base/Gbk.h"

#include <cstring>

std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring wide;
    wide.reserve(utf8.size());
    std::size_t index = 0;
    while (index < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[index]);
        // The top bits of the lead byte give the sequence length: 0xE4 >> 4 is 14, so three bytes.
        // A stray continuation byte such as 0x80 matches no case and gets 0, which makes it
        // invalid below.
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // Tested before the continuation bytes are read, so a sequence cut off by the end of the
        // text never indexes past it.
        bool valid = length > 0 && index + length <= utf8.size();
        // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and ends as
        // 0x4E2D.
        for (int i = 1; valid && i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(utf8[index + i]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            wide.push_back(static_cast<wchar_t>(0xFFFD));
            // Only one byte is skipped, so a good character after a broken lead survives: E4 41
            // gives U+FFFD and then 'A'.
            ++index;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(code));
        index += length;
    }
    return wide;
}

std::u16string Utf16FromWide(std::wstring_view wide) {
    std::u16string result;
    result.reserve(wide.size());
    for (wchar_t unit : wide) {
        auto code = static_cast<char32_t>(unit);
        // Surrogate values are no characters of their own, and values above 0x10FFFF do not fit a
        // surrogate pair.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves: U+1F600 becomes
            // 0xF600, giving 0xD83D and 0xDE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
    }
    return result;
}

std::string Utf8FromWide(std::wstring_view wide) {
    std::string result;
    for (wchar_t unit : wide) {
        auto code = static_cast<char32_t>(unit);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // The reverse of the decoder above: U+4E2D becomes E4 B8 AD.
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

std::u16string Utf16FromGbk(std::string_view gbk) {
    return Utf16FromWide(WideFromUtf8(GbkToUtf8(gbk)));
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR bytes, int byteCount, LPWSTR wide,
                        int wideCapacity) {
    if (!bytes || (codePage != CP_ACP && codePage != CP_UTF8) || wideCapacity < 0)
        return 0;
    // Any negative count means a NUL-terminated source. strlen leaves the NUL out, so it is added
    // again after the conversion.
    const bool withTerminator = byteCount < 0;
    const std::size_t length =
        withTerminator ? std::strlen(bytes) : static_cast<std::size_t>(byteCount);
    const std::string_view source(bytes, length);
    std::wstring converted =
        WideFromUtf8(codePage == CP_ACP ? GbkToUtf8(source) : std::string(source));
    if (withTerminator)
        converted.push_back(L'\0');
    // The terminator counts here: "AB" needs 3 units with a count of -1, but 2 with a count of 2,
    // and then no NUL is written.
    const int needed = static_cast<int>(converted.size());
    if (wideCapacity == 0)
        return needed;
    // Nothing is written when the result does not fit; there is no truncated output.
    if (!wide || needed > wideCapacity)
        return 0;
    std::memcpy(wide, converted.data(), converted.size() * sizeof(wchar_t));
    return needed;
}
