/*
 * Turns GBK text and raw display records into what a chat line shows, and keeps the lines, the
 * input with its caret, and the queue of user actions. Lines enter through Append, which numbers
 * them, and ClickLink finds them again by that number. Submit and ClickLink both put actions at
 * the back of one queue, and TakeAction removes them from the front, so they come out in the order
 * they happened.
 */
#include "platform/window/HostedChat.h"

#include "platform/base/Gbk.h"
#include "platform/base/WideText.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies the bytes because the record arrives as a bare address that need not be aligned for the
// type.
std::int16_t ReadInt16(const std::uint8_t* bytes) {
    std::int16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint32_t ReadUint32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

std::u16string ChatDisplayText(std::string_view gbk) {
    std::u16string text = Utf16FromGbk(gbk);
    // Each unit is replaced one for one, so link positions counted in UTF-16 units still fit the
    // text.
    for (char16_t& unit : text) {
        if (unit < 0x20 || unit == 0x7F) {
            unit = u' ';
        }
    }
    return text;
}

ChatLineStyle ChatStyleFromRecord(const void* record, bool colourIsRgb, bool aboutMe) {
    ChatLineStyle style;
    style.aboutMe = aboutMe;
    if (record == nullptr) {
        return style;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    const char* face = reinterpret_cast<const char*>(bytes + ChatFontLayout::Face);
    // Without a NUL, find returns the end of the field and the face is all 20 bytes.
    const std::size_t faceLength =
        static_cast<std::size_t>(std::find(face, face + ChatFontLayout::FaceBytes, '\0') - face);
    style.face = ChatDisplayText(std::string_view(face, faceLength));
    const int points = ReadInt16(bytes + ChatFontLayout::Size);
    style.points = points >= 1 && points <= 72 ? points : 9;
    const std::uint32_t colour = ReadUint32(bytes + ChatFontLayout::Colour) & 0x00FFFFFF;
    // Swaps the outer bytes: 0x00112233 becomes 0x00332211.
    style.rgb = colourIsRgb ? colour
                            : ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    style.bold = ReadInt16(bytes + ChatFontLayout::Styles) != 0;
    return style;
}

const ChatLine& ChatControlModel::Append(ChatLine line) {
    line.serial = m_nextSerial++;
    // The end is clamped first because the start is clamped against it: for 5 units of text, a
    // range of 8 to 9 becomes 5 to 5, which is empty.
    line.linkEnd = std::min(line.linkEnd, line.text.size());
    line.linkStart = std::min(line.linkStart, line.linkEnd);
    m_lines.push_back(std::move(line));
    while (m_lines.size() > MaximumLines) {
        m_lines.pop_front();
    }
    return m_lines.back();
}

const ChatLine* ChatControlModel::LineOf(std::uint64_t serial) const {
    if (m_lines.empty() || serial < m_lines.front().serial || serial > m_lines.back().serial) {
        return nullptr;
    }
    // Serials in the deque are consecutive, since lines join at the back and leave at the front;
    // with 5 at the front, serial 7 is at index 2.
    return &m_lines[static_cast<std::size_t>(serial - m_lines.front().serial)];
}

std::size_t ChatControlModel::InsertAtCaret(const std::string& gbk) {
    // The inner min keeps the unsigned subtraction from wrapping.
    const std::size_t room = MaximumInputBytes - std::min(MaximumInputBytes, m_input.size());
    const std::size_t kept = GbkWholeCharacterPrefix(gbk, room);
    m_input.insert(m_caret, gbk, 0, kept);
    m_caret += kept;
    return kept;
}

void ChatControlModel::SetInput(const std::string& gbk, std::size_t caret) {
    m_input = gbk.substr(0, GbkWholeCharacterPrefix(gbk, MaximumInputBytes));
    // Must follow the new input, against which the caret is clamped.
    SetCaret(caret);
}

void ChatControlModel::SetCaret(std::size_t caret) {
    m_caret = GbkWholeCharacterPrefix(m_input, std::min(caret, m_input.size()));
}

void ChatControlModel::Submit() {
    ChatAction action;
    action.kind = ChatAction::Kind::Submit;
    action.text = std::move(m_input);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    m_input.clear();
    m_caret = 0;
    m_actions.push_back(std::move(action));
}

bool ChatControlModel::ClickLink(std::uint64_t serial) {
    const ChatLine* line = LineOf(serial);
    if (line == nullptr || line->kind == ChatLine::Kind::Plain) {
        return false;
    }
    ChatAction action;
    action.kind = ChatAction::Kind::ClickLink;
    // A copy, so the action outlives the line's removal from the view.
    action.line = *line;
    m_actions.push_back(std::move(action));
    return true;
}

std::optional<ChatAction> ChatControlModel::TakeAction() {
    if (m_actions.empty()) {
        return std::nullopt;
    }
    ChatAction action = std::move(m_actions.front());
    m_actions.pop_front();
    return action;
}
