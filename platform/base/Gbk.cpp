#include "platform/base/Gbk.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One converter per direction and thread; iconv descriptors keep shift state, so they are
// reset before every conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : m_descriptor(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(m_descriptor);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }

    // Converts input, replacing every undecodable byte (and a cut sequence at the end) by
    // replacement.
    // `skip` tells how many bytes an undecodable sequence at a position spans.
    template <class Skip>
    void convert(std::string_view input, std::string& output, std::string_view replacement,
                 Skip skip) {
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_descriptor, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            output.append(replacement);
            if (errno == EINVAL)
                break;                                    // the input ends inside a sequence
            const std::size_t skipped = skip(in, inLeft); // EILSEQ: resynchronise
            in += skipped;
            inLeft -= skipped;
            iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t m_descriptor;
};

// One byte: a GBK lead byte with a bad trail byte must not swallow the trail (it may be ASCII).
std::size_t SkipOneByte(const char*, std::size_t) {
    return 1;
}

// A whole UTF-8 sequence, so that one character without a GBK form gives one replacement.
std::size_t SkipUtf8Sequence(const char* at, std::size_t left) {
    const auto lead = static_cast<unsigned char>(at[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t count = 1;
    while (count < length && count < left && (static_cast<unsigned char>(at[count]) & 0xC0) == 0x80)
        ++count;
    return count;
}

template <class Skip>
std::string ConvertOrCopy(Converter& converter, std::string_view input,
                          std::string_view replacement, Skip skip) {
    std::string output;
    output.reserve(input.size() * 3 / 2 + 4);
    if (converter.valid()) {
        converter.convert(input, output, replacement, skip);
        return output;
    }
    // Without the converter, keep ASCII and replace everything else.
    for (const char c : input)
        if (static_cast<unsigned char>(c) < 0x80)
            output.push_back(c);
        else
            output.append(replacement);
    return output;
}

} // namespace

std::size_t CopyBounded(char* destination, std::size_t destinationSize, const char* source,
                        std::size_t sourceLimit) {
    if (!destination || destinationSize == 0)
        return 0;
    std::size_t count = 0;
    if (source) {
        while (count < sourceLimit && count + 1 < destinationSize && source[count] != '\0') {
            destination[count] = source[count];
            ++count;
        }
    }
    destination[count] = '\0';
    return count;
}

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "CP936");
    return ConvertOrCopy(converter, gbk, "\xEF\xBF\xBD", SkipOneByte);
}

std::string Utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("CP936", "UTF-8");
    return ConvertOrCopy(converter, utf8, "?", SkipUtf8Sequence);
}

std::size_t GbkWholeCharacterPrefix(std::string_view gbk, std::size_t maxBytes) {
    std::size_t length = 0;
    while (length < gbk.size()) {
        const std::size_t width =
            IsGbkLeadByte(static_cast<unsigned char>(gbk[length])) && length + 1 < gbk.size() ? 2
                                                                                              : 1;
        if (length + width > maxBytes) {
            break;
        }
        length += width;
    }
    return length;
}
