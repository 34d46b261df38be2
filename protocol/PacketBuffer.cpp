#include "protocol/PacketBuffer.h"

#include <cstring>
#include <functional>

bool PacketBuffer::OwnsBytesAt(const void* data) const {
    if (m_owned.empty() || !data)
        return false;
    const auto* byte = static_cast<const std::uint8_t*>(data);
    const std::less_equal<const std::uint8_t*> notAfter;
    return notAfter(m_owned.data(), byte) && !notAfter(m_owned.data() + m_owned.size(), byte);
}

void PacketBuffer::Assign(const void* data, std::size_t size, BufferCopy copy) {
    // Referring to bytes of the block this holder owns would leave the reference dangling once
    // the block is replaced, so such a reference becomes a copy.
    if (copy == BufferCopy::Refer && !OwnsBytesAt(data)) {
        Free();
        m_referred = static_cast<const std::uint8_t*>(data);
        m_referredSize = size;
        return;
    }
    Assign3(data, nullptr, nullptr, size, 0, 0);
}

void PacketBuffer::Assign2(const void* a, const void* b, std::size_t sizeA, std::size_t sizeB) {
    Assign3(a, b, nullptr, sizeA, sizeB, 0);
}

void PacketBuffer::Assign3(const void* a, const void* b, const void* c, std::size_t sizeA,
                           std::size_t sizeB, std::size_t sizeC) {
    // The parts may lie in the current block: the new one is filled before the old one goes.
    std::vector<std::uint8_t> block(sizeA + sizeB + sizeC, 0);
    std::uint8_t* out = block.data();
    if (a && sizeA)
        std::memcpy(out, a, sizeA);
    if (b && sizeB)
        std::memcpy(out + sizeA, b, sizeB);
    if (c && sizeC)
        std::memcpy(out + sizeA + sizeB, c, sizeC);
    Free();
    m_owned.swap(block);
}

void PacketBuffer::Free() {
    std::vector<std::uint8_t>().swap(m_owned);
    m_referred = nullptr;
    m_referredSize = 0;
}
