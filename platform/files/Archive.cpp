/*
 * Stores and loads numbers and texts as a byte stream over a CFile, through a single buffer. When
 * storing, the operators end in Put, which collects bytes until Flush hands them to the file; when
 * loading, they end in Take, which refills the buffer as it runs dry. The mode is fixed at
 * construction, and using an operator of the other direction throws. A store should be ended with
 * an explicit Close, since the destructor swallows a failed last write.
 */
#include "platform/files/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Serves as the flush threshold, the size of one file read and the piece size for loading texts.
constexpr std::size_t kChunk = 4096;
}

CArchive::CArchive(CFile* file, Mode mode) : m_file(file), m_mode(mode) {}

CArchive::~CArchive() {
    try {
        Close();
    } catch (const CArchiveException&) {
        // A destructor cannot report; callers that care call Close themselves.
    }
}

void CArchive::Put(const void* bytes, std::size_t count) {
    if (!IsStoring())
        throw CArchiveException("archive is not storing");
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    // The bytes are appended whole before the size is checked, so a long text can grow the buffer
    // well past kChunk and then leaves in one write.
    m_buffer.insert(m_buffer.end(), first, first + count);
    if (m_buffer.size() >= kChunk)
        Flush();
}

void CArchive::Take(void* bytes, std::size_t count) {
    if (!IsLoading())
        throw CArchiveException("archive is not loading");
    auto* out = static_cast<std::uint8_t*>(bytes);
    // A value may straddle two reads, so each round copies what the buffer still holds and refills
    // it for the rest.
    while (count > 0) {
        if (m_position == m_buffer.size()) {
            m_buffer.resize(kChunk);
            const UINT got = m_file ? m_file->Read(m_buffer.data(), kChunk) : 0;
            // Shrunk to the bytes really read, so that the position test above notices the end of
            // a short read.
            m_buffer.resize(got);
            m_position = 0;
            if (got == 0)
                throw CArchiveException("end of file");
        }
        const std::size_t part = std::min(count, m_buffer.size() - m_position);
        std::memcpy(out, m_buffer.data() + m_position, part);
        m_position += part;
        out += part;
        count -= part;
    }
}

template <class Integer> CArchive& CArchive::PutInteger(Integer value) {
    std::uint8_t bytes[sizeof(Integer)];
    auto bits = static_cast<std::make_unsigned_t<Integer>>(value);
    // Shifting the value instead of copying its memory puts the low byte first on any host: 0x1234
    // is stored as 34 12.
    for (std::size_t i = 0; i < sizeof(Integer); ++i, bits = static_cast<decltype(bits)>(bits >> 8))
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
    Put(bytes, sizeof bytes);
    return *this;
}

template <class Integer> CArchive& CArchive::TakeInteger(Integer& value) {
    std::uint8_t bytes[sizeof(Integer)];
    Take(bytes, sizeof bytes);
    std::make_unsigned_t<Integer> bits = 0;
    // Runs from the last byte down, since that one is the most significant: 34 12 gives 0x12 and
    // then 0x1234.
    for (std::size_t i = sizeof(Integer); i-- > 0;)
        bits = static_cast<decltype(bits)>((bits << 8) | bytes[i]);
    value = static_cast<Integer>(bits);
    return *this;
}

CArchive& CArchive::operator<<(std::uint8_t value) {
    return PutInteger(value);
}
CArchive& CArchive::operator<<(std::int16_t value) {
    return PutInteger(value);
}
CArchive& CArchive::operator<<(std::uint16_t value) {
    return PutInteger(value);
}
CArchive& CArchive::operator<<(std::int32_t value) {
    return PutInteger(value);
}
CArchive& CArchive::operator<<(std::uint32_t value) {
    return PutInteger(value);
}
CArchive& CArchive::operator<<(double value) {
    return PutInteger(std::bit_cast<std::uint64_t>(value));
}

CArchive& CArchive::operator<<(const std::string& text) {
    const std::size_t length = text.size();
    // A length of 254 takes the single byte FE, 255 becomes FF FF 00, and 65534 becomes FF FF FF
    // FE FF 00 00. The middle form stops at 65533 so that its 16-bit field never holds 0xFFFE or
    // 0xFFFF, which have meanings of their own.
    if (length < 255) {
        *this << static_cast<std::uint8_t>(length);
    } else if (length < 65534) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(length);
    } else {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(length);
    }
    Put(text.data(), length);
    return *this;
}

CArchive& CArchive::operator>>(std::uint8_t& value) {
    return TakeInteger(value);
}
CArchive& CArchive::operator>>(std::int16_t& value) {
    return TakeInteger(value);
}
CArchive& CArchive::operator>>(std::uint16_t& value) {
    return TakeInteger(value);
}
CArchive& CArchive::operator>>(std::int32_t& value) {
    return TakeInteger(value);
}
CArchive& CArchive::operator>>(std::uint32_t& value) {
    return TakeInteger(value);
}
CArchive& CArchive::operator>>(double& value) {
    std::uint64_t bits = 0;
    TakeInteger(bits);
    value = std::bit_cast<double>(bits);
    return *this;
}

CArchive& CArchive::operator>>(std::string& text) {
    std::uint8_t shortLength = 0;
    *this >> shortLength;
    std::uint32_t length = shortLength;
    if (shortLength == 0xFF) {
        std::uint16_t middle = 0;
        *this >> middle;
        // The class library's archive form reserves 0xFFFE here (it marks a wide text), and no
        // writer of this form puts it as a length.
        if (middle == 0xFFFE)
            throw CArchiveException("reserved text length");
        length = middle;
        // 0xFFFF is an escape and not a length; the 32-bit value that follows replaces it.
        if (middle == 0xFFFF)
            *this >> length;
    }
    // The text grows only as far as the file really has bytes, whatever the prefix claims.
    text.clear();
    char chunk[kChunk];
    while (length > 0) {
        const std::size_t part = std::min<std::size_t>(length, sizeof chunk);
        // Throws when the file ends early; the text then keeps the full pieces appended so far.
        Take(chunk, part);
        text.append(chunk, part);
        length -= static_cast<std::uint32_t>(part);
    }
    return *this;
}

void CArchive::Flush() {
    // Returning here for a loading archive also lets Close run in either mode.
    if (!IsStoring() || m_buffer.empty())
        return;
    const bool written =
        m_file && m_file->Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    // Cleared even after a failed write, so a later Flush does not send the same bytes again.
    m_buffer.clear();
    if (!written)
        throw CArchiveException("write failed");
}

void CArchive::Close() {
    if (m_closed)
        return;
    // Set before Flush, which may throw: the destructor's own Close then returns at once and does
    // not try again.
    m_closed = true;
    Flush();
}
