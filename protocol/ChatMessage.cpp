/*
 * Packs and parses chat bodies: a 48-byte header followed by the text. Packing derives the
 * header's text length from the text; parsing leaves that field unused and bounds the text by the
 * body's size and the first zero byte.
 */
#include "protocol/ChatMessage.h"

#include "platform/base/Gbk.h"
#include "protocol/WireBytes.h"

#include <algorithm>
#include <cstring>

void ReadFromWire(std::span<const std::uint8_t, 48> in, ChatMessageBody& record) {
    record.senderId = GetInt32(in, 0);
    record.seatno = GetInt16(in, 4);
    record.watchno = GetInt16(in, 6);
    GetTextField(in, 8, record.face, ChatMessageBody::FaceSize);
    record.colour = GetInt32(in, 28);
    record.size = GetInt16(in, 32);
    for (std::size_t i = 0; i < ChatMessageBody::StyleCount; ++i)
        record.styles[i] = GetInt16(in, 34 + 2 * i);
    record.textLength = GetInt16(in, 44);
}

void WriteToWire(const ChatMessageBody& record, std::span<std::uint8_t, 48> out) {
    PutInt32(out, 0, record.senderId);
    PutInt16(out, 4, record.seatno);
    PutInt16(out, 6, record.watchno);
    char face[ChatMessageBody::FaceSize] = {};
    // At most FaceSize - 1 bytes go into a cleared buffer, so the face name is sent with a zero at
    // its end.
    CopyTextField(face, record.face, ChatMessageBody::FaceSize - 1);
    PutTextField(out, 8, face, ChatMessageBody::FaceSize);
    PutInt32(out, 28, record.colour);
    PutInt16(out, 32, record.size);
    for (std::size_t i = 0; i < ChatMessageBody::StyleCount; ++i)
        PutInt16(out, 34 + 2 * i, record.styles[i]);
    PutInt16(out, 44, record.textLength);
    out[46] = 0;
    out[47] = 0;
}

std::vector<std::uint8_t> PackChatMessage(const ChatMessageBody& body, std::string_view text) {
    const std::size_t length = std::min(text.size(), ChatTextMaxBytes);
    // A copy, so the caller's body stays as it is and its own textLength is overridden.
    ChatMessageBody sent = body;
    sent.textLength = static_cast<std::int16_t>(length);
    std::vector<std::uint8_t> block(length + ChatBodyOverhead, 0);
    WriteToWire(sent, std::span<std::uint8_t, 48>(block.data(), 48));
    std::memcpy(block.data() + WireSize<ChatMessageBody>, text.data(), length);
    return block;
}

std::optional<ParsedChatMessage> ParseChatMessage(std::span<const std::uint8_t> body) {
    // Checked first because the sizes are unsigned: the subtraction below would wrap on a shorter
    // body. Exactly ChatBodyOverhead bytes pass and give an empty text.
    if (body.size() < ChatBodyOverhead)
        return std::nullopt;
    ParsedChatMessage parsed;
    ReadFromWire(body.first<48>(), parsed.body);
    const auto text = body.subspan(WireSize<ChatMessageBody>, body.size() - ChatBodyOverhead);
    // Without a zero byte the whole text area is taken.
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    parsed.text.assign(text.begin(), end);
    return parsed;
}
