// The main view's input and message side: the title buttons, the window drag, the title
// commands, the turn time-outs and the game messages.

#include "window/MainView.h"

#include "app/BitmapDrawing.h"
#include "app/HostSettings.h"
#include "app/SkinManager.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerTimeControl.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/ShellExecute.h"
#include "platform/window/Application.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "window/MainFrame.h"

namespace {

// The title bitmaps are strips of frames as wide as the button: normal, hover, pressed.
constexpr int normalFrame = 0;
constexpr int hoverFrame = 1;
constexpr int pressedFrame = 2;

// The hall's main window, found by its title alone.
constexpr const char* hallWindowTitle = "Lanvik游戏世界";

// The right and bottom edges are outside, so adjoining buttons never both claim a point, and a
// rectangle still all zero contains nothing.
bool Contains(const RECT& rect, CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// The source is picked by the button's own width: for a button 40 wide, frame 2 is read from x =
// 80 to 120. A missing bitmap or an empty rectangle draws nothing.
void DrawButton(CDC* dc, const RECT& rect, HBITMAP bitmap, int frame) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (bitmap == nullptr || width <= 0 || height <= 0) {
        return;
    }
    DrawBitmapInRect(dc, rect, bitmap, RECT{frame * width, 0, (frame + 1) * width, height},
                     nullptr);
}

// The non-client and system command messages sent to the frame carry screen coordinates, while the
// mouse handlers receive client ones.
LPARAM ScreenPointParam(const CWnd& window, CPoint point) {
    POINT screen{point.x, point.y};
    window.ClientToScreen(&screen);
    return MAKELPARAM(screen.x, screen.y);
}

} // namespace

// The close and minimise frames are chosen by the caller; the other four buttons are tested here
// against the two points, where pressed wins over hover. A null point means that no button is in
// that state.
void CMainView::DrawTitleButtons(CDC* dc, int closeFrame, int minimiseFrame, const CPoint* hover,
                                 const CPoint* pressed) {
    CSkinManager* skin = GetSkin();
    DrawButton(dc, m_rcClose, skin->m_hClose, closeFrame);
    DrawButton(dc, m_rcMinimize, skin->m_hMinimize, minimiseFrame);
    const std::pair<const RECT*, HBITMAP> buttons[] = {{&m_rcHall, skin->m_hHallButton},
                                                       {&m_rcSet, skin->m_hSetButton},
                                                       {&m_rcHelp, skin->m_hHelpButton},
                                                       {&m_rcExit, skin->m_hExitButton}};
    for (const auto& [rect, bitmap] : buttons) {
        int frame = normalFrame;
        if (pressed != nullptr && Contains(*rect, *pressed)) {
            frame = pressedFrame;
        } else if (hover != nullptr && Contains(*rect, *hover)) {
            frame = hoverFrame;
        }
        DrawButton(dc, *rect, bitmap, frame);
    }
}

void CMainView::DrawActionButton(CDC* dc, bool hover) {
    if (!m_imgAction.IsLoaded()) {
        return;
    }
    const int width = m_rcAction.right - m_rcAction.left;
    const int height = m_rcAction.bottom - m_rcAction.top;
    // The hover picture lies one button width to the right of the normal one in the same image.
    const int left = hover ? width : 0;
    m_imgAction.Draw(dc, m_rcAction, RECT{left, 0, left + width, height});
}

// Each move redraws all the buttons straight to the window, without a paint message. This also
// puts a button back to its normal frame once the mouse has moved from it to another part of the
// view.
void CMainView::OnMouseMove(UINT flags, CPoint point) {
    CClientDC dc(this);
    DrawTitleButtons(&dc, Contains(m_rcClose, point) ? hoverFrame : normalFrame,
                     Contains(m_rcMinimize, point) ? hoverFrame : normalFrame, &point, nullptr);
    DrawActionButton(&dc, Contains(m_rcAction, point));
    CWnd::OnMouseMove(flags, point);
}

void CMainView::OnLButtonDown(UINT flags, CPoint point) {
    {
        // The inner block gives the device context back before the caption message is sent below,
        // since that send can last for the whole drag.
        CClientDC dc(this);
        CSkinManager* skin = GetSkin();
        if (Contains(m_rcClose, point)) {
            DrawButton(&dc, m_rcClose, skin->m_hClose, pressedFrame);
        } else {
            DrawTitleButtons(&dc, normalFrame,
                             Contains(m_rcMinimize, point) ? pressedFrame : normalFrame, nullptr,
                             &point);
        }
    }
    bool onButton = false;
    // The action button counts as well, although it is not a title button; otherwise pressing it
    // would start a window drag.
    for (const RECT* rect :
         {&m_rcClose, &m_rcMinimize, &m_rcHall, &m_rcSet, &m_rcHelp, &m_rcExit, &m_rcAction}) {
        onButton = onButton || Contains(*rect, point);
    }
    if (!onButton) {
        if (CWnd* frame = GetParent()) {
            // Telling the frame that its caption was pressed lets the system's own window move do
            // the dragging, so this view needs no mouse capture or position tracking.
            frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, ScreenPointParam(*this, point));
        }
    }
    CWnd::OnLButtonDown(flags, point);
}

