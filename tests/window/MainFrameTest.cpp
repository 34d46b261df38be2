/*
 * Exercises the frame window: how it hands game messages to registered receivers, its geometry and
 * styles, and which close requests go through. The first test drives a bare frame; the others use
 * a shared fixture that supplies the harness, scripted message boxes and a host that records what
 * is sent. They seat the players, call OpenWindow, and in the close tests set state words such as
 * PlayerRole and GameState just before triggering the close. Results are read after the harness
 * has pumped its queue. Tests that open several windows in a loop drop the frame and the player
 * manager between passes.
 */
#include "GameMessageWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/MessageLoop.h"
#include "protocol/MessageTypes.h"
#include "window/MainFrame.h"

#include <gtest/gtest.h>

TEST(MainFrame, BroadcastsToItsReceiversInRegistrationOrder) {
    HeadlessWindowHarness harness;
    std::vector<SeenMessage> seen;
    // All three windows write to one log, so the order of its entries is the delivery order across
    // windows.
    GameMessageWindow view(&seen), buttons(&seen), board(&seen);
    ASSERT_TRUE(view.Open() && buttons.Open() && board.Open());
    CMainFrame frame;
    frame.AddReceiver(view.GetSafeHwnd());
    frame.AddReceiver(buttons.GetSafeHwnd());
    frame.AddReceiver(board.GetSafeHwnd());
    ASSERT_EQ(frame.Receivers().size(), 3u);

    MessageHeader header{};
    header.type = MSG_MOVE;
    header.length = 4;
    const std::uint8_t body[4] = {1, 2, 3, 4};
    frame.DispatchToReceivers(header, body);
    EXPECT_TRUE(seen.empty()); // posted, not sent
    harness.PumpUntilIdle();
    // Asserted, not just expected, because the checks below index the log and a lost delivery
    // would read past its end.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].window, view.GetSafeHwnd());
    EXPECT_EQ(seen[1].window, buttons.GetSafeHwnd());
    EXPECT_EQ(seen[2].window, board.GetSafeHwnd());
    EXPECT_EQ(seen[2].message, seen[0].message); // one shared message
    EXPECT_EQ(seen[1].body, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

#include "MainWindowFixture.h"

#include "window/ArmyBoardImp.h"
#include "window/ButtonBoardImp.h"
#include "window/GameCloseDialog.h"

namespace {

// Comes to 27 pixels. The maximised frame sits that far above the screen, which puts the top of
// its client area at y 0.
constexpr int captionHeight = 4 + 1 + 22; // frame, border and caption above the client area

TEST_F(MainWindowTest, FrameIsMaximisedWithOnlyItsClientAreaLeft) {
    SeatFour();
    OpenWindow();
    const CSkinManager& skin = *GetSkin();
    // The expected width is one pixel less than the skin's, while the height is used whole; the
    // window, client, view and tracking checks all rest on this pair.
    const int width = skin.m_szWindow.cx - 1;
    const int height = skin.m_szWindow.cy;
    CRect window, client, view;
    m_frame->GetWindowRect(&window);
    m_frame->GetClientRect(&client);
    View().GetWindowRect(&view);
    EXPECT_TRUE(m_frame->IsZoomed());
    EXPECT_EQ(window, CRect(0, -captionHeight, width, height));
    EXPECT_EQ(client, CRect(0, 0, width, height));
    EXPECT_EQ(view, CRect(0, 0, width, height));
    EXPECT_EQ(View().GetDlgCtrlID(), 332);
    EXPECT_TRUE(m_harness.Backend().Record(m_frame->GetSafeHwnd())->hasShape);

    // Zeroed so that the sizes read back come from the frame's handler. Equal minimum and maximum
    // leave no other size to drag to, and the height is the client's plus the 27 pixels above it.
    MINMAXINFO limits{};
    m_frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(CPoint(limits.ptMinTrackSize), CPoint(width, height + captionHeight));
    EXPECT_EQ(CPoint(limits.ptMaxTrackSize), CPoint(limits.ptMinTrackSize));

    // No document name in the title, no border, no client edge, no menu.
    EXPECT_EQ(m_frame->GetWindowTextString(), "Lanvik军旗!");
    EXPECT_EQ(m_frame->GetStyle() & FWS_ADDTOTITLE, 0u);
    EXPECT_EQ(m_frame->GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_TOPMOST), 0u);
    EXPECT_EQ(m_frame->GetMenu(), nullptr);
}

TEST_F(MainWindowTest, FrameComesBackMaximisedWhateverTheCommand) {
    SeatFour();
    OpenWindow();
    for (int command : {SW_SHOWNORMAL, SW_RESTORE, SW_SHOW, -1}) {
        // Minimising at the start of each pass makes the zoomed state below the work of
        // ActivateFrame, not a leftover of the previous pass.
        m_frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        ASSERT_TRUE(m_frame->IsIconic());
        m_frame->ActivateFrame(command);
        EXPECT_TRUE(m_frame->IsZoomed()) << command;
        CRect window;
        m_frame->GetWindowRect(&window);
        EXPECT_EQ(window.top, -captionHeight) << command;
    }
}

TEST_F(MainWindowTest, SocketControlHostIsMadeBeforeTheView) {
    SeatFour();
    OpenWindow();
    CWnd* host = m_frame->GetDlgItem(CMainFrame::socketControlId);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host, &m_frame->GetSocketHostWindow());
    EXPECT_EQ(host->GetWindowTextString(), "GameVorSock");
    EXPECT_TRUE(host->GetStyle() & WS_VISIBLE);
    CRect rect;
    host->GetClientRect(&rect);
    // The control has the visible style but an empty client area, so it exists as a child without
    // covering any of the view.
    EXPECT_TRUE(rect.IsRectEmpty());
    // Handles grow with every window made.
    EXPECT_LT(host->GetSafeHwnd(), View().GetSafeHwnd());
    // The view is the first window to take game messages, then the button bar, then the board.
    ASSERT_EQ(m_frame->Receivers().size(), 3u);
    EXPECT_EQ(m_frame->Receivers()[0], View().GetSafeHwnd());
    ASSERT_NE(View().GetButtonBoardImp(), nullptr);
    EXPECT_EQ(m_frame->Receivers()[1], View().GetButtonBoardImp()->GetHwnd());
    ASSERT_NE(View().GetBoardImp(), nullptr);
    EXPECT_EQ(m_frame->Receivers()[2], View().GetBoardImp()->GetHwnd());
    CRect board;
    CWnd::FromHandle(View().GetBoardImp()->GetHwnd())->GetWindowRect(&board);
    // A screen rectangle can be compared directly with the skin's, because the client area begins
    // at screen position 0,0.
    EXPECT_EQ(board, CRect(GetSkin()->m_rcChessBoard));
}

// The always-on-top option: given before the window is made (the hall's start), or only in the
// options file, which the view reads while the frame is being made.
TEST_F(MainWindowTest, FrameIsTopmostWhenTheOptionSaysSo) {
    for (const bool inFileOnly : {false, true}) {
        SeatFour();
        ShowOnTop = 1;
        SaveGameOptions();
        // The reset follows the save, so on the second pass the value is gone from memory and
        // survives only in the file.
        if (inFileOnly) {
            ResetGameOptions();
        }
        OpenWindow();
        EXPECT_TRUE(m_frame->GetExStyle() & WS_EX_TOPMOST) << inFileOnly;
        EXPECT_TRUE(m_harness.Backend().Record(m_frame->GetSafeHwnd())->staysOnTop) << inFileOnly;
        // The window goes before the options and the players it was opened with, and the next pass
        // starts from a fresh seating.
        m_frame.reset();
        ResetGameOptions();
        CSingletonGameParas::releasePlayerManager();
    }
}

// Frame posts WM_CLOSE to the frame; LeaveButton runs the view's leave command directly, without a
// mouse click.
enum class ClosePath { Frame, LeaveButton };

// One row of the close table. The fields up to ownRecord set the scene and the later ones are
// expectations, except that boxAnswer is also the reply scripted for the message box.
struct CloseCase {
    const char* name;
    ClosePath path;
    std::int16_t role;
    std::uint8_t opponentOffLine;
    // The rows use 0 before the round, 2 during it and 3 after it.
    std::int16_t gameState;
    std::int16_t reconnecting;
    // Zero makes the test call GoOnline; with any other value the window stays as OpenWindow left
    // it.
    std::int16_t localMode;
    bool ownRecord;
    int boxAnswer; // 0: no box expected
    bool sends;    // the leave message of the role
    bool closes;
    bool opensDialog = false; // the leave dialog decides, and is cancelled here
};

const UserStatusBody playerLeave{10, 0, 0};
// Repeats the id 20, the seat -1 and the final 2 that the test passes to AddPlayer for the
// watcher.
const UserLeaveBody watcherLeave{20, -1, 2, 0};

class CloseRulesTest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRulesTest, SendsAndClosesAsTheStateSays) {
    const CloseCase& c = GetParam();
    SeatFour();
    if (c.role == ROLE_WATCHER) {
        AddPlayer(20, -1, "看客", "watcher", ROLE_WATCHER, 2);
        Players().SetMyId(20);
    }
    // Runs after the watcher's SetMyId so that 99, an id nobody seated here has, wins for watchers
    // too.
    if (!c.ownRecord) {
        Players().SetMyId(99);
    }
    OpenWindow();
    if (c.localMode == 0) {
        GoOnline();
    }
    PlayerRole = c.role;
    OpponentDisconnected = c.opponentOffLine;
    GameState = c.gameState;
    Reconnecting = c.reconnecting;
    // The answer has to be queued before the close is triggered, since the box is answered while
    // the close is being handled.
    if (c.boxAnswer != 0) {
        m_boxes.Script({c.boxAnswer});
    }

