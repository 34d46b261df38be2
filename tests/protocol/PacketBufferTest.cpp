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

} // namespace
