/*
 * Drives the leave dialog through its buttons, its countdown and the main window's own close, and
 * checks the texts it shows, the messages it sends and whether the table ends. Each test starts
 * from four seated players, an open window and an online connection, then sets the shared game
 * state and shows the dialog. Messages collect in m_host.sent, which is compared whole, so an
 * extra message fails a test just as a missing one does. The two parameterised suites cover layout
 * and choices separately, and the tests after them cover state changes, timing and the modal and
 * modeless ways in.
 */
#include "MainWindowFixture.h"

#include "window/GameCloseDialog.h"

namespace {

// The open leave dialog: the one top-level window titled as the mode says.
CGameCloseDialog* OpenDialog() {
    // Both titles are tried because the request and answer modes differ in theirs. A window of
    // another class under the same title fails the cast and does not count as the dialog.
    for (const char* title : {"退出", "退出应答"}) {
        if (auto* dialog = dynamic_cast<CGameCloseDialog*>(CWnd::FindWindow(nullptr, title))) {
            return dialog;
        }
    }
    return nullptr;
}

class GameCloseDialogTest : public MainWindowTest {
protected:
    // The expected messages name the user as id 10 at seat 0, which comes from this seating.
    void SetUp() override {
        MainWindowTest::SetUp();
        SeatFour();
        OpenWindow();
        GoOnline();
    }
    // A press on the dialog's button with that command, as the user gives it.
    void Press(CGameCloseDialog& dialog, int command) {
        for (const auto& button : dialog.GetButtons()) {
            if (button->GetCommandId() == command && button->IsWindowVisible()) {
                CRect rect;
                button->GetClientRect(&rect);
                m_harness.Click(button->GetSafeHwnd(), rect.CenterPoint());
                // The click can close the dialog that owns the list being walked, so the loop must
                // not go on after it.
                return;
            }
        }
        ADD_FAILURE() << "no visible button " << command;
    }
    static std::vector<std::string> VisibleCaptions(const CGameCloseDialog& dialog) {
        std::vector<std::string> captions;
        for (const auto& button : dialog.GetButtons()) {
            // Buttons without a caption are skipped, and the rest keep the order of GetButtons, so
            // the expected lists depend on that order.
            if (button->IsWindowVisible() && !button->GetCaption().empty()) {
                captions.push_back(button->GetCaption());
            }
        }
        return captions;
    }
};

struct LayoutCase {
    const char* name;
    bool request;
    std::int16_t gameState, role, reconnecting, localMode;
    int width;
    const char* windowText;
    std::vector<std::string> captions;
};

class LeaveDialogLayoutTest : public GameCloseDialogTest,
                              public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LeaveDialogLayoutTest, OffersTheChoicesOfTheTablesState) {
    const LayoutCase& c = GetParam();
    GameState = c.gameState;
    PlayerRole = c.role;
    Reconnecting = c.reconnecting;
    LocalMode = c.localMode;
    auto* dialog = new CGameCloseDialog();
    dialog->SetRequestMode(c.request);
    ASSERT_TRUE(dialog->ShowModeless());
    m_harness.PumpUntilIdle();
    CRect window;
    dialog->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), c.width);
    EXPECT_EQ(window.Height(), 115);
    // Centred on a screen 1024 wide: a width of 270 puts the left edge at 377, a width of 200 at
    // 412.
    EXPECT_EQ(window.left, (1024 - c.width) / 2);
    EXPECT_EQ(dialog->GetWindowTextString(), c.windowText);
    EXPECT_EQ(VisibleCaptions(*dialog), c.captions);
    EXPECT_EQ(dialog->GetDlgItem(1001)->GetWindowTextString(), "您真的要结束本局游戏么？");
    ASSERT_FALSE(dialog->GetButtons().empty());
    EXPECT_EQ(dialog->GetButtons().front()->GetCommandId(), 8002); // the close mark first
    dialog->DestroyWindow();
}