    // The leave dialog, modal on the frame's path, modeless on the button's.
    auto leaveDialog = [] {
        // The cast gives null both when no window has this title and when the one found is of
        // another class.
        return dynamic_cast<CGameCloseDialog*>(CWnd::FindWindow(nullptr, "退出"));
    };
    bool dialogSeen = false;
    if (c.opensDialog && c.path == ClosePath::Frame) {
        // Hooked up before WM_CLOSE is posted: a modal dialog keeps control until it is dismissed,
        // so the cancel has to come from inside the pump. The captured locals outlive that pump.
        m_harness.WhenIdle([&] {
            CGameCloseDialog* dialog = leaveDialog();
            dialogSeen = dialog != nullptr && dialog->IsModal();
            if (dialog != nullptr) {
                dialog->SendMessage(WM_LBUTTONDOWN, CGameCloseDialog::cancelCommand);
            }
        });
    }
    if (c.path == ClosePath::Frame) {
        m_frame->PostMessage(WM_CLOSE);
    } else {
        View().DoTitleCommand(CMainView::TitleLeave);
    }
    m_harness.PumpUntilIdle();
    // The modeless dialog does not hold up the pump, so it is still open here and is looked up and
    // destroyed by hand.
    if (c.opensDialog && c.path == ClosePath::LeaveButton) {
        CGameCloseDialog* dialog = leaveDialog();
        dialogSeen = dialog != nullptr && !dialog->IsModal();
        if (dialog != nullptr) {
            dialog->DestroyWindow();
        }
    }
    EXPECT_EQ(dialogSeen, c.opensDialog);
    EXPECT_EQ(leaveDialog(), nullptr);

