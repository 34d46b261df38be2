/*
 * Wraps a hosted chat view as a window and translates between the caller's raw records and the
 * view's lines. Creating the window creates the hosted control and gives it a callback. The Add
 * methods read a record, build a ChatLine and append it, or do nothing when no hosted chat exists.
 * In the other direction the callback leads to OnHostedAction, which takes one action and either
 * notifies the parent with WM_NOTIFY or opens a web address on the desktop.
 */
#include "platform/ui/ChatCtrl.h"

#include "platform/base/Gbk.h"
#include "platform/ui/DesktopOpener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

// A null pointer counts as empty text, so callers need not test for it.
std::string TextOf(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// The record the send event carries: the control's defaults.
std::array<std::uint8_t, ChatFontLayout::RecordBytes> DefaultFontRecord() {
    // Starts all zero, so unset fields are 0 and the face, copied without its terminator, is still
    // followed by a zero byte.
    std::array<std::uint8_t, ChatFontLayout::RecordBytes> record{};
    // The face "宋体" in GBK.
    const char face[] = "\xcb\xce\xcc\xe5";
    std::memcpy(record.data() + ChatFontLayout::Face, face, std::strlen(face));
    const std::int16_t points = 9;
    std::memcpy(record.data() + ChatFontLayout::Size, &points, sizeof points);
    return record;
}

} // namespace

bool IsOpenableChatAddress(const std::string& address) {
    std::string lower(address.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool web = lower.starts_with("http://") || lower.starts_with("https://");
    // Refuses blanks, control characters and DEL anywhere in the address; bytes from 0x80 up are
    // accepted.
    const bool clean = std::none_of(address.begin(), address.end(),
                                    [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    return web && clean;
}

BOOL CChatCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("VorChatCtrl", "", style | WS_CHILD, rect, parent, id);
}

// Gives nullptr when there is no hosted control or it is of another kind, which is why the callers
// test the result.
IHostedChat* CChatCtrl::Hosted() const {
    return dynamic_cast<IHostedChat*>(GetHostedControl());
}

void CChatCtrl::AddLine(const void* fontRecord, int aboutMe, const char* text) {
    IHostedChat* chat = Hosted();
    if (chat == nullptr) {
        return;
    }
    ChatLine line;
    line.text = ChatDisplayText(TextOf(text));
    // Only the value 1 highlights; any other non-zero value does not.
    line.style = ChatStyleFromRecord(fontRecord, false, aboutMe == 1);
    chat->AppendLine(std::move(line));
}

void CChatCtrl::AddLinkLine(const void* fontRecord, const char* linkText, const char* text) {
    IHostedChat* chat = Hosted();
    if (chat == nullptr) {
        return;
    }
    ChatLine line;
    line.kind = ChatLine::Kind::Link;
    line.text = ChatDisplayText(TextOf(text));
    line.style = ChatStyleFromRecord(fontRecord, true, false);
    // Taken after the conversion, so the link spans the text as shown and not the bytes passed in.
    line.linkEnd = line.text.size();
    line.linkTarget = TextOf(linkText);
    chat->AppendLine(std::move(line));
}

void CChatCtrl::InsertInputText(const char* text) {
    if (IHostedChat* chat = Hosted()) {
        chat->InsertInputText(TextOf(text));
    }
}

void CChatCtrl::AddActionLinkLine(const void* actionLink, int) {
    IHostedChat* chat = Hosted();
    if (chat == nullptr || actionLink == nullptr) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(actionLink);
    const char* text = reinterpret_cast<const char*>(bytes + ChatActionLinkLayout::Text);
    // The search stops at the end of the field, so a text that fills it needs no terminator.
    const std::size_t length = static_cast<std::size_t>(
        std::find(text, text + ChatActionLinkLayout::TextBytes, '\0') - text);
    std::int32_t window = 0;
    std::int16_t start = 0;
    std::int16_t end = 0;
    // Copied rather than read through a cast pointer, because the record's address may not be
    // aligned for these types.
    std::memcpy(&window, bytes + ChatActionLinkLayout::Window, sizeof window);
    std::memcpy(&start, bytes + ChatActionLinkLayout::LinkStart, sizeof start);
    std::memcpy(&end, bytes + ChatActionLinkLayout::LinkEnd, sizeof end);
    ChatLine line;
    line.kind = ChatLine::Kind::ActionLink;
    line.text = ChatDisplayText(std::string_view(text, length));
    // A negative offset becomes 0 instead of turning into a huge unsigned value.
    line.linkStart = static_cast<std::size_t>(std::max<std::int16_t>(start, 0));
    line.linkEnd = static_cast<std::size_t>(std::max<std::int16_t>(end, 0));
    line.window = static_cast<HWND>(window);
    std::memcpy(&line.value, bytes + ChatActionLinkLayout::Value, sizeof line.value);
    chat->AppendLine(std::move(line));
}

void CChatCtrl::OnHostedAction() {
    IHostedChat* chat = Hosted();
    if (chat == nullptr) {
        return;
    }
    // Takes the action out of the view; with none waiting there is nothing to report.
    const std::optional<ChatAction> action = chat->TakeAction();
    if (!action) {
        return;
    }
    CWnd* parent = GetParent();
    if (action->kind == ChatAction::Kind::Submit) {
        // The record and the text live in this function, so the pointers in the notification hold
        // only until SendMessage returns. A parent that wants to keep them must copy.
        const auto record = DefaultFontRecord();
        NMCHATSEND send;
        send.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), CHN_SEND};
        send.fontRecord = record.data();
        send.text = action->text.c_str();
        if (parent != nullptr) {
            parent->SendMessage(WM_NOTIFY, send.hdr.idFrom, reinterpret_cast<LPARAM>(&send));
        }
        return;
    }
    const ChatLine& line = action->line;
    if (line.kind == ChatLine::Kind::Link) {
        // The parent is not told of a click on a plain link, whether or not it opens.
        if (IsOpenableChatAddress(line.linkTarget)) {
            OpenWithDesktop(line.linkTarget.c_str());
        }
        return;
    }
    NMCHATACTIONLINK link;
    link.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), CHN_ACTIONLINK};
    link.value = line.value;
    link.window = line.window;
    if (parent != nullptr) {
        parent->SendMessage(WM_NOTIFY, link.hdr.idFrom, reinterpret_cast<LPARAM>(&link));
    }
}

LRESULT CChatCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The callback captures this object, so the hosted control must not call it after the
        // object is gone.
        if (CreateHostedControl(HostedKind::Chat, [this](int code) {
                if (code == HostedChatAction) {
                    OnHostedAction();
                }
            }) == nullptr) {
            // Answering WM_CREATE with -1 makes the window's creation fail.
            return -1;
        }
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        SetFocus();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
