#include "protocol/PacketBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Contents(const PacketBuffer& buffer) {
    return std::vector<std::uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

TEST(PacketBuffer, CopyOwnsReferDoesNot) {
    std::uint8_t source[3] = {1, 2, 3};
    PacketBuffer copied;
    copied.Assign(source, 3, BufferCopy::Copy);
    PacketBuffer referred;
    referred.Assign(source, 3, BufferCopy::Refer);
    source[0] = 9;
    EXPECT_EQ(Contents(copied), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(referred.Data(), source);
    EXPECT_EQ(Contents(referred), (std::vector<std::uint8_t>{9, 2, 3}));
}

TEST(PacketBuffer, JoinsPartsInOrder) {
    const std::uint8_t a[2] = {1, 2}, b[1] = {3}, c[2] = {4, 5};
    PacketBuffer buffer;
    buffer.Assign2(a, b, 2, 1);
    EXPECT_EQ(Contents(buffer), (std::vector<std::uint8_t>{1, 2, 3}));
    buffer.Assign3(a, b, c, 2, 1, 2);
    EXPECT_EQ(Contents(buffer), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // A missing part leaves its room zero.
    buffer.Assign3(a, nullptr, c, 2, 3, 2);
    EXPECT_EQ(Contents(buffer), (std::vector<std::uint8_t>{1, 2, 0, 0, 0, 4, 5}));
    buffer.Free();
    EXPECT_EQ(buffer.Size(), 0u);
}

// A holder given parts of its own block: the new block is made from them before the old one is
// freed, and a reference into the owned block turns into a copy. Under the address sanitizer a
// read of the freed block fails here at once.
TEST(PacketBuffer, AssignsFromItsOwnBlock) {
    using Bytes = std::vector<std::uint8_t>;
    const struct Case {
        const char* name;
        void (*assign)(PacketBuffer& buffer);
        Bytes expected;
    } cases[] = {
        {"the whole block, copied",
         [](PacketBuffer& b) { b.Assign(b.Data(), b.Size(), BufferCopy::Copy); },
         {1, 2, 3, 4, 5, 6}},
        {"a middle part, copied",
         [](PacketBuffer& b) { b.Assign(b.Data() + 2, 3, BufferCopy::Copy); },
         {3, 4, 5}},
        {"a part, referred to",
         [](PacketBuffer& b) { b.Assign(b.Data() + 4, 2, BufferCopy::Refer); },
         {5, 6}},
        {"two parts joined",
         [](PacketBuffer& b) { b.Assign2(b.Data() + 3, b.Data(), 3, 2); },
         {4, 5, 6, 1, 2}},
        {"three parts, one missing",
         [](PacketBuffer& b) { b.Assign3(b.Data() + 5, nullptr, b.Data(), 1, 2, 6); },
         {6, 0, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes start = {1, 2, 3, 4, 5, 6};
        PacketBuffer buffer;
        buffer.Assign(start.data(), start.size(), BufferCopy::Copy);
        c.assign(buffer);
        EXPECT_EQ(Contents(buffer), c.expected);
    }

    // A holder that refers to the caller's block may refer to a part of that block again.
    const std::uint8_t outside[4] = {7, 8, 9, 10};
    PacketBuffer referring;
    referring.Assign(outside, 4, BufferCopy::Refer);
    referring.Assign(referring.Data() + 1, 2, BufferCopy::Refer);
    EXPECT_EQ(referring.Data(), outside + 1);
    EXPECT_EQ(Contents(referring), (Bytes{8, 9}));
}

} // namespace
