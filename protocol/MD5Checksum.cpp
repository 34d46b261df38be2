#include "protocol/MD5Checksum.h"

#include <cstring>

namespace {

// Per-round shift amounts, four for each of the four rounds.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|), written out so that no floating point enters the digest.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr std::uint32_t RotateLeft(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// MD5 reads its input as little-endian words whatever the host's byte order.
std::uint32_t LoadLittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void StoreLittleEndian(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One step of round R: a := b + ((a + F(b, c, d) + x[k] + T[i]) <<< s), with the registers
// renamed by the caller instead of moved, so that each round unrolls into straight code.
template <int Round>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t word, std::uint32_t sine, int shift) {
    std::uint32_t f;
    if constexpr (Round == 0)
        f = d ^ (b & (c ^ d)); // (b & c) | (~b & d)
    else if constexpr (Round == 1)
        f = c ^ (d & (b ^ c)); // (b & d) | (c & ~d)
    else if constexpr (Round == 2)
        f = b ^ c ^ d;
    else
        f = c ^ (b | ~d);
    a = b + RotateLeft(a + f + word + sine, shift);
}

// Sixteen steps of one round; step i of the round reads message word (start + stride i) mod 16.
template <int Round, int Start, int Stride>
inline void RunRound(std::uint32_t (&r)[4], const std::uint32_t (&x)[16]) {
    for (int i = 0; i < 16; i += 4) {
        const int step = 16 * Round + i;
        Step<Round>(r[0], r[1], r[2], r[3], x[(Start + Stride * i) % 16], kSine[step],
                    kShift[Round][0]);
        Step<Round>(r[3], r[0], r[1], r[2], x[(Start + Stride * (i + 1)) % 16], kSine[step + 1],
                    kShift[Round][1]);
        Step<Round>(r[2], r[3], r[0], r[1], x[(Start + Stride * (i + 2)) % 16], kSine[step + 2],
                    kShift[Round][2]);
        Step<Round>(r[1], r[2], r[3], r[0], x[(Start + Stride * (i + 3)) % 16], kSine[step + 3],
                    kShift[Round][3]);
    }
}

} // namespace

CMD5Checksum::CMD5Checksum() {
    Reset();
}

void CMD5Checksum::Reset() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bitCount = 0;
    m_bufferLength = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void CMD5Checksum::Transform(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLittleEndian(block + 4 * i);

    std::uint32_t r[4] = {m_state[0], m_state[1], m_state[2], m_state[3]};
    RunRound<0, 0, 1>(r, x);
    RunRound<1, 1, 5>(r, x);
    RunRound<2, 5, 3>(r, x);
    RunRound<3, 0, 7>(r, x);
    for (int i = 0; i < 4; ++i)
        m_state[i] += r[i];
}

void CMD5Checksum::Update(const void* bytes, std::size_t count) {
    if (count == 0)
        return;
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    m_bitCount += static_cast<std::uint64_t>(count) << 3;

    if (m_bufferLength > 0) {
        const std::size_t take = count < 64 - m_bufferLength ? count : 64 - m_bufferLength;
        std::memcpy(m_buffer + m_bufferLength, input, take);
        m_bufferLength += take;
        input += take;
        count -= take;
        if (m_bufferLength < 64)
            return;
        Transform(m_buffer);
        m_bufferLength = 0;
    }
    for (; count >= 64; input += 64, count -= 64)
        Transform(input);
    std::memcpy(m_buffer, input, count);
    m_bufferLength = count;
}

MD5Digest CMD5Checksum::Final() {
    // Padding: one 1 bit, zeros up to 56 bytes modulo 64, then the bit count before padding as
    // 64 bits little-endian.
    const std::uint64_t bitCount = m_bitCount;
    std::uint8_t padding[72] = {0x80};
    const std::size_t padLength = m_bufferLength < 56 ? 56 - m_bufferLength : 120 - m_bufferLength;
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(bitCount >> (8 * i));
    Update(padding, padLength);
    Update(length, sizeof length);

    MD5Digest digest;
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(digest.data() + 4 * i, m_state[i]);
    Reset();
    return digest;
}

MD5Digest MD5Buffer(const void* bytes, std::size_t count) {
    CMD5Checksum checksum;
    checksum.Update(bytes, count);
    return checksum.Final();
}

void MD5Buffer(const void* bytes, std::size_t count, std::uint8_t (&digest)[16]) {
    const MD5Digest result = MD5Buffer(bytes, count);
    std::memcpy(digest, result.data(), result.size());
}