void CMainView::OnLButtonUp(UINT flags, CPoint point) {
    CMainFrame* frame = Frame();
    // The buttons act only while the view's frame is the application's main window; otherwise the
    // release gets just the default handling.
    if (frame == nullptr || AfxGetMainWnd() != frame) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    const LPARAM screen = ScreenPointParam(*this, point);
    if (Contains(m_rcClose, point)) {
        // The send completes before it returns and closing may destroy this view, so the handler
        // returns at once and touches no member afterwards.
        frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, screen);
        return;
    }
    if (Contains(m_rcMinimize, point)) {
        frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, screen);
        return;
    }
    if (Contains(m_rcAction, point) && m_pShows) {
        // Above the button, its right edge on the button's.
        CRect button(m_rcAction);
        // The picker is placed in screen coordinates. With the button's right edge at 740 and its
        // top at 500, a board of 200 by 150 covers 540 to 740 across and 350 to 500 down. The
        // target 0 means that no person is aimed at yet.
        ClientToScreen(&button);
        int width = 0;
        int height = 0;
        m_pShows->GetBoardSize(width, height);
        m_pShows->ShowActionBoard(
            CRect(button.right - width, button.top - height, button.right, button.top), 0);
    }
    const std::pair<const RECT*, int> commands[] = {{&m_rcHall, TitleHall},
                                                    {&m_rcSet, TitleOptions},
                                                    {&m_rcHelp, TitleHelp},
                                                    {&m_rcExit, TitleLeave}};
    for (const auto& [rect, command] : commands) {
        if (Contains(*rect, point)) {
            DoTitleCommand(command);
            break;
        }
    }
    // A title command may have ended the frame's window, so its handle is checked before the
    // release is passed on.
    if (IsWindow(frame->GetSafeHwnd())) {
        frame->PostMessage(WM_NCLBUTTONUP, HTCAPTION, screen);
    }
}

