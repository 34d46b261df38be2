#pragma once
// PacketBuffer: the holder of one byte block used to assemble frames.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class BufferCopy { Refer, Copy };

// A block either owned by the holder or, after Assign with BufferCopy::Refer, the caller's block
// referred to without ownership (the caller keeps it alive while the holder uses it). Each Assign
// replaces the previous block; the holder frees an owned block once, on Free, on the next Assign
// or when destroyed. The sources of an Assign may lie in the holder's current block (the whole of
// it or a part): they are read before that block is freed, and a Refer to bytes of the owned
// block makes a copy, since the block it would refer to is about to go.
class PacketBuffer {
public:
    PacketBuffer() = default;
    PacketBuffer(const PacketBuffer&) = delete;
    PacketBuffer& operator=(const PacketBuffer&) = delete;

    void Assign(const void* data, std::size_t size, BufferCopy copy);
    // A new owned block a | b. The parts are always copied: a joined block cannot refer to two.
    void Assign2(const void* a, const void* b, std::size_t sizeA, std::size_t sizeB);
    // A new owned, zero-filled block a | b | c; a part given as nullptr stays zero.
    void Assign3(const void* a, const void* b, const void* c, std::size_t sizeA, std::size_t sizeB,
                 std::size_t sizeC);
    void Free();

    const std::uint8_t* Data() const { return m_referred ? m_referred : m_owned.data(); }
    std::size_t Size() const { return m_referred ? m_referredSize : m_owned.size(); }

private:
    bool OwnsBytesAt(const void* data) const;

    std::vector<std::uint8_t> m_owned;
    const std::uint8_t* m_referred = nullptr;
    std::size_t m_referredSize = 0;
};
