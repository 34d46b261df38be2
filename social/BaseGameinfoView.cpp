/*
 * Shows the players of a table and keeps their rows in step with the player registry. Game
 * messages arrive in WindowProc as WM_GAMEMSG, and OnGameMessage changes the registry first, then
 * the list control, which fills the client area. Person messages pass through AddListedPerson and
 * then MarkMe, because the own player can be found only once the registry knows him. A pick in the
 * list takes the opposite path: WindowProc copies the record, and OnPersonPicked writes an address
 * into the chat pane.
 */
#include "social/BaseGameinfoView.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/WindowDC.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "social/BaseChatView.h"
#include "window/MainFrame.h"
#include "window/MainView.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace {

constexpr PersonListColumn columns[] = {
    {"用户名", 0},   {"昵称", 1},   {"性别", 2},   {"会员", 3},
    {"游戏积分", 4}, {"胜局数", 5}, {"负局数", 6}, {"平局数", 7},
};

} // namespace

// The window goes here, while m_listImp still exists and messages sent during destruction still
// reach this class's handlers.
CBaseGameinfoView::~CBaseGameinfoView() {
    if (GetSafeHwnd() != 0) {
        DestroyWindow();
    }
}

// The window starts with an empty rectangle; the list gets its size from OnSize once the parent
// places the view.
BOOL CBaseGameinfoView::Create(CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent, id);
}

int CBaseGameinfoView::GetColumn(int index, PersonListColumn& column) {
    if (index < 0 || index >= static_cast<int>(std::size(columns))) {
        return -1;
    }
    column = columns[index];
    return column.id;
}

// Returning -1 makes window creation fail. The columns are cleared before they are added, so the
// list holds just those of the table above, in index order.
int CBaseGameinfoView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    if (CMainFrame* frame = FindMainFrame(this, m_pFrame)) {
        frame->AddReceiver(GetSafeHwnd());
    }
    m_listImp.LoadContextMenu(PersonMenuId);
    m_listImp.Create(this, this);
    m_listImp.SetSetting(5);
    m_listImp.ClearColumns();
    for (int index = 0; index < 8; ++index) {
        PersonListColumn column;
        if (GetColumn(index, column) >= 0) {
            m_listImp.AddColumn(column);
        }
    }
    m_listImp.Init();
    m_listImp.Refresh();
    return 0;
}

void CBaseGameinfoView::OnSize(UINT, int cx, int cy) {
    m_listImp.Move(0, 0, cx, cy);
}

// The background is left to OnPaint, which fills it with the pattern brush.
BOOL CBaseGameinfoView::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CBaseGameinfoView::OnPaint() {
    // Constructed before the early returns: it validates the update region, and without that
    // WM_PAINT would keep coming when the bitmap cannot be loaded.
    CPaintDC dc(this);
    CBitmap pattern;
    if (!pattern.LoadBitmap(InfoViewPatternBitmap)) {
        return;
    }
    CBrush brush;
    if (!brush.CreatePatternBrush(&pattern)) {
        return;
    }
    RECT client;
    GetClientRect(&client);
    dc.FillRect(&client, &brush);
}