    ASSERT_EQ(m_boxes.Boxes().size(), c.boxAnswer != 0 ? 1u : 0u);
    if (c.boxAnswer != 0) {
        EXPECT_EQ(m_boxes.Boxes()[0].text, "对方断线了，您确定不再等待一会了么？");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "zezi-Lanvik游戏");
        EXPECT_EQ(m_boxes.Boxes()[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    }
    // The whole list is compared, so a second message, or one of the wrong role, fails as surely
    // as a missing one.
    std::vector<SentMessage> expected;
    if (c.sends) {
        expected.push_back(c.role == ROLE_WATCHER
                               ? SentMessage{MSG_USER_LEAVE, WireOf(watcherLeave)}
                               : SentMessage{MSG_LEAVE, WireOf(playerLeave)});
    }
    EXPECT_EQ(m_host.sent, expected);
    EXPECT_EQ(WindowOpen(), !c.closes);
    if (!c.closes) {
        EXPECT_FALSE(m_frame->IsCloseAllowed());
    } else {
        // The leave button ends the game; the frame's own close just closes.
        EXPECT_EQ(m_frame->IsCloseAllowed(), c.path == ClosePath::LeaveButton);
    }
}

// name, path, role, opponent off line, game state, reconnecting, local, own record, box answer,
// sends, closes
const CloseCase closeCases[] = {
    {"LocalFrame", ClosePath::Frame, ROLE_PLAYER, 0, 2, 0, 1, true, 0, true, true},
    {"LocalButton", ClosePath::LeaveButton, ROLE_PLAYER, 0, 2, 0, 1, true, 0, true, true},
    {"PlayingFrameAsksTheDialog", ClosePath::Frame, ROLE_PLAYER, 0, 2, 0, 0, true, 0, false, false,
     true},
    {"PlayingButtonAsksTheDialog", ClosePath::LeaveButton, ROLE_PLAYER, 0, 2, 0, 0, true, 0, false,
     false, true},
    {"ReconnectingFrame", ClosePath::Frame, ROLE_PLAYER, 0, 2, 1, 0, true, 0, true, true},
    {"BeforeTheRoundFrame", ClosePath::Frame, ROLE_PLAYER, 0, 0, 0, 0, true, 0, true, true},
    {"AfterTheRoundButton", ClosePath::LeaveButton, ROLE_PLAYER, 0, 3, 0, 0, true, 0, true, true},
    {"OpponentOffCancelFrame", ClosePath::Frame, ROLE_PLAYER, 1, 2, 0, 0, true, IDCANCEL, false,
     false},
    {"OpponentOffCancelButton", ClosePath::LeaveButton, ROLE_PLAYER, 1, 2, 0, 0, true, IDCANCEL,
     false, false},
    {"OpponentOffOkFrame", ClosePath::Frame, ROLE_PLAYER, 1, 2, 0, 0, true, IDOK, true, true},
    {"OpponentOffOkButton", ClosePath::LeaveButton, ROLE_PLAYER, 1, 2, 0, 0, true, IDOK, true,
     true},
    {"WatcherDuringTheRoundFrame", ClosePath::Frame, ROLE_WATCHER, 0, 2, 0, 0, true, 0, true, true},
    // A watcher is not asked about an opponent off line.
    {"WatcherWithOpponentOffFrame", ClosePath::Frame, ROLE_WATCHER, 1, 2, 0, 0, true, 0, true,
     true},
    {"WatcherWithOpponentOffButton", ClosePath::LeaveButton, ROLE_WATCHER, 1, 2, 0, 0, true, 0,
     true, true},
    // Without the user's own record nothing is sent; the window closes all the same.
    {"NoOwnRecordFrame", ClosePath::Frame, ROLE_PLAYER, 0, 0, 0, 0, false, 0, false, true},
    {"NoOwnRecordButton", ClosePath::LeaveButton, ROLE_PLAYER, 0, 0, 0, 1, false, 0, false, true},
    {"NoOwnRecordWatcher", ClosePath::Frame, ROLE_WATCHER, 0, 2, 0, 0, false, 0, false, true},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(States, CloseRulesTest, ::testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same states bring up the leave dialog or the box when WM_CLOSE arrives by itself: a player
// with state 2 gets the dialog, and the box if the opponent is off line. After EndGame neither
// appears and no leave message goes out.
TEST_F(MainWindowTest, AfterEndGameCloseClosesInEveryState) {
    struct State {
        std::int16_t role;
        std::uint8_t opponentOffLine;
        std::int16_t gameState;
    };
    for (const State state : {State{ROLE_PLAYER, 0, 2}, State{ROLE_PLAYER, 1, 2},
                              State{ROLE_WATCHER, 0, 2}, State{ROLE_PLAYER, 0, 0}}) {
        SeatFour();
        OpenWindow();
        GoOnline();
        PlayerRole = state.role;
        OpponentDisconnected = state.opponentOffLine;
        GameState = state.gameState;
        m_frame->EndGame();
        m_harness.PumpUntilIdle();
        EXPECT_FALSE(WindowOpen()) << state.role << state.opponentOffLine << state.gameState;
        EXPECT_TRUE(m_host.sent.empty());
        EXPECT_TRUE(m_boxes.Boxes().empty());
        // Each state gets a new window, new players and reset shared words, so a role or flag set
        // in one pass cannot decide the next.
        m_frame.reset();
        CSingletonGameParas::releasePlayerManager();
        ResetSharedWords();
    }
}

} // namespace
