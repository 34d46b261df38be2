#pragma once
// The chat message (MSG_CHAT 3021, and its early form 3009): a 48-byte record, the text bytes
// (GBK) and one NUL, so the body is text length + 49 bytes.
//
// Wire layout of the record (numbers big-endian):
//   0 int32 sender id | 4 int16 seat | 6 int16 watch number | 8 char[20] face | 28 int32 colour
//   | 32 int16 size | 34 int16 style[5] | 44 int16 text length | 46 reserved(2)
// The face travels as it is, up to its first NUL, with zeros after it.

#include "protocol/RecordWire.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ChatMessageBody {
    static constexpr std::size_t FaceSize = 20;
    static constexpr std::size_t StyleCount = 5;
    std::int32_t senderId = 0;
    std::int16_t seatno = 0;
    std::int16_t watchno = 0;
    char face[FaceSize] = {}; // always terminated
    std::int32_t colour = 0;
    std::int16_t size = 0;
    std::int16_t styles[StyleCount] = {};
    std::int16_t textLength = 0;
    bool operator==(const ChatMessageBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<ChatMessageBody> = 48;
// A received face is read up to its first NUL, at most 19 bytes, and terminated.
void ReadFromWire(std::span<const std::uint8_t, 48> in, ChatMessageBody& record);
void WriteToWire(const ChatMessageBody& record, std::span<std::uint8_t, 48> out);

// The most text bytes one chat message carries.
inline constexpr std::size_t ChatTextMaxBytes = 400;
// What follows the record: the text and its NUL.
inline constexpr std::size_t ChatBodyOverhead = 49;

// The body to send: the record in network order with its text length set to the text's (cut to
// ChatTextMaxBytes bytes, a cut that may split a two-byte character), the text and a NUL.
std::vector<std::uint8_t> PackChatMessage(const ChatMessageBody& body, std::string_view text);

struct ParsedChatMessage {
    ChatMessageBody body;
    std::string text; // GBK, without NUL
};
// A received chat body: nullopt when it is shorter than the record and its NUL (49 bytes). The
// text runs from byte 48 to its first NUL, and never into the body's last byte, which stands for
// the terminator even when it is not one; the text length field is not used. The body is read,
// never written.
std::optional<ParsedChatMessage> ParseChatMessage(std::span<const std::uint8_t> body);

// The in-desk chat message as the pane assembles it: the record, the text and its length.
class CVorChatMessage_InDesk {
public:
    virtual ~CVorChatMessage_InDesk() = default;
    // The body's length: text length + 49.
    virtual std::int32_t GetSize() const { return m_nTextLength + 49; }
    virtual void Reserved(int) {}

    ChatMessageBody m_body;
    std::string m_strText;
    std::int32_t m_nTextLength = 0;
};
