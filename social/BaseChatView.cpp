/*
 * Hosts the chat control and turns game messages into notices in it. On creation the view
 * registers its window with the main frame as a receiver. WindowProc is the entry for both
 * directions: game messages go to OnGameMessage, which picks a handler by type, while the
 * control's notifications become outgoing chat or a posted action choice. The handlers parse the
 * body, give up silently if it does not fit, and write through WriteNotice.
 */
#include "social/BaseChatView.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "window/MainFrame.h"

#include <cstring>
#include <span>
#include <string>

namespace {

constexpr std::uint32_t Black = 0;
// Only the lowest byte is set, which is red in the COLORREF layout.
constexpr std::uint32_t Red = 255;

// A name field of a record, read up to its NUL and never past the field.
template <std::size_t N> std::string NameOf(const char (&field)[N]) {
    return std::string(field, BoundedLength(field));
}

} // namespace

// A preset frame wins. Otherwise the result is nullptr when there is no view or its top-level
// window is not a CMainFrame, so callers must check it.
CMainFrame* FindMainFrame(CWnd* view, CMainFrame* preset) {
    if (preset != nullptr) {
        return preset;
    }
    return view != nullptr ? dynamic_cast<CMainFrame*>(view->GetTopLevelParent()) : nullptr;
}

// The window goes here, while the chat control member and this class's message handlers still
// exist; by the time the base destructor runs both are gone.
CBaseChatView::~CBaseChatView() {
    if (GetSafeHwnd() != 0) {
        DestroyWindow();
    }
}

// Created with an empty rectangle; the control gets its size from OnSize once the parent moves the
// view.
BOOL CBaseChatView::Create(CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent, id);
}

int CBaseChatView::OnCreate(LPCREATESTRUCT cs) {
    // The base class goes first, and -1 makes the window creation fail.
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    // A control that cannot be made has said so; the view lives on without it.
    m_chatImp.Create(this, this);
    m_chatImp.Init();
    if (CMainFrame* frame = FindMainFrame(this, m_pFrame)) {
        frame->AddReceiver(GetSafeHwnd());
    }
    return 0;
}

void CBaseChatView::OnSize(UINT, int cx, int cy) {
    m_chatImp.Move(0, 0, cx, cy);
}

// Nothing is erased because OnSize keeps the chat control over the whole client area.
BOOL CBaseChatView::OnEraseBkgnd(CDC*) {
    return FALSE;
}

