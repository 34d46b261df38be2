/*
 * Runs the main window: its shape, its view, the way out to the socket and the rules for leaving.
 * Creation makes the socket control and the view and registers the frame as host, so that outgoing
 * messages pass through SendFrame. Size and outline come from the skin through OnGetMinMaxInfo,
 * OnNcCalcSize and OnSize. A close request goes through ApplyLeaveRules unless m_bAllowClose is
 * set, which EndGame does before it posts WM_CLOSE.
 */
#include "window/MainFrame.h"

#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageTypes.h"
#include "window/GameCloseDialog.h"

#include <cstdlib>

namespace {

constexpr const char* opponentOffLineQuestion = "对方断线了，您确定不再等待一会了么？";
constexpr const char* gameCaption = "zezi-Lanvik游戏";

// The caption and the top border above the client area.
int CaptionHeight() {
    return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYBORDER) +
           GetSystemMetrics(SM_CYCAPTION);
}

} // namespace

// The host is unregistered first, so that no send is routed to a frame being taken apart; the
// socket control goes before its host window.
CMainFrame::~CMainFrame() {
    CCommunicationLayer::SetHost(nullptr);
    m_pSocket.reset();
    if (m_wndView.GetSafeHwnd() != 0) {
        m_wndView.DestroyWindow();
    }
    if (m_wndSocketHost.GetSafeHwnd() != 0) {
        m_wndSocketHost.DestroyWindow();
    }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~FWS_ADDTOTITLE;
    if (ShowOnTop != 0) {
        cs.dwExStyle |= WS_EX_TOPMOST;
    }
    if (!CFrameWnd::PreCreateWindow(cs)) {
        return FALSE;
    }
    // Cleared after the base call, so that these styles are gone even if the base adds them.
    cs.style &= ~WS_BORDER;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    CreateSocketControl();
    return TRUE;
}

void CMainFrame::CreateSocketControl() {
    // The host window of the hall's socket control, made in every mode; the control itself and
    // its connection belong to the connection code. Sends go out through this frame.
    const RECT empty{0, 0, 0, 0};
    m_wndSocketHost.Create(nullptr, socketControlName, WS_CHILD | WS_VISIBLE, empty, this,
                           socketControlId);
    // Resetting first destroys the old control before the new one is made; assignment alone would
    // let both exist for a moment.
    m_pSocket.reset();
    m_pSocket = ::CreateSocketControl(*this);
    CCommunicationLayer::SetHost(this);
}

bool CMainFrame::SendFrame(std::span<const std::uint8_t> frame) {
    if (!m_pSocket) {
        return false;
    }
    // The size is passed as 16 bits, so a frame may hold at most 32767 bytes. True means handed to
    // the control, not delivered.
    m_pSocket->Send(frame.data(), static_cast<std::int16_t>(frame.size()));
    return true;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) {
        return -1;
    }
    const RECT empty{0, 0, 0, 0};
    m_wndView.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                     empty, this, mainViewId);
    SetMenu(nullptr);
    return 0;
}

// The requested show state is ignored: maximizing makes Windows use the size and position given by
// OnGetMinMaxInfo.
void CMainFrame::ActivateFrame(int) {
    CFrameWnd::ActivateFrame(SW_SHOWMAXIMIZED);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    const CSkinManager* skin = GetSkin();
    const LONG width = skin->m_szWindow.cx - 1;
    const LONG height = skin->m_szWindow.cy + CaptionHeight();
    info->ptMaxSize = POINT{width, height};
    // The caption is pushed above the screen's top edge. With a skin of 1024 by 768 and a caption
    // height of 27, the window is 1023 by 795, starts at y = -27 and ends at 768. The equal
    // minimum and maximum track sizes keep the user from resizing it.
    info->ptMaxPosition = POINT{0, -CaptionHeight()};
    info->ptMinTrackSize = POINT{width, height};
    info->ptMaxTrackSize = POINT{width, height};
    CFrameWnd::OnGetMinMaxInfo(info);
}

