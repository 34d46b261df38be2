#pragma once
// MD5 message digest (RFC 1321), the digest of every header and trailer on the wire.

#include <array>
#include <cstddef>
#include <cstdint>

using MD5Digest = std::array<std::uint8_t, 16>;

// Incremental MD5. Feed any number of Update calls, then Final once; Final returns the digest
// and leaves the object reset, ready for a new message.
class CMD5Checksum {
public:
    CMD5Checksum();

    void Update(const void* bytes, std::size_t count);
    MD5Digest Final();

private:
    void Reset();
    void Transform(const std::uint8_t* block);

    std::uint32_t m_state[4];
    std::uint64_t m_bitCount;   // message length so far, in bits, modulo 2^64
    std::uint8_t m_buffer[64];  // the unprocessed tail of the message
    std::size_t m_bufferLength; // bytes held in m_buffer, 0..63
};

// One-shot form: the digest of count bytes (count may be 0, bytes then may be nullptr).
void MD5Buffer(const void* bytes, std::size_t count, std::uint8_t (&digest)[16]);
MD5Digest MD5Buffer(const void* bytes, std::size_t count);