LRESULT CBaseChatView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GAMEMSG) {
        OnGameMessage(reinterpret_cast<CMessageRev*>(wParam));
        return 0;
    }
    if (message == WM_NOTIFY && lParam != 0) {
        // Every WM_NOTIFY structure begins with NMHDR, so the header can be read before the id and
        // code tell which full structure follows.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == ChatControlId && header->code == CHN_SEND) {
            OnChatSend(*reinterpret_cast<const NMCHATSEND*>(lParam));
            return 0;
        }
        if (header->idFrom == ChatControlId && header->code == CHN_ACTIONLINK) {
            OnActionLink(*reinterpret_cast<const NMCHATACTIONLINK*>(lParam));
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CBaseChatView::OnChatSend(const NMCHATSEND& send) {
    ChatFontInfo font;
    // Defaults are set first and stay when the notification brings no font. A font record that is
    // given must hold at least sizeof font bytes, as that many are copied.
    InitChatFontInfo(font);
    if (send.fontRecord != nullptr) {
        std::memcpy(&font, send.fontRecord, sizeof font);
    }
    m_chatImp.SendChat(&font, send.unused, send.text);
}

// Posting lets the notification return before the target window acts. The value travels inside
// wParam, so nothing refers to the link structure afterwards.
void CBaseChatView::OnActionLink(const NMCHATACTIONLINK& link) {
    ::PostMessage(link.window, WM_ACTIONCHOSEN, static_cast<WPARAM>(link.value), 0);
}

// Takes over the message and releases it once at the end, for unknown types too. The body lies
// inside the message, so handlers must not keep the pointer, and a case that returned early would
// skip the release.
void CBaseChatView::OnGameMessage(CMessageRev* message) {
    if (message == nullptr) {
        return;
    }
    const std::int16_t type = message->Header().type;
    const std::span<const std::uint8_t> body = message->BodyBytes();
    const std::uint8_t* bytes = body.data();
    const std::size_t length = body.size();
    switch (type) {
    case MSG_CHAT:
        m_chatImp.OnGameMessage(type, static_cast<std::int32_t>(length), bytes);
        break;
    case MSG_USER_ENTER:
        OnUserEnter(bytes, length);
        break;
    case MSG_USER_OFFLINE:
        OnUserOffline(bytes, length);
        break;
    case MSG_USER_LEAVE:
        OnUserLeave(bytes, length);
        break;
    case MSG_ANTI_ADDICTION:
        OnAntiAddiction(bytes, length);
        break;
    case MSG_PERSON_ENTER:
        OnPersonEnter(bytes, length);
        break;
    default:
        break;
    }
    message->Release();
}

void CBaseChatView::WriteNotice(std::uint32_t colour, const std::string& text) {
    ChatFontInfo font;
    InitChatFontInfo(font);
    font.colour = colour;
    m_chatImp.AddUserLine(&font, text.c_str());
}

void CBaseChatView::OnUserEnter(const std::uint8_t* body, std::size_t length) {
    const auto status = ParseBody<UserStatusBody>({body, length});
    // Nothing is announced until the chat control knows the local player.
    if (!status || m_chatImp.GetMe() == nullptr) {
        return;
    }
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    const PlayerRecord* person = players->FindById(static_cast<std::uint32_t>(status->userId));
    if (person == nullptr) {
        return;
    }
    // A player other than the local one coming in clears the flag that OnUserOffline sets;
    // watchers leave it alone.
    if (person->id != players->GetMyId() && person->status == ROLE_PLAYER) {
        OpponentDisconnected = 0;
    }
    WriteNotice(Black, NameOf(person->username) + " 进来了!");
}

void CBaseChatView::OnUserOffline(const std::uint8_t* body, std::size_t length) {
    const auto status = ParseBody<UserStatusBody>({body, length});
    if (!status) {
        return;
    }
    const PlayerRecord* person = CSingletonGameParas::getPlayerManager()->FindById(
        static_cast<std::uint32_t>(status->userId));
    if (person == nullptr) {
        return;
    }
    // Only the loss of a player sets the flag; a watcher going offline just gets the notice.
    if (person->status == ROLE_PLAYER) {
        OpponentDisconnected = 1;
    }
    WriteNotice(Red, NameOf(person->username) + "断线了，请稍候……");
}

void CBaseChatView::OnUserLeave(const std::uint8_t* body, std::size_t length) {
    const auto leave = ParseBody<UserLeaveBody>({body, length});
    if (!leave) {
        return;
    }
    const PlayerRecord* person = CSingletonGameParas::getPlayerManager()->FindById(
        static_cast<std::uint32_t>(leave->userId));
    // The name comes from the player manager, so someone it no longer holds leaves without a
    // notice.
    if (person != nullptr) {
        WriteNotice(Black, NameOf(person->username) + " 离开了!");
    }
}

void CBaseChatView::OnAntiAddiction(const std::uint8_t* body, std::size_t length) {
    // Seat and notice; the four bytes after them are not read.
    const auto notice = ParseBody<SeatBody>({body, length});
    const PlayerRecord* me = m_chatImp.GetMe();
    // The notice counts only for a seated local player whose seat it names; watchers and other
    // seats ignore it.
    if (!notice || me == nullptr || me->watchno >= 0 || notice->seat != me->seatno) {
        return;
    }
    if (notice->value == 1) {
        WriteNotice(Red, "防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分减半！");
    } else if (notice->value == 2) {
        // Values other than 1 and 2 write nothing.
        WriteNotice(Red, "防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分为0！");
    }
}

void CBaseChatView::OnPersonEnter(const std::uint8_t* body, std::size_t length) {
    const auto person = ParseBody<NetPersonRecord>({body, length});
    const PlayerRecord* me = m_chatImp.GetMe();
    // The local player's own arrival is not announced.
    if (!person || me == nullptr || static_cast<std::uint32_t>(person->id) == me->id) {
        return;
    }
    // The name is taken from the message itself, so the player manager need not know the person
    // yet.
    WriteNotice(Black, NameOf(person->username) + " 进来了!");
}
