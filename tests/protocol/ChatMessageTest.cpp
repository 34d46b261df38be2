#include "protocol/ChatMessage.h"

#include "platform/base/Gbk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ChatMessage, PackedBodyIsBigEndianWithItsTextAndNul) {
    ChatMessageBody body;
    body.senderId = 0x01020304;
    body.seatno = 2;
    body.watchno = -1;
    // The face's bytes after its first NUL go out as zeros.
    std::memcpy(body.face, "Arial\0junk\0\0\0\0\0\0\0\0\0", 20);
    body.colour = 0x00A0B0C0;
    body.size = 9;
    for (int i = 0; i < 5; ++i)
        body.styles[i] = static_cast<std::int16_t>(0x0100 + i);
    body.textLength = 999; // the text's own length is sent
    const Bytes packed = PackChatMessage(body, "hi");
    const Bytes expected = {1, 2, 3, 4,    0,    2,    0xFF, 0xFF, 'A', 'r', 'i', 'a', 'l',
                            0, 0, 0, 0,    0,    0,    0,    0,    0,   0,   0,   0,   0,
                            0, 0, 0, 0xA0, 0xB0, 0xC0, 0,    9,    1,   0,   1,   1,   1,
                            2, 1, 3, 1,    4,    0,    2,    0,    0,   'h', 'i', 0};
    EXPECT_EQ(packed, expected);
}

TEST(ChatMessage, PackCutsTheTextToFourHundredBytes) {
    ChatMessageBody body;
    std::memset(body.face, 'F', sizeof body.face); // a face without NUL keeps 19 bytes
    const std::string text(401, 'x');
    const Bytes packed = PackChatMessage(body, text);
    ASSERT_EQ(packed.size(), 449u);
    EXPECT_EQ(packed[44], 1);
    EXPECT_EQ(packed[45], 0x90);
    EXPECT_EQ(packed[8 + 18], 'F');
    EXPECT_EQ(packed[8 + 19], 0);
    EXPECT_EQ(packed.back(), 0);
}

TEST(ChatMessage, ParsedBodiesAreBoundedAndNeverWritten) {
    ChatMessageBody body;
    body.senderId = 77;
    body.colour = 255;
    body.size = 11;
    CopyTextField(body.face, "黑体");
    Bytes packed = PackChatMessage(body, "hello");
    // The text ends at the first NUL; the length field is not used.
    packed[44] = 0x7F;
    const auto parsed = ParseChatMessage(packed);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->text, "hello");
    EXPECT_EQ(parsed->body.senderId, 77);
    EXPECT_EQ(parsed->body.colour, 255);
    EXPECT_EQ(parsed->body.size, 11);
    EXPECT_STREQ(parsed->body.face, "黑体");

    // No NUL anywhere: the text stops before the body's last byte, the face at 19 bytes; the
    // received bytes stay as they were.
    Bytes raw(60, 'z');
    const Bytes before = raw;
    const auto unterminated = ParseChatMessage(raw);
    ASSERT_TRUE(unterminated.has_value());
    EXPECT_EQ(unterminated->text, std::string(11, 'z'));
    EXPECT_EQ(std::strlen(unterminated->body.face), 19u);
    EXPECT_EQ(raw, before);

    for (const std::size_t length : {0u, 1u, 47u, 48u})
        EXPECT_FALSE(ParseChatMessage(Bytes(length, 0)).has_value()) << length;
    const auto empty = ParseChatMessage(Bytes(49, 0));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->text.empty());
}

TEST(ChatMessage, InDeskMessageSizeCountsRecordTextAndNul) {
    CVorChatMessage_InDesk message;
    message.m_nTextLength = 12;
    EXPECT_EQ(message.GetSize(), 61);
}

} // namespace