void CMainView::OnLButtonDblClk(UINT flags, CPoint point) {
    if (CWnd* frame = GetParent()) {
        frame->PostMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPointParam(*this, point));
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CMainView::DoTitleCommand(int command) {
    switch (command) {
    case TitleHall:
        if (CWnd* hall = CWnd::FindWindow(nullptr, hallWindowTitle)) {
            hall->ShowWindow(SW_SHOWMAXIMIZED);
            hall->SetForegroundWindow();
        }
        break;
    case TitleLeave:
        if (CMainFrame* frame = Frame()) {
            frame->ApplyLeaveRules(CMainFrame::LeaveDialogMode::Modeless,
                                   CMainFrame::LeaveEnding::EndGame);
        }
        break;
    case TitleHelp:
        // The address reaches the desktop's browser as one argument; an empty one, or one that
        // would read as an option, opens nothing.
        ShellExecute(0, "open", "IExplore.exe", HelpUrl, nullptr, SW_SHOWNORMAL);
        break;
    default:
        // The options dialog opens here.
        break;
    }
}

// Nothing is changed in the model here: the time-out is only sent as a move record.
void CMainView::CheckTurnTimeout() {
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    CPlayerTimeControl* clock = CPlayerTimeControl::Instance();
    if (GameState != 2 || PlayerRole == ROLE_WATCHER ||
        players->GetTurnSeat() != players->GetMySeat() || !clock->IsOverLimit()) {
        return;
    }
    // Without this the next tick would find the same turn still over the limit and count it again.
    // MSG_MOVE and MSG_PLAY_START start the timers anew.
    KillTimer(clockTimerId);
    ++m_nTimeouts;
    MoveRecord record;
    record.seat = players->GetMyViewSeat();
    // Neither outcome moves a piece, so both squares stay 0 and the code alone tells what
    // happened.
    record.from = 0;
    record.to = 0;
    record.round = CSingletonGameParas::getDiagram()->GetRound();
    // The first and second time-outs forfeit the turn and report the elapsed time; the third takes
    // the army out, reports time 0 and starts the count afresh.
    if (m_nTimeouts >= 3) {
        m_nTimeouts = 0;
        record.code = MOVE_ARMY_OUT;
        record.result = ARMY_OUT_THIRD_TIMEOUT;
        record.time = 0;
    } else {
        record.code = MOVE_FORFEIT;
        record.result = 0;
        record.time = clock->m_nElapsed;
    }
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_MOVE;
    header.length = static_cast<std::int32_t>(WireSize<MoveRecord>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &record);
}

LRESULT CMainView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer travels in wParam, and OnGameMessage takes over the duty to release it. Both
    // private messages end here and do not reach the base class.
    if (message == WM_GAMEMSG) {
        OnGameMessage(reinterpret_cast<CMessageRev*>(wParam));
        return 0;
    }
    if (message == WM_ACTIONCHOSEN) {
        OnActionChosen(reinterpret_cast<const ActionRequest*>(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The mover is a seat number and can be compared with a label's colour because the two are equal.
// The user's own move never raises the window.
void CMainView::RaiseForMove(std::int32_t mover) {
    if (mover == m_bottomPlayerInfo.m_nColor) {
        return;
    }
    // With four seats only the move just before the user's calls him; with two, every move of
    // the other player does.
    if (SeatCount == 4 && mover != m_rightPlayerInfo.m_nColor) {
        return;
    }
    CWnd* main = AfxGetMainWnd();
    // A window already in front is left alone, so its size and state do not change while the user
    // is playing.
    if (main == nullptr || main->GetSafeHwnd() == 0 || CWnd::GetForegroundWindow() == main) {
        return;
    }
    // Bringing a minimised window to the foreground does not restore it, so it is shown first.
    if (main->IsIconic()) {
        main->ShowWindow(SW_SHOWMAXIMIZED);
    }
    main->SetForegroundWindow();
}

void CMainView::OnGameMessage(CMessageRev* message) {
    if (message == nullptr) {
        return;
    }
    const MessageHeader header = message->Header();
    // The body is a view into the message and is valid only until the release at the end. Every
    // case must therefore leave by break: a return would skip the release.
    const std::span<const std::uint8_t> body = message->BodyBytes();
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    // A body too short for its record drops the message (still released below).
    switch (header.type) {
    case MSG_NEW_ROUND:
        KillTimer(clockTimerId);
        break;
    case MSG_DEPLOY_START:
        if (const auto start = ParseBody<DeployStartBody>(body)) {
            KillTimer(clockTimerId);
            CPlayerTimeControl::Instance()->Reset();
            // The ready flags and the time-out count belong to one round. Two time-outs in the
            // last round and one in this must not add up to the three that take the army out.
            ResetSeatStates();
            players->SetPlayingSeat(start->firstSeat);
            players->SetTurnSeat(start->firstSeat);
            Invalidate();
        }
        break;
    case MSG_LAYOUT:
        if (const auto layout = ParseBody<LayoutRecord>(body)) {
            for (PlayerInfo* label :
                 {&m_bottomPlayerInfo, &m_topPlayerInfo, &m_leftPlayerInfo, &m_rightPlayerInfo}) {
                // A label without a player (id 0) never takes a layout.
                if (label->m_nUserId != 0 && label->m_nUserId == layout->userId) {
                    label->m_bReady = 1;
                    // This leaves only the loop over the labels; the repaint below runs whether or
                    // not a label matched.
                    break;
                }
            }
            Invalidate();
        }
        break;
    case MSG_PLAY_START:
        if (const auto seat = ParseBody<SeatBody>(body)) {
            // The elapsed count and the turn seat are set before the timers restart, so the first
            // tick checks the new turn and not the time left over from the one before.
            CPlayerTimeControl::Instance()->m_nElapsed = 0;
            players->SetPlayingSeat(seat->seat);
            players->SetTurnSeat(seat->seat);
            RestartTimers();
            Invalidate();
        }
        break;
    case MSG_MOVE:
        if (const auto move = ParseBody<MoveRecord>(body)) {
            CPlayerTimeControl::Instance()->m_nElapsed = 0;
            RaiseForMove(move->seat);
            // A move changes only the marker and clock areas of this view, so they alone are
            // repainted; the start messages repaint the whole view.
            InvalidateMarkersAndClocks();
            RestartTimers();
        }
        break;
    case MSG_SEQUENCES:
        // From here on SendMagicAction also sends outside local mode.
        m_bMagicEnabled = 1;
        break;
    case MSG_PERSON_LIST:
        // Until the user himself is known, the list changes nothing here and the clock keeps
        // running.
        if (players->GetMe() != nullptr) {
            Invalidate();
            KillTimer(clockTimerId);
        }
        break;
    case MSG_ACTION:
        if (const auto request = ParseBody<ActionRequest>(body)) {
            OnActionMessage(*request);
        }
        break;
    case MSG_ACTION_RESULT:
        if (const auto result = ParseBody<ActionSendResult>(body)) {
            OnActionResult(result->resultCode);
        }
        break;
    case MSG_AVATAR_DATA:
    case MSG_AVATAR_DATA_2:
        // The records are counted on the body as received, however long it is.
        if (m_pShows) {
            m_pShows->OnAvatarData(body);
        }
        break;
    default:
        break;
    }
    message->Release();
}
