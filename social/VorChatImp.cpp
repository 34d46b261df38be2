/*
 * Carries chat between the wire format and the chat control. A received body goes through
 * OnGameMessage, which parses it, rebuilds the font record and hands both to AddLine; a typed line
 * goes through SendChat, which puts the speaker's name in front, packs it and gives it to the
 * communication layer. The methods that touch the window fetch it through GetChatControl at the
 * moment of use, so they do nothing before a successful Create.
 */
#include "social/VorChatImp.h"

#include "model/PlayerManager.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/ui/MessageBox.h"
#include "protocol/ChatMessage.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

CVorChatImp::CVorChatImp() = default;

CVorChatImp::~CVorChatImp() = default;

BOOL CVorChatImp::Create(CWnd* parent, CWnd* owner) {
    m_pParentWnd = parent;
    m_pOwnerWnd = owner;
    if (CreateControl(parent) == 0) {
        AfxMessageBox("创建聊天错误");
        return FALSE;
    }
    return TRUE;
}

int CVorChatImp::CreateControl(CWnd* parent) {
    // The old control goes before the parent is checked, so a call with nullptr also removes it.
    m_pChat.reset();
    if (parent == nullptr) {
        return 0;
    }
    auto chat = std::make_unique<CChatCtrl>();
    if (!chat->Create(WS_VISIBLE, RECT{0, 0, 0, 0}, parent, ChatControlId)) {
        return 0;
    }
    chat->SetInitial(1);
    // Stored only once the window exists; after a failed Create the local object is destroyed and
    // m_pChat stays empty.
    m_pChat = std::move(chat);
    return 1;
}

CChatCtrl* CVorChatImp::GetChatControl() const {
    return m_pChat && m_pChat->GetSafeHwnd() != 0 ? m_pChat.get() : nullptr;
}

void CVorChatImp::Move(int x, int y, int width, int height) {
    if (CChatCtrl* chat = GetChatControl()) {
        chat->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
    }
}

PlayerRecord* CVorChatImp::GetMe() {
    // Looked up afresh on every call, so the pane holds no pointer to a record between calls.
    return CSingletonGameParas::getPlayerManager()->GetMe();
}

BOOL CVorChatImp::OnGameMessage(std::int16_t type, std::int32_t length, const std::uint8_t* body) {
    // The sign must be tested before the cast below: a length of -1 would turn into a huge span
    // size.
    if (type != MSG_CHAT || body == nullptr || length <= 0) {
        return FALSE;
    }
    const auto parsed =
        ParseChatMessage(std::span<const std::uint8_t>(body, static_cast<std::size_t>(length)));
    if (!parsed) {
        return FALSE;
    }
    ChatFontInfo font;
    InitChatFontInfo(font);
    CopyTextField(font.face, parsed->body.face);
    font.senderId = parsed->body.senderId;
    font.colour = static_cast<std::uint32_t>(parsed->body.colour);
    font.size = parsed->body.size;
    std::memcpy(font.styles, parsed->body.styles, sizeof font.styles);
    AddLine(&font, parsed->text.c_str());
    return TRUE;
}

void CVorChatImp::SendChat(const ChatFontInfo* font, LPARAM, const char* text) {
    char typed[ChatTextMaxBytes] = {};
    // The limit of one byte less than the buffer leaves the last byte for the terminating zero.
    CopyBounded(typed, sizeof typed, text, sizeof typed - 1);
    CCommunicationLayer* layer = CCommunicationLayer::Instance();
    if (!layer->CanSend() || font == nullptr) {
        return;
    }
    const PlayerRecord* me = GetMe();
    if (me == nullptr) {
        return;
    }
    char nickname[sizeof me->nickname] = {};
    char username[sizeof me->username] = {};
    CopyTextField(nickname, me->nickname);
    CopyTextField(username, me->username);
    std::string speaker;
    // A watchno of -1 gives "nick(user)说"; any other value gives "nick(user[旁观])说", which marks
    // the speaker as an onlooker.
    if (me->watchno == -1) {
        speaker = std::string(nickname) + "(" + username + ")说";
    } else {
        speaker = std::string(nickname) + "(" + username + "[旁观])说";
    }

    ChatMessageBody body;
    CopyTextField(body.face, font->face, sizeof body.face - 1);
    body.colour = static_cast<std::int32_t>(font->colour);
    body.size = font->size;
    std::memcpy(body.styles, font->styles, sizeof body.styles);
    body.seatno = me->seatno;
    body.watchno = me->watchno;
    body.senderId = static_cast<std::int32_t>(me->id);

    // The cut is by bytes: a two-byte character at the limit may lose its second half, as the
    // server expects at most this many text bytes.
    std::string line = speaker + "：" + typed;
    // The limit counts the speaker and the colon too: if they take 30 bytes, only ChatTextMaxBytes
    // - 30 bytes of the typed text are kept.
    if (line.size() > ChatTextMaxBytes) {
        line.resize(ChatTextMaxBytes);
    }
    body.textLength = static_cast<std::int16_t>(line.size());

    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_CHAT;
    // Has to follow the cut, so that the header, textLength and the packed text agree on the size.
    header.length = body.textLength + static_cast<std::int32_t>(ChatBodyOverhead);
    const std::vector<std::uint8_t> block = PackChatMessage(body, line);
    layer->SendChatMessage(&header, block.data());
}

void CVorChatImp::AddLine(const ChatFontInfo* font, const char* text) {
    if (CChatCtrl* chat = GetChatControl()) {
        chat->AddLine(font, 0, text);
    }
}

void CVorChatImp::AddUserLine(const ChatFontInfo* font, const char* text) {
    CChatCtrl* chat = GetChatControl();
    if (chat == nullptr || font == nullptr) {
        return;
    }
    const PlayerRecord* me = GetMe();
    // Without the user's own record the line is still shown, just not highlighted.
    const int aboutMe =
        me != nullptr && static_cast<std::uint32_t>(font->aboutId) == me->id ? 1 : 0;
    chat->AddLine(font, aboutMe, text);
}

void CVorChatImp::AddLinkLine(ChatFontInfo* font, const char* linkText, const char* text) {
    if (font == nullptr) {
        return;
    }
    const std::uint32_t colour = font->colour;
    // Green and the top byte stay, the outer two change places: 0x00112233 becomes 0x00332211. The
    // caller's record is changed even when there is no control, and handing in the same record
    // again would swap it back.
    font->colour = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
    if (CChatCtrl* chat = GetChatControl()) {
        chat->AddLinkLine(font, linkText, text);
    }
}

void CVorChatImp::InsertInputText(const char* text) {
    if (CChatCtrl* chat = GetChatControl()) {
        chat->InsertInputText(text);
    }
}

void CVorChatImp::AddActionLinkLine(const ChatActionLink* link) {
    if (CChatCtrl* chat = GetChatControl()) {
        chat->AddActionLinkLine(link, 0);
    }
}
