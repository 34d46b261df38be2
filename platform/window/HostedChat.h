#pragma once
// The hosted chat control (HostedKind::Chat): a read-only view of lines above a one-line input.
// Everything the control shows and keeps lives in ChatControlModel, which the Qt widget and the
// headless double both hold, so both backends answer alike; a backend only draws the model and
// turns the user's actions into the model's calls.
//
// Lines are literal text: nothing in them is taken as markup or turned into a link by itself;
// control characters (CR, LF, tabs, ...) show as a blank and broken GBK as U+FFFD. A line has one
// face, size and colour for its whole text, bold or not. The view keeps the last
// ChatControlModel::MaximumLines lines. The input holds at most MaximumInputBytes GBK bytes,
// never half a character.
//
// The user's actions (Enter in the input, a click on a link) are queued in the model and each is
// reported with ReportHostedNotification(HostedChatAction); the Win32 side takes them in order
// with TakeAction.

#include "platform/window/HostedControl.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// The display record of a line, 44 bytes in host order, passed by address and read at these
// offsets (the game's record is checked against them): int32 sender id, int32 about id,
// char[20] face, uint32 colour, int16 size in points, five int16 style words.
namespace ChatFontLayout {
inline constexpr std::size_t SenderId = 0;
inline constexpr std::size_t AboutId = 4;
inline constexpr std::size_t Face = 8;
inline constexpr std::size_t FaceBytes = 20;
inline constexpr std::size_t Colour = 28;
inline constexpr std::size_t Size = 32;
inline constexpr std::size_t Styles = 34;
inline constexpr std::size_t StyleCount = 5;
inline constexpr std::size_t RecordBytes = 44;
} // namespace ChatFontLayout

// The action-link record, passed by address and read at these offsets: byte kind, int32 window
// handle at 4, char[512] text at 16 (read up to its first NUL, never past the field), int16 link
// start and end at 528 and 530 (UTF-16 units of the decoded text), a pointer-sized value at 532
// that the control hands back unchanged.
namespace ChatActionLinkLayout {
inline constexpr std::size_t Kind = 0;
inline constexpr std::size_t Window = 4;
inline constexpr std::size_t Text = 16;
inline constexpr std::size_t TextBytes = 512;
inline constexpr std::size_t LinkStart = 528;
inline constexpr std::size_t LinkEnd = 530;
inline constexpr std::size_t Value = 532;
inline constexpr std::size_t RecordBytes = Value + sizeof(std::uintptr_t);
} // namespace ChatActionLinkLayout

// How one line is drawn.
struct ChatLineStyle {
    std::u16string face;   // empty for the default face
    int points = 9;        // 1..72
    std::uint32_t rgb = 0; // 0x00RRGGBB
    bool bold = false;
    bool aboutMe = false; // highlighted: the line concerns the user
    bool operator==(const ChatLineStyle&) const = default;
};

struct ChatLine {
    enum class Kind { Plain, Link, ActionLink };
    Kind kind = Kind::Plain;
    std::u16string text;
    ChatLineStyle style;
    // The part of the text that is a link: all of a link line, the given range of an action link;
    // empty for a plain line. UTF-16 units, linkStart <= linkEnd <= text.size().
    std::size_t linkStart = 0;
    std::size_t linkEnd = 0;
    std::string linkTarget;   // a link line's address, UTF-8
    HWND window = 0;          // an action link's window
    std::uintptr_t value = 0; // an action link's value
    // Counts every line ever appended to the control, so a click names its line even after
    // older lines have gone.
    std::uint64_t serial = 0;
};

// Line text for display: GBK decoded (broken sequences as U+FFFD), control characters as blanks.
std::u16string ChatDisplayText(std::string_view gbk);
// The style of a display record (ChatFontLayout). The colour is 0x00BBGGRR, or 0x00RRGGBB for a
// link line; a non-zero first style word is bold; the face is read up to its first NUL within its
// 20 bytes; a size outside 1..72 points shows as 9.
ChatLineStyle ChatStyleFromRecord(const void* record, bool colourIsRgb, bool aboutMe);

// A user's action, queued by the model.
struct ChatAction {
    enum class Kind { Submit, ClickLink };
    Kind kind = Kind::Submit;
    std::string text; // Submit: the input's text, GBK
    ChatLine line;    // ClickLink: the line whose link was clicked
};

// The notification code that tells the Win32 side an action is waiting.
inline constexpr int HostedChatAction = 2;

class ChatControlModel {
public:
    static constexpr std::size_t MaximumLines = 1000;
    static constexpr std::size_t MaximumInputBytes = 399;

    // Appends a line (its serial is set here); the oldest line goes beyond MaximumLines.
    const ChatLine& Append(ChatLine line);
    const std::deque<ChatLine>& Lines() const { return m_lines; }
    // The shown line of that serial; nullptr once it has gone.
    const ChatLine* LineOf(std::uint64_t serial) const;

    // The input, GBK, and the caret in bytes (never inside a character).
    const std::string& Input() const { return m_input; }
    std::size_t Caret() const { return m_caret; }
    // Inserts at the caret as much of the text as fits (whole characters) and moves the caret
    // after it; returns the bytes inserted.
    std::size_t InsertAtCaret(const std::string& gbk);
    // Replaces the input as the user edited it (what does not fit is cut at the end) and puts the
    // caret (a byte offset, moved back to a character boundary) within it.
    void SetInput(const std::string& gbk, std::size_t caret);
    void SetCaret(std::size_t caret);

    // The user pressed Enter: queues Submit with the input and clears it.
    void Submit();
    // The user clicked the link of the line of that serial: queues ClickLink; false when the
    // line has gone or has no link.
    bool ClickLink(std::uint64_t serial);
    std::optional<ChatAction> TakeAction();

private:
    std::deque<ChatLine> m_lines;
    std::uint64_t m_nextSerial = 1;
    std::string m_input;
    std::size_t m_caret = 0;
    std::deque<ChatAction> m_actions;
};

class IHostedChat : public IHostedControl {
public:
    // Each changes the model as its operation says and shows the change.
    virtual void AppendLine(ChatLine line) = 0;
    virtual void InsertInputText(const std::string& gbk) = 0;
    virtual const ChatControlModel& Model() const = 0;
    virtual std::optional<ChatAction> TakeAction() = 0;
};