LRESULT CBaseGameinfoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GAMEMSG) {
        OnGameMessage(reinterpret_cast<CMessageRev*>(wParam));
        return 0;
    }
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == PersonListControlId && header->code == PLN_PICKED) {
            const auto* pick = reinterpret_cast<const NMPERSONPICK*>(lParam);
            if (pick->record != nullptr) {
                PlayerRecord record;
                // OnPersonPicked works on a local copy, so it does not depend on the control's
                // record while it writes to the chat.
                std::memcpy(&record, pick->record, sizeof record);
                OnPersonPicked(&record);
            }
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Takes a registry record that already holds the new values; the old row is replaced, not edited
// in place.
void CBaseGameinfoView::UpdatePerson(const PlayerRecord* record) {
    m_listImp.RemovePerson(record);
    m_listImp.AddPerson(record);
}

void CBaseGameinfoView::AddListedPerson(const NetPersonRecord& person) {
    CSingletonGameParas::getPlayerManager()->AddOrUpdatePerson(person);
    // The control copies the row, so a record for the call alone is enough.
    PlayerRecord row;
    // Initialised first, so that a field the conversion does not set still has a defined value.
    InitPersonRecord(row);
    PlayerRecordFromNet(row, person);
    m_listImp.AddPerson(&row);
}

void CBaseGameinfoView::MarkMe() {
    if (const PlayerRecord* me = CSingletonGameParas::getPlayerManager()->GetMe()) {
        m_listImp.SetMe(me);
    }
}

// Takes over the message: each path past the null test ends at Release, so a case must leave with
// break, not return. A body that does not parse changes nothing.
void CBaseGameinfoView::OnGameMessage(CMessageRev* message) {
    if (message == nullptr) {
        return;
    }
    const std::span<const std::uint8_t> body = message->BodyBytes();
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    switch (message->Header().type) {
    case MSG_PERSON_LIST: {
        // A list must be a whole number of records; with a partial one at the end the entire
        // message is dropped, not just the tail.
        if (body.size() % WireSize<NetPersonRecord> != 0) {
            break;
        }
        for (std::size_t index = 0; index < PersonListCount(body.size()); ++index) {
            if (const auto person = ParseBodyAt<NetPersonRecord>(body, index)) {
                AddListedPerson(*person);
            }
        }
        MarkMe();
        break;
    }
    case MSG_PERSON_ENTER:
        if (const auto person = ParseBody<NetPersonRecord>(body)) {
            AddListedPerson(*person);
            MarkMe();
        }
        break;
    case MSG_USER_LEAVE:
        if (const auto leave = ParseBody<UserLeaveBody>(body)) {
            const auto id = static_cast<std::uint32_t>(leave->userId);
            // GetMe is tested first, so the id is compared only when the own player is known.
            // One's own leave empties the whole list; another person's leave removes one row.
            if (players->GetMe() != nullptr && id == players->GetMyId()) {
                GameState = 3;
                m_listImp.Clear();
            } else if (const PlayerRecord* person = players->FindById(id)) {
                // The row goes before the registry entry, because person points to the registry's
                // record and may not outlive RemoveWatcher.
                m_listImp.RemovePerson(person);
                players->RemoveWatcher(id);
            }
        }
        break;
    case MSG_SCORE:
        if (const auto score = ParseBody<ScoreRecord>(body)) {
            // The first index of values picks the count and the second the seat, so values[3][1]
            // is the wins of seat 1. Both records are updated before either row is rebuilt; an
            // empty seat is skipped.
            for (std::int16_t seat = 0; seat < 2; ++seat) {
                PlayerRecord* player = players->FindBySeat(seat);
                if (player == nullptr) {
                    continue;
                }
                player->gamescore = score->values[2][seat];
                player->winnum = score->values[3][seat];
                player->losenum = score->values[4][seat];
                player->equalnum = score->values[5][seat];
            }
            for (std::int16_t seat = 0; seat < 2; ++seat) {
                if (const PlayerRecord* player = players->FindBySeat(seat)) {
                    UpdatePerson(player);
                }
            }
        }
        break;
    default:
        break;
    }
    message->Release();
}

CVorChatImp* CBaseGameinfoView::FindChatPane() const {
    if (m_pChat != nullptr) {
        return m_pChat;
    }
    CWnd* parent = GetParent();
    // The cast yields nullptr when the child with that id is some other kind of window, and the
    // pick is then ignored.
    auto* view =
        parent != nullptr ? dynamic_cast<CBaseChatView*>(parent->GetDlgItem(ChatViewId)) : nullptr;
    return view != nullptr ? &view->GetChatImp() : nullptr;
}

void CBaseGameinfoView::OnPersonPicked(const PlayerRecord* record) {
    CVorChatImp* chat = FindChatPane();
    if (record == nullptr || chat == nullptr) {
        return;
    }
    // Nickname "Ann" with user name "ann01" gives "Ann[ann01],". The explicit lengths keep the
    // strings from relying on a terminator in the fields.
    const std::string address =
        std::string(record->nickname, BoundedLength(record->nickname)) + "[" +
        std::string(record->username, BoundedLength(record->username)) + "],";
    chat->InsertInputText(address.c_str());
}