void CMainFrame::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    CFrameWnd::OnNcCalcSize(calcValidRects, params);
    if (!calcValidRects || params == nullptr) {
        return;
    }
    // The side and bottom borders become client area, unless the client would then reach past
    // the screen's right edge on a window that starts left of the screen.
    RECT& client = params->rgrc[0];
    const LONG right = client.right;
    client.left -= GetSystemMetrics(SM_CYFRAME);
    client.right += GetSystemMetrics(SM_CYFRAME);
    client.bottom += GetSystemMetrics(SM_CXFRAME);
    // With 4-pixel borders on a screen 1024 wide, a client of 0 to 1024 grows to -4 to 1028, meets
    // both conditions and goes back to 0 to 1024.
    if (client.right > GetSystemMetrics(SM_CXSCREEN) && client.left < 0) {
        client.left = 0;
        client.right = right;
        client.bottom -= GetSystemMetrics(SM_CXFRAME);
    }
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    if (m_wndView.GetSafeHwnd() != 0) {
        m_wndView.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER);
    }
    RECT frameRect, viewRect;
    GetWindowRect(&frameRect);
    m_wndView.GetWindowRect(&viewRect);
    const int above = std::abs(frameRect.top - viewRect.top);
    // Only the client area is left: caption and borders are cut away.
    const CSkinManager* skin = GetSkin();
    // Region coordinates count from the window's corner, not the client's: a frame top at -27 with
    // the view at 0 gives above = 27, and the region runs from 27 to cy + 27. Windows owns the
    // region after this call, so it must not be deleted here.
    SetWindowRgn(
        CreateRoundRectRgn(0, above, cx, cy + above, skin->m_szCorner.cx, skin->m_szCorner.cy),
        TRUE);
}

// The base is not called, since default processing would redraw the caption for the new active
// state.
BOOL CMainFrame::OnNcActivate(BOOL) {
    return FALSE;
}

BOOL CMainFrame::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CMainFrame::EndGame() {
    // The flag must be set before the message is handled, or OnClose would apply the leave rules
    // again. Posting lets the caller, such as the leave dialog, finish first.
    m_bAllowClose = 1;
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != 0) {
        main->PostMessage(WM_CLOSE);
    }
}

void CMainFrame::OnClose() {
    if (m_bAllowClose != 0) {
        CFrameWnd::OnClose();
        return;
    }
    ApplyLeaveRules(LeaveDialogMode::Modal, LeaveEnding::CloseWindow);
}

void CMainFrame::ApplyLeaveRules(LeaveDialogMode mode, LeaveEnding ending) {
    // A watcher leaves before anything else is asked: he has no opponent to wait for and no
    // round of his own to give up.
    if (PlayerRole == ROLE_WATCHER) {
        SendUserLeave();
        EndLeave(ending);
        return;
    }
    if (OpponentDisconnected != 0) {
        if (MessageBox(m_hWnd, opponentOffLineQuestion, gameCaption,
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
            return;
        }
        SendLeave(0);
        EndLeave(ending);
        return;
    }
    if (GameState == 2 && Reconnecting == 0 && LocalMode != 1) {
        // The leave dialog decides what follows; the window stays open behind it.
        if (mode == LeaveDialogMode::Modal) {
            CGameCloseDialog dialog;
            dialog.SetRequestMode(true);
            dialog.DoModal();
        } else {
            // The dialog belongs to its window from here on.
            auto* dialog = new CGameCloseDialog();
            dialog->SetRequestMode(true);
            dialog->ShowModeless();
        }
        // The ending argument plays no part here: a forced leave chosen in the dialog ends the
        // table through EndGame, and after cancel the game simply goes on.
        return;
    }
    SendLeave(0);
    EndLeave(ending);
}

void CMainFrame::SendLeave(std::int16_t value) {
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    // Without an own record nothing is sent, but the caller still goes on to EndLeave.
    if (players->GetMe() == nullptr) {
        return;
    }
    UserStatusBody body;
    body.userId = static_cast<std::int32_t>(players->GetMyId());
    body.first = players->GetMySeat();
    body.second = value;
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_LEAVE;
    header.length = static_cast<std::int32_t>(WireSize<UserStatusBody>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &body);
}

void CMainFrame::SendUserLeave() {
    const PlayerRecord* me = CSingletonGameParas::getPlayerManager()->GetMe();
    if (me == nullptr) {
        return;
    }
    UserLeaveBody body;
    body.userId = static_cast<std::int32_t>(me->id);
    body.seatno = me->seatno;
    body.watchno = me->watchno;
    body.zero = 0;
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_USER_LEAVE;
    header.length = static_cast<std::int32_t>(WireSize<UserLeaveBody>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &body);
}

void CMainFrame::EndLeave(LeaveEnding ending) {
    if (ending == LeaveEnding::EndGame) {
        EndGame();
    } else {
        // The window is destroyed at once, where EndGame only posts a close, so callers do nothing
        // more after EndLeave.
        DestroyWindow();
    }
}
