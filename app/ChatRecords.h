#pragma once
// The records handed to the chat control with every line: the display record of a line and the
// action-link record of a received magic action. The control reads both by address at the
// offsets its layer declares, so their layouts bind byte for byte (checked below).

#include "platform/window/HostedChat.h"
#include "platform/window/Messages.h"

#include <cstddef>
#include <cstdint>

struct ChatFontInfo {
    std::int32_t senderId; // 0 for the program's own lines
    std::int32_t aboutId;  // the person the line concerns, 0 for nobody
    char face[20];         // NUL-padded
    std::uint32_t colour;  // 0x00BBGGRR
    std::int16_t size;     // points
    std::int16_t styles[5];
};
static_assert(sizeof(ChatFontInfo) == ChatFontLayout::RecordBytes);
static_assert(offsetof(ChatFontInfo, senderId) == ChatFontLayout::SenderId);
static_assert(offsetof(ChatFontInfo, aboutId) == ChatFontLayout::AboutId);
static_assert(offsetof(ChatFontInfo, face) == ChatFontLayout::Face &&
              sizeof(ChatFontInfo::face) == ChatFontLayout::FaceBytes);
static_assert(offsetof(ChatFontInfo, colour) == ChatFontLayout::Colour);
static_assert(offsetof(ChatFontInfo, size) == ChatFontLayout::Size);
static_assert(offsetof(ChatFontInfo, styles) == ChatFontLayout::Styles);

// Sender and about id 0, face "宋体", colour 0, size 9, every style word 0.
void InitChatFontInfo(ChatFontInfo& info);

// Asks the main view to play a magic action again; wParam the action-link record's request.
inline constexpr UINT WM_ACTIONCHOSEN = WM_USER + 1078;

// The action-link record: the line's text with the range of its link and what a click hands
// back. The value sits right after the two link bounds, so the record is packed to 4 bytes.
#pragma pack(push, 4)
struct ChatActionLink {
    std::uint8_t kind; // 1
    std::uint8_t reserved1[3];
    std::int32_t window; // the window told of a click
    std::uint8_t reserved8[8];
    char text[512];         // zero-terminated
    std::int16_t linkStart; // UTF-16 units of the text
    std::int16_t linkEnd;
    void* request; // handed back unchanged on a click
};
#pragma pack(pop)
static_assert(offsetof(ChatActionLink, kind) == ChatActionLinkLayout::Kind);
static_assert(offsetof(ChatActionLink, window) == ChatActionLinkLayout::Window);
static_assert(offsetof(ChatActionLink, text) == ChatActionLinkLayout::Text &&
              sizeof(ChatActionLink::text) == ChatActionLinkLayout::TextBytes);
static_assert(offsetof(ChatActionLink, linkStart) == ChatActionLinkLayout::LinkStart);
static_assert(offsetof(ChatActionLink, linkEnd) == ChatActionLinkLayout::LinkEnd);
static_assert(offsetof(ChatActionLink, request) == ChatActionLinkLayout::Value);
static_assert(sizeof(ChatActionLink) == ChatActionLinkLayout::RecordBytes);