// The first row is the only one that offers the request to end the round. Each of the next four
// changes one value of it (state, role, reconnecting or local mode), and that alone drops the
// middle choice and narrows the window to 200.
const LayoutCase layoutCases[] = {
    {"PlayingOnline", true, 2, ROLE_PLAYER, 0, 0, 270, "退出", {"强退", "请求退出", "取消"}},
    {"BeforeTheRound", true, 0, ROLE_PLAYER, 0, 0, 200, "退出", {"退出", "取消"}},
    {"Watcher", true, 2, ROLE_WATCHER, 0, 0, 200, "退出", {"退出", "取消"}},
    {"Reconnecting", true, 2, ROLE_PLAYER, 1, 0, 200, "退出", {"退出", "取消"}},
    {"Local", true, 2, ROLE_PLAYER, 0, 1, 200, "退出", {"退出", "取消"}},
    {"Answer", false, 2, ROLE_PLAYER, 0, 0, 270, "退出应答", {"同意", "不同意"}},
};

INSTANTIATE_TEST_SUITE_P(States, LeaveDialogLayoutTest, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One press and its outcome: button is the command to press, ownRecord false leaves the user
// without a player record, and endsGame expects both that the frame may close and that the window
// is gone.
struct ChoiceCase {
    const char* name;
    bool request;
    std::int16_t role, gameState;
    int button;
    bool ownRecord;
    std::int16_t requesterSeat;
    std::vector<SentMessage> sent;
    bool endsGame;
};

class LeaveChoiceTest : public GameCloseDialogTest,
                        public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LeaveChoiceTest, SendsTheChoiceAndEndsTheTableWhenTheUserLeaves) {
    const ChoiceCase& c = GetParam();
    PlayerRole = c.role;
    GameState = c.gameState;
    // The watcher joins as user 20 with seat -1, and these numbers return in watcherLeave. The own
    // id is switched to 20 so that the dialog acts for this user.
    if (c.role == ROLE_WATCHER) {
        AddPlayer(20, -1, "看客", "watcher", ROLE_WATCHER, 2);
        Players().SetMyId(20);
    }
    // No player has id 99, so the user's own record cannot be found while the other players stay
    // seated.
    if (!c.ownRecord) {
        Players().SetMyId(99);
    }
    auto* dialog = new CGameCloseDialog();
    dialog->SetRequestMode(c.request);
    dialog->m_nRequesterSeat = c.requesterSeat;
    ASSERT_TRUE(dialog->ShowModeless());
    m_harness.PumpUntilIdle();
    Press(*dialog, c.button);
    EXPECT_EQ(OpenDialog(), nullptr); // closed and gone
    EXPECT_EQ(m_host.sent, c.sent);
    EXPECT_EQ(m_frame->IsCloseAllowed(), c.endsGame);
    EXPECT_EQ(WindowOpen(), !c.endsGame);
}

const UserLeaveBody watcherLeave{20, -1, 2, 0};

