#include "protocol/PacketBuffer.h"

#include <cstring>

void PacketBuffer::Assign(const void* data, std::size_t size, BufferCopy copy) {
    Free();
    if (copy == BufferCopy::Refer) {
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
    Free();
    m_owned.assign(sizeA + sizeB + sizeC, 0);
    std::uint8_t* out = m_owned.data();
    if (a && sizeA)
        std::memcpy(out, a, sizeA);
    if (b && sizeB)
        std::memcpy(out + sizeA, b, sizeB);
    if (c && sizeC)
        std::memcpy(out + sizeA + sizeB, c, sizeC);
}

void PacketBuffer::Free() {
    std::vector<std::uint8_t>().swap(m_owned);
    m_referred = nullptr;
    m_referredSize = 0;
}
