// The main view's magic-action side: the notices and links of received actions, the failure
// lines of refused sends, a link chosen again, and what the avatar windows, the magic actions
// and the picker ask of the view.

#include "window/MainView.h"

#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/Gbk.h"
#include "platform/base/WideText.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The length is passed explicitly, so the copy does not depend on a zero byte at the end of the
// nickname field.
std::string NicknameOf(const PlayerRecord& player) {
    return std::string(player.nickname, BoundedLength(player.nickname));
}

// The link offsets count UTF-16 units while the line is kept as GBK bytes: ten Chinese characters
// take 20 bytes but count as 10 here.
std::int16_t Utf16Length(const std::string& gbk) {
    return static_cast<std::int16_t>(Utf16FromGbk(gbk).size());
}

// There is no success text: a code without its own case, 0 included, gets the general failure
// line.
const char* ActionResultLine(std::int32_t resultCode) {
    switch (resultCode) {
    case 1:
        return "魔法动作发送失败，可能您不是会员或者泡点不够！";
    case 3:
        return "发送频率太高,魔法动作发送失败！";
    case 4:
        return "发送频率太高,超出本局上限！";
    case 7:
        return "本游戏不支持魔法动作！";
    default:
        return "魔法动作发送失败！";
    }
}

} // namespace

// The action is handed to the shows first; the chat line is an extra that is dropped when the
// action has no known name or there is no chat view to write to.
void CMainView::OnActionMessage(const ActionRequest& request) {
    if (!m_pShows) {
        return;
    }
    m_pShows->OnActionRequest(request);
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    const PlayerRecord* sender = players->FindById(static_cast<std::uint32_t>(request.senderId));
    const PlayerRecord* receiver =
        players->FindById(static_cast<std::uint32_t>(request.receiverId));
    std::string notice;
    // The sender is tested first because the other three notices begin with his name. A receiver
    // id that finds no player reads as sent to everyone, and equal ids as an action without a
    // target.
    if (sender == nullptr) {
        notice = "您收到一个魔法动作！";
    } else if (receiver == nullptr) {
        notice = NicknameOf(*sender) + "向大家发送了一个魔法动作";
    } else if (sender->id == receiver->id) {
        notice = NicknameOf(*sender) + "发送了一个魔法动作";
    } else {
        notice = NicknameOf(*sender) + "向" + NicknameOf(*receiver) + "发送了一个魔法动作";
    }
    const std::string* name = m_pShows->FindActionName(request.category, request.actionId);
    if (name == nullptr) {
        return;
    }
    const MainViewPaneMakers& makers = PaneMakers();
    CBaseChatView* chat = GetChatView();
    if (chat == nullptr || !makers.addActionLink) {
        return;
    }
    // The link runs from the blank after the notice to the blank before the closing mark.
    const std::string line = notice + " (" + *name + ") ！";
    // Zeroing the record supplies the terminator: at most size - 1 bytes are copied below, and the
    // cut never splits a two-byte character.
    ChatActionLink link{};
    link.kind = 1;
    link.window = static_cast<std::int32_t>(GetSafeHwnd());
    const std::size_t kept = GbkWholeCharacterPrefix(line, sizeof link.text - 1);
    std::memcpy(link.text, line.data(), kept);
    link.linkStart = Utf16Length(notice);
    // The 4 covers the blank and bracket on each side of the name. With a notice of 10 characters
    // and a name of 2, the link runs from 10 up to but not including 16, where the closing mark
    // stands.
    link.linkEnd = static_cast<std::int16_t>(link.linkStart + 4 + Utf16Length(*name));
    // The link outlives this call, so it carries the address of the shows' queued copy and not of
    // the parameter, which is gone once the message is handled.
    link.request = const_cast<ActionRequest*>(
        m_pShows->FindQueuedRequest(request.serial, request.category, request.actionId));
    makers.addActionLink(chat, link);
}

void CMainView::OnActionResult(std::int32_t resultCode) {
    ChatFontInfo font;
    InitChatFontInfo(font);
    font.colour = 255;
    font.styles[0] = 1;
    font.styles[1] = 1;
    AddChatLine(font, ActionResultLine(resultCode));
}

void CMainView::OnActionChosen(const ActionRequest* request) {
    if (request == nullptr) {
        return;
    }
    // The pointer came back through a posted message: it is read only when it is one of the
    // queued copies.
    DebugTrace("action chosen again: %p\n", static_cast<const void*>(request));
    if (m_pShows) {
        m_pShows->PlayChosen(request);
    }
}

CRect CMainView::GetSeatShowRect(std::uint32_t personId) {
    const CSkinManager* skin = GetSkin();
    const auto id = static_cast<std::int32_t>(personId);
    if (id == m_bottomPlayerInfo.m_nUserId) {
        return CRect(skin->m_bottom.show);
    }
    if (id == m_leftPlayerInfo.m_nUserId) {
        return CRect(skin->m_left.show);
    }
    if (id == m_rightPlayerInfo.m_nUserId) {
        return CRect(skin->m_right.show);
    }
    return CRect(skin->m_top.show);
}

CRect CMainView::GetActionShowRect(std::uint32_t personId) {
    const CRect seat = GetSeatShowRect(personId);
    const CSize picture = m_pShows ? m_pShows->AvatarPictureSize() : CSize(0, 0);
    const int width = std::max(seat.Width(), static_cast<int>(picture.cx));
    const int height = std::max(seat.Height(), static_cast<int>(picture.cy));
    const int cx = (seat.left + seat.right) / 2;
    const int cy = (seat.top + seat.bottom) / 2;
    // The right and bottom edges are derived from the left and top so that halving loses no pixel.
    // A seat from 0 to 100 and a picture 140 wide give -20 to 120, which the next test moves to 0
    // to 140.
    CRect show(cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height);
    if (show.left < 0) {
        show.left = 0;
        show.right = width;
    }
    if (show.top < 0) {
        show.top = 0;
        show.bottom = height;
    }
    const int windowHeight = GetSkin()->m_szWindow.cy;
    // This test comes last, so for a picture taller than the window the bottom edge wins and the
    // top goes negative. In a window 600 high, 520 to 620 becomes 500 to 600.
    if (show.bottom > windowHeight) {
        show.bottom = windowHeight;
        show.top = windowHeight - height;
    }
    return show;
}

void CMainView::ShowActionBoardAt(int x, int y, std::uint32_t targetId) {
    if (!m_pShows) {
        return;
    }
    int width = 0;
    int height = 0;
    m_pShows->GetBoardSize(width, height);
    // A top label without a player holds user id 0, so a target of 0 must be ruled out before the
    // ids are compared.
    const bool below =
        targetId != 0 && static_cast<std::int32_t>(targetId) == m_topPlayerInfo.m_nUserId;
    m_pShows->ShowActionBoard(
        below ? CRect(x, y, x + width, y + height) : CRect(x, y - height, x + width, y), targetId);
}

void CMainView::SendMagicAction(const ActionRequest* request) {
    // The flag is set when MSG_SEQUENCES arrives; local mode does not wait for that message.
    if (request == nullptr || (LocalMode != 1 && m_bMagicEnabled == 0)) {
        return;
    }
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_ACTION;
    header.length = static_cast<std::int32_t>(WireSize<ActionRequest>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, request);
}