// Command 8002 cancels silently in request mode but sends a refusal in answer mode. An answer
// carries the requester's id and seat, then 0 to agree or 1 to refuse: requester seat 2 gives id
// 1, hence {10, 0, 1, 2, 0} for Agree.
const ChoiceCase choiceCases[] = {
    {"ForcedLeave",
     true,
     ROLE_PLAYER,
     2,
     8004,
     true,
     -1,
     {{MSG_LEAVE, WireOf(UserStatusBody{10, 0, 1})}},
     true},
    {"PlainLeave",
     true,
     ROLE_PLAYER,
     0,
     8004,
     true,
     -1,
     {{MSG_LEAVE, WireOf(UserStatusBody{10, 0, 0})}},
     true},
    {"WatcherLeavesAndWaitsForTheServer",
     true,
     ROLE_WATCHER,
     2,
     8004,
     true,
     -1,
     {{MSG_USER_LEAVE, WireOf(watcherLeave)}},
     false},
    {"RequestToEndTheRound",
     true,
     ROLE_PLAYER,
     2,
     8005,
     true,
     -1,
     {{MSG_QUIT_REQUEST, WireOf(UserStatusBody{10, 0, 1})}},
     false},
    {"Cancel", true, ROLE_PLAYER, 2, 8002, true, -1, {}, false},
    {"Agree",
     false,
     ROLE_PLAYER,
     2,
     8001,
     true,
     2,
     {{MSG_QUIT_ANSWER, WireOf(QuitAnswerBody{10, 0, 1, 2, 0})}},
     false},
    {"Refuse",
     false,
     ROLE_PLAYER,
     2,
     8002,
     true,
     2,
     {{MSG_QUIT_ANSWER, WireOf(QuitAnswerBody{10, 0, 1, 2, 1})}},
     false},
    // Nobody sits at the requester's seat any more: requester id 0.
    {"AgreeToAnEmptySeat",
     false,
     ROLE_PLAYER,
     2,
     8001,
     true,
     5,
     {{MSG_QUIT_ANSWER, WireOf(QuitAnswerBody{10, 0, 0, 5, 0})}},
     false},
    // Without the user's own record nothing is sent; a leave still ends the table.
    {"ForcedLeaveWithoutOwnRecord", true, ROLE_PLAYER, 2, 8004, false, -1, {}, true},
    {"AnswerWithoutOwnRecord", false, ROLE_PLAYER, 2, 8001, false, 2, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Choices, LeaveChoiceTest, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The button for 8005 was laid out in state 2 and stays pressable after the change to 3. The
// choice reads the state at the press, so a leave with a last value of 0 goes out instead of a
// quit request.
TEST_F(GameCloseDialogTest, RoundEndingUnderAnOpenDialogTurnsTheRequestIntoALeave) {
    GameState = 2;
    auto* dialog = new CGameCloseDialog();
    ASSERT_TRUE(dialog->ShowModeless());
    m_harness.PumpUntilIdle();
    GameState = 3;
    Press(*dialog, 8005);
    EXPECT_EQ(m_host.sent,
              (std::vector<SentMessage>{{MSG_LEAVE, WireOf(UserStatusBody{10, 0, 0})}}));
    EXPECT_FALSE(m_frame->IsCloseAllowed());
}

TEST_F(GameCloseDialogTest, UnansweredDialogsCloseAfterThirtySeconds) {
    GameState = 2;
    for (const bool request : {true, false}) {
        m_host.sent.clear();
        auto* dialog = new CGameCloseDialog();
        dialog->SetRequestMode(request);
        dialog->m_nRequesterSeat = 1;
        ASSERT_TRUE(dialog->ShowModeless());
        // The two advances bracket the limit: still open and silent after 29 seconds, closed at
        // 30.
        m_harness.Advance(29000);
        ASSERT_NE(OpenDialog(), nullptr);
        EXPECT_TRUE(m_host.sent.empty());
        m_harness.Advance(1000);
        EXPECT_EQ(OpenDialog(), nullptr) << request;
        // A timeout in answer mode counts as a refusal, here to id 3 at seat 1; in request mode it
        // acts like a cancel and sends nothing.
        const std::vector<SentMessage> refusal{
            {MSG_QUIT_ANSWER, WireOf(QuitAnswerBody{10, 0, 3, 1, 1})}};
        EXPECT_EQ(m_host.sent, request ? std::vector<SentMessage>{} : refusal);
    }
}

// The frame's close during a connected player's round: the dialog runs modally, the frame's
// object keeps it, and the choice decides.
TEST_F(GameCloseDialogTest, FramesCloseRunsTheDialogModally) {
    GameState = 2;
    // The passes share one main window, so 8004, which closes it, has to come last.
    for (const int button : {8002, 8005, 8004}) {
        m_host.sent.clear();
        bool sawModal = false;
        // Registered before the pump, because the modal dialog runs inside it and needs a choice
        // to end. The flag lives outside the callback, so a callback that never ran or stopped
        // early also fails the test.
        m_harness.WhenIdle([&] {
            CGameCloseDialog* dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            sawModal = dialog->IsModal();
            EXPECT_EQ(VisibleCaptions(*dialog),
                      (std::vector<std::string>{"强退", "请求退出", "取消"}));
            Press(*dialog, button);
        });
        m_frame->PostMessage(WM_CLOSE);
        m_harness.PumpUntilIdle();
        EXPECT_TRUE(sawModal) << button;
        EXPECT_EQ(OpenDialog(), nullptr) << button;
        EXPECT_EQ(m_host.sent.size(), button == 8002 ? 0u : 1u) << button;
        EXPECT_EQ(WindowOpen(), button != 8004) << button;
    }
}

TEST_F(GameCloseDialogTest, LeaveButtonOpensTheDialogModeless) {
    GameState = 2;
    // Opened modeless, the dialog leaves control with the test, so the press needs no idle
    // callback.
    View().DoTitleCommand(CMainView::TitleLeave);
    m_harness.PumpUntilIdle();
    CGameCloseDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_TRUE(m_host.sent.empty());
    Press(*dialog, 8004);
    EXPECT_EQ(m_host.sent,
              (std::vector<SentMessage>{{MSG_LEAVE, WireOf(UserStatusBody{10, 0, 1})}}));
    EXPECT_FALSE(WindowOpen());
}

} // namespace
