/*
 * Exercises the main view inside a real frame: who sits at which label, the texts, clock and turn
 * marker it draws, the forfeits it sends, its handling of game messages, its title buttons and its
 * repainting. Tests seat players first, then call OpenWindow, since the view takes its labels from
 * the seating. After that they post messages, advance the harness's clock or click, and read the
 * drawn text lines, the pixels or the host's list of sent messages. Game state, host settings and
 * the skin are shared between tests, so what a test changes by hand in a loop or in the skin is
 * put back.
 */
#include "MainWindowFixture.h"

#include "app/HostSettings.h"
#include "model/ArmyDiagram.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/testing/RecordingDesktopOpener.h"

namespace {

// Gives the point used for clicks and pixel samples; halves are dropped, and 100 to 132 gives 116.
POINT Centre(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Builds a ten-byte body with the seat in its last two bytes, high byte first, so seat 3 ends in
// 0, 3. A nine-byte body therefore cuts the seat in half.
std::vector<std::uint8_t> DeployStart(std::int16_t firstSeat) {
    std::vector<std::uint8_t> body(10, 0);
    body[8] = static_cast<std::uint8_t>(firstSeat >> 8);
    body[9] = static_cast<std::uint8_t>(firstSeat);
    return body;
}

// A step whose start and end are both 0, for tests where only the moving seat matters.
MoveRecord MoveBy(std::int16_t seat) {
    MoveRecord move;
    move.code = MOVE_STEP;
    move.seat = seat;
    move.from = 0;
    move.to = 0;
    return move;
}

// ---- seat placement

struct SeatingCase {
    const char* name;
    std::int16_t seatCount;
    std::vector<std::int16_t> occupied; // ids are 100 + seat
    std::uint32_t myId;
    // bottom, left, top, right: seat (and colour), id
    std::int32_t seats[4];
    // An id of 0 means that nobody sits at the label. In a two-seat game the left and right labels
    // are out of use and have -1 as seat and colour.
    std::int32_t ids[4];
};

class SeatingTest : public MainWindowTest, public ::testing::WithParamInterface<SeatingCase> {};

// The user is always at the bottom and the turn order runs on through left, top and right. From
// seat 2 of four that gives 2, 3, 0, 1; with two seats the other player goes to the top.
TEST_P(SeatingTest, LabelsFollowTheTurnOrderFromTheUser) {
    const SeatingCase& c = GetParam();
    SeatCount = c.seatCount;
    for (std::int16_t seat : c.occupied) {
        AddPlayer(100 + seat, seat, "某人", "someone");
    }
    Players().SetMyId(c.myId);
    OpenWindow();
    // The order here has to match the order of the seats and ids arrays in each row.
    const PlayerInfo* labels[] = {&View().BottomPlayer(), &View().LeftPlayer(), &View().TopPlayer(),
                                  &View().RightPlayer()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(labels[i]->m_nSeat, c.seats[i]) << i;
        EXPECT_EQ(labels[i]->m_nColor, c.seats[i]) << i;
        EXPECT_EQ(labels[i]->m_nUserId, c.ids[i]) << i;
    }
}

const SeatingCase seatingCases[] = {
    {"FourFromSeatZero", 4, {0, 1, 2, 3}, 100, {0, 1, 2, 3}, {100, 101, 102, 103}},
    {"FourFromSeatTwo", 4, {0, 1, 2, 3}, 102, {2, 3, 0, 1}, {102, 103, 100, 101}},
    {"TwoFromSeatOne", 2, {0, 1}, 101, {1, -1, 0, -1}, {101, 0, 100, 0}},
    {"TwoFromSeatZero", 2, {0, 1}, 100, {0, -1, 1, -1}, {100, 0, 101, 0}},
    // An empty seat keeps its label's seat and colour, with no user.
    {"FourWithAnEmptySeat", 4, {0, 1, 3}, 100, {0, 1, 2, 3}, {100, 101, 0, 103}},
    {"TwoWithTheOtherSeatEmpty", 2, {0}, 100, {0, -1, 1, -1}, {100, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Tables, SeatingTest, ::testing::ValuesIn(seatingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- label, clock and state texts

TEST_F(MainWindowTest, LabelsShowNamesAndEachSeatsDeploymentState) {
    SeatFour();
    OpenWindow();
    const CSkinManager& skin = *GetSkin();
    int deploying = 0;
    bool bottomNameAtItsRectangle = false;
    for (const RecordingText::Line& line : m_text.lines) {
        // The comparison adds 0 or 1, so a total of 4 means that opening the window drew the text
        // once for each of the four seats.
        deploying += line.text == u"正排兵布阵……";
        if (line.text == u"红方") {
            // Assigned at each match, so if the name is drawn more than once the last drawing
            // decides.
            bottomNameAtItsRectangle = line.x == skin.m_bottom.nickname.left &&
                                       line.y == skin.m_bottom.nickname.top &&
                                       line.colour == skin.m_crNickname;
        }
    }
    EXPECT_EQ(deploying, 4);
    EXPECT_TRUE(bottomNameAtItsRectangle);
    for (const char16_t* name : {u"[name1]", u"绿方", u"[name3]", u"蓝方", u"紫方", u"[name4]"}) {
        EXPECT_TRUE(m_text.Has(name)) << std::string(name, name + 1).size();
    }
    EXPECT_FALSE(m_text.Has(u"准备好了"));

    // The layout of the left player (id 3) arrives.
    LayoutRecord layout;
    layout.userId = 3;
    layout.seat = 1;
    // Dropping the earlier lines leaves only what the layout's repaint draws, so one ready text
    // beside a deploying text shows that a single player changed state.
    m_text.lines.clear();
    EXPECT_EQ(PostToView(MSG_LAYOUT, WireOf(layout)), 1);
    EXPECT_TRUE(View().LeftPlayer().m_bReady);
    int ready = 0;
    for (const RecordingText::Line& line : m_text.lines) {
        ready += line.text == u"准备好了";
    }
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(m_text.Has(u"正排兵布阵……"));
}

TEST_F(MainWindowTest, TwoSeatGameShowsNoSideLabels) {
    SeatCount = 2;
    AddPlayer(5, 0, "甲", "alpha");
    AddPlayer(6, 1, "乙", "beta");
    Players().SetMyId(5);
    OpenWindow();
    int states = 0;
    for (const RecordingText::Line& line : m_text.lines) {
        states += line.text == u"正排兵布阵……";
    }
    // One state for the user and one for the opponent; a text on an unused side label would raise
    // the count.
    EXPECT_EQ(states, 2);
    EXPECT_TRUE(m_text.Has(u"甲"));
    EXPECT_TRUE(m_text.Has(u"[beta]"));
}

TEST_F(MainWindowTest, NoLabelIsDrawnWithoutTheUsersOwnPlayer) {
    SeatFour();
    // No seated player has the id 77, so the view cannot tell which seat belongs at the bottom.
    Players().SetMyId(77);
    OpenWindow();
    EXPECT_TRUE(
        m_text.lines.empty() ||
        std::all_of(m_text.lines.begin(), m_text.lines.end(), [](const RecordingText::Line& line) {
            // The window title and the button bar's captions only.
            return line.text == u"Lanvik军旗" || line.text == u"加载布局" ||
                   line.text == u"新建布局" || line.text == u"保存布局" || line.text == u"上一步" ||
                   line.text == u"下一步" || line.text == u"被吃棋子";
        }));
}

TEST_F(MainWindowTest, ClockCountsDownOnTheMoversLabel) {
    SeatFour();
    OpenWindow();
    GameState = 2;
    m_text.lines.clear();
    // The turn goes to seat 2, which is opposite the user's seat 0, so the clock is expected on
    // the top label.
    EXPECT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{2, 0})), 1);
    const CSkinManager& skin = *GetSkin();
    // Looks at the first line with this text and checks its place and colour too. Lines pile up
    // through the test, which does no harm because each call asks for a different second.
    auto clockAt = [&](const std::u16string& text) {
        for (const RecordingText::Line& line : m_text.lines) {
            if (line.text == text) {
                return line.x == skin.m_top.paceTime.left && line.y == skin.m_top.paceTime.top &&
                       line.colour == skin.m_crHotInfo;
            }
        }
        return false;
    };
    EXPECT_TRUE(clockAt(u"倒计时：60 秒"));
    m_harness.Advance(15000);
    EXPECT_TRUE(clockAt(u"倒计时：45 秒"));
    // Brings the total to 75 seconds, past the 60 the clock starts from; it stays at 00 and does
    // not go negative.
    m_harness.Advance(60000);
    EXPECT_TRUE(clockAt(u"倒计时：00 秒"));
    EXPECT_FALSE(m_text.Has(u"正排兵布阵……"));
}

// ---- the turn marker

TEST_F(MainWindowTest, MarkerPulsesBetweenItsWidthAndAThirdMore) {
    SeatFour();
    OpenWindow();
    // Centred on 116, which every phase has to keep while the side changes.
    const RECT rect{100, 100, 132, 132};
    // The picture is 31 pixels wide; w div 3 is 10.
    for (const auto& [phase, side] : {std::pair{0, 30}, std::pair{5, 40}, std::pair{10, 30},
                                      std::pair{15, 40}, std::pair{3, 38}, std::pair{8, 34}}) {
        // The pulse repeats every ten phases and does not grow evenly: 8 of the 10 extra pixels
        // are there by phase 3, where even growth would give 6.
        const RECT square = View().MarkerSquare(rect, phase);
        EXPECT_EQ(square.right - square.left, side) << phase;
        EXPECT_EQ(square.bottom - square.top, side) << phase;
        EXPECT_EQ(Centre(square).x, 116) << phase;
        // The area is asked for without a phase, so it has to hold the square at its largest as
        // well.
        const RECT area = View().MarkerArea(rect);
        EXPECT_TRUE(area.left <= square.left && area.right >= square.right &&
                    area.top <= square.top && area.bottom >= square.bottom)
            << phase;
    }
}

TEST_F(MainWindowTest, MarkerLeavesNothingBehindAsItShrinks) {
    SeatFour();
    OpenWindow();
    GameState = 2;
    EXPECT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{0, 0})), 1);
    const RECT& rect = GetSkin()->m_bottom.colour;
    const RECT largest = View().MarkerSquare(rect, 5);
    // Inside the grown square, outside the skin rectangle.
    const POINT corner{largest.left + 1, largest.top + 1};
    // If the point lay inside the skin's rectangle, it would prove nothing about what is left
    // behind outside it.
    ASSERT_LT(corner.x, rect.left);
    // Half a second is five steps of the marker, its largest size; the same again brings phase 10,
    // back at its smallest, when the corner must no longer show the marker's colour.
    m_harness.Advance(500);
    EXPECT_EQ(View().MarkerPhase(), 5);
    EXPECT_EQ(m_harness.PixelAt(View().GetSafeHwnd(), corner.x, corner.y), 0xFF123456u);
    m_harness.Advance(500);
    EXPECT_NE(m_harness.PixelAt(View().GetSafeHwnd(), corner.x, corner.y), 0xFF123456u);
}

// ---- turn time-outs

class TimeoutTest : public MainWindowTest {
protected:
    // Leaves a round under way online, with no turn started yet; the tests start the clock
    // themselves by posting MSG_PLAY_START.
    void SetUp() override {
        MainWindowTest::SetUp();
        SeatFour();
        OpenWindow();
        GameState = 2;
        GoOnline();
    }
    MoveRecord Forfeit(std::int16_t elapsed) const {
        MoveRecord record;
        record.code = MOVE_FORFEIT;
        record.seat = 0;
        record.result = 0;
        record.from = 0;
        record.to = 0;
        record.time = elapsed;
        // Read from the diagram when called, so the expected record has to be built while the
        // diagram is still in the round being checked.
        record.round = CSingletonGameParas::getDiagram()->GetRound();
        return record;
    }
};

TEST_F(TimeoutTest, TwoForfeitsThenTheArmyIsOut) {
    EXPECT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{0, 0})), 1);
    // At the limit exactly the turn has not run out.
    m_harness.Advance(61000);
    EXPECT_TRUE(m_host.sent.empty());
    // The turn runs out in the 62nd second, yet the move sent carries 61 as its time.
    m_harness.Advance(1000);
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0], (SentMessage{MSG_MOVE, WireOf(Forfeit(61))}));
    EXPECT_EQ(View().TimeoutCount(), 1);
    // The clock waits for the move to come back.
    m_harness.Advance(10000);
    EXPECT_EQ(m_host.sent.size(), 1u);

    // The incoming move of seat 3, the one just before the user's seat 0, starts the clock again;
    // without it no further time-out would come.
    EXPECT_EQ(PostToView(MSG_MOVE, WireOf(MoveBy(3))), 1);
    m_harness.Advance(62000);
    ASSERT_EQ(m_host.sent.size(), 2u);
    EXPECT_EQ(m_host.sent[1], (SentMessage{MSG_MOVE, WireOf(Forfeit(61))}));

    EXPECT_EQ(PostToView(MSG_MOVE, WireOf(MoveBy(3))), 1);
    m_harness.Advance(62000);
    ASSERT_EQ(m_host.sent.size(), 3u);
    // The third time-out sends another code and result, and a time of 0 where the forfeits had 61.
    // The count then goes back to 0.
    MoveRecord out = Forfeit(0);
    out.code = MOVE_ARMY_OUT;
    out.result = ARMY_OUT_THIRD_TIMEOUT;
    EXPECT_EQ(m_host.sent[2], (SentMessage{MSG_MOVE, WireOf(out)}));
    EXPECT_EQ(View().TimeoutCount(), 0);
}

TEST_F(TimeoutTest, NoTimeOutForWatchersOthersTurnsOrOutsideARound) {
    struct Case {
        const char* name;
        std::int16_t role;
        std::int16_t turnSeat;
        std::int16_t stateAfterStart;
    };
    for (const Case c :
         {Case{"watcher", ROLE_WATCHER, 0, 2}, Case{"other's turn", ROLE_PLAYER, 1, 2},
          Case{"round over", ROLE_PLAYER, 0, 3}, Case{"no round", ROLE_PLAYER, 0, 0}}) {
        m_host.sent.clear();
        // Set on every pass, because the previous one may have ended in another state. The state
        // under test is put in only after the turn has started.
        GameState = 2;
        PlayerRole = c.role;
        EXPECT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{c.turnSeat, 0})), 1);
        GameState = c.stateAfterStart;
        // Well past the 62 seconds after which a player's own turn is forfeited.
        m_harness.Advance(70000);
        EXPECT_TRUE(m_host.sent.empty()) << c.name;
    }
}

TEST_F(TimeoutTest, DeploymentStartClearsTheCountAndTheFlags) {
    EXPECT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{0, 0})), 1);
    // Long enough for one forfeit, so there is a count to clear, just as the layout below gives a
    // ready flag to clear.
    m_harness.Advance(62000);
    ASSERT_EQ(View().TimeoutCount(), 1);
    LayoutRecord layout;
    layout.userId = 10;
    EXPECT_EQ(PostToView(MSG_LAYOUT, WireOf(layout)), 1);
    ASSERT_TRUE(View().BottomPlayer().m_bReady);
    EXPECT_EQ(PostToView(MSG_DEPLOY_START, DeployStart(2)), 1);
    EXPECT_EQ(View().TimeoutCount(), 0);
    EXPECT_FALSE(View().BottomPlayer().m_bReady);
    EXPECT_EQ(Players().GetTurnSeat(), 2);
}

// ---- game messages

struct MessageCase {
    const char* name;
    std::int16_t type;
    std::vector<std::uint8_t> body;
};

class MessageReleaseTest : public MainWindowTest,
                           public ::testing::WithParamInterface<MessageCase> {};

// Covers release alone: a body that is too short or a type the view does not know must still be
// freed exactly once. What the messages change is checked further down.
TEST_P(MessageReleaseTest, EveryMessageIsReleasedOnce) {
    SeatFour();
    OpenWindow();
    GameState = 2;
    EXPECT_EQ(PostToView(GetParam().type, GetParam().body), 1);
}

// The rows named Short stay below the size of their record, as with nine bytes for the ten of a
// deployment start.
const MessageCase messageCases[] = {
    {"NewRound", MSG_NEW_ROUND, std::vector<std::uint8_t>(6, 0)},
    {"DeployStart", MSG_DEPLOY_START, DeployStart(1)},
    {"DeployStartShort", MSG_DEPLOY_START, std::vector<std::uint8_t>(9, 0)},
    {"Layout", MSG_LAYOUT, WireOf(LayoutRecord{})},
    {"LayoutShort", MSG_LAYOUT, std::vector<std::uint8_t>(100, 0)},
    {"PlayStart", MSG_PLAY_START, WireOf(SeatBody{1, 0})},
    {"PlayStartEmpty", MSG_PLAY_START, {}},
    {"Move", MSG_MOVE, WireOf(MoveBy(1))},
    {"MoveShort", MSG_MOVE, std::vector<std::uint8_t>(19, 0)},
    {"Sequences", MSG_SEQUENCES, std::vector<std::uint8_t>(16, 0)},
    {"PersonList", MSG_PERSON_LIST, std::vector<std::uint8_t>(256, 0)},
    {"Unknown", 9999, std::vector<std::uint8_t>(3, 7)},
    {"UnknownEmpty", 660, {}},
};

INSTANTIATE_TEST_SUITE_P(Types, MessageReleaseTest, ::testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, MessagesChangeWhatTheyOwn) {
    SeatFour();
    OpenWindow();
    GameState = 2;
    GoOnline();
    View().PostMessage(WM_GAMEMSG, 0); // nothing to release
    // This message was posted directly, without PostToView, so the queue has to be run by hand.
    m_harness.PumpUntilIdle();

    // A short body changes nothing.
    EXPECT_EQ(PostToView(MSG_DEPLOY_START, std::vector<std::uint8_t>(9, 0)), 1);
    EXPECT_EQ(Players().GetTurnSeat(), 0);
    EXPECT_EQ(PostToView(MSG_DEPLOY_START, DeployStart(3)), 1);
    EXPECT_EQ(Players().GetTurnSeat(), 3);

    EXPECT_FALSE(View().MagicEnabled());
    EXPECT_EQ(PostToView(MSG_SEQUENCES, std::vector<std::uint8_t>(16, 0)), 1);
    EXPECT_TRUE(View().MagicEnabled());

    // The person list stops the clock once the user's own record is there.
    EXPECT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{0, 0})), 1);
    m_harness.Advance(30000);
    EXPECT_EQ(PostToView(MSG_PERSON_LIST, std::vector<std::uint8_t>(256, 0)), 1);
    // Together with the 30 seconds before it this makes 70, enough for a forfeit if the clock were
    // still running.
    m_harness.Advance(40000);
    EXPECT_TRUE(m_host.sent.empty());

    // A move restarts the clock and the marker.
    EXPECT_EQ(PostToView(MSG_MOVE, WireOf(MoveBy(0))), 1);
    EXPECT_EQ(CPlayerTimeControl::Instance()->m_nElapsed, 0);
    // Three steps of a tenth of a second from the restart; a marker that had gone on from before
    // would show another phase.
    m_harness.Advance(300);
    EXPECT_EQ(View().MarkerPhase(), 3);
    EXPECT_EQ(PostToView(MSG_NEW_ROUND, std::vector<std::uint8_t>(6, 0)), 1);
    m_harness.Advance(70000);
    EXPECT_TRUE(m_host.sent.empty());
}

// The window comes to the front for the move just before the user's turn (four seats) or for any
// move of the other player (two seats); a minimised window comes back maximised.
TEST_F(MainWindowTest, MovesRaiseTheWindowWhenTheUsersTurnComes) {
    // The user holds seat 0. With four seats only a move by seat 3 brings the turn round to it,
    // and with two seats only a move by seat 1.
    struct Case {
        std::int16_t seatCount;
        std::int16_t mover;
        bool raised;
    };
    for (const Case c : {Case{4, 3, true}, Case{4, 2, false}, Case{4, 1, false}, Case{4, 0, false},
                         Case{2, 1, true}, Case{2, 0, false}}) {
        SeatCount = c.seatCount;
        for (std::int16_t seat = 0; seat < c.seatCount; ++seat) {
            AddPlayer(100 + seat, seat, "某人", "someone");
        }
        Players().SetMyId(100);
        OpenWindow();
        // The frame is minimised and another window put in front, so that both being foreground
        // and being zoomed can only follow from the move.
        m_frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50},
                                   nullptr, 0));
        other.SetForegroundWindow();
        EXPECT_EQ(PostToView(MSG_MOVE, WireOf(MoveBy(c.mover))), 1);
        EXPECT_EQ(CWnd::GetForegroundWindow() == m_frame.get(), c.raised)
            << c.seatCount << " " << c.mover;
        EXPECT_EQ(m_frame->IsZoomed() != 0, c.raised) << c.seatCount << " " << c.mover;
        // Each pass has its own seat count, so the other window, the frame and the players are all
        // dropped before the next one.
        other.DestroyWindow();
        m_frame.reset();
        CSingletonGameParas::releasePlayerManager();
    }
}

// ---- title buttons

TEST_F(MainWindowTest, TitleButtonsRouteTheirCommands) {
    // Records the addresses that would otherwise go to the desktop's browser.
    CRecordingDesktopOpener opener;
    const CSkinManager& skin = *GetSkin();
    SeatFour();
    OpenWindow();
    const HWND view = View().GetSafeHwnd();

    // Hall and options have nothing to open, help no address: nothing happens.
    for (const RECT* rect : {&skin.m_rcHallButton, &skin.m_rcSetButton, &skin.m_rcHelpButton}) {
        m_harness.Click(view, Centre(*rect));
        EXPECT_TRUE(WindowOpen());
        EXPECT_TRUE(m_host.sent.empty());
    }
    EXPECT_TRUE(opener.Addresses().empty());
    // The hall's window, when there is one, comes up maximised in front.
    CWnd hall;
    ASSERT_TRUE(hall.CreateEx(0, nullptr, "Lanvik游戏世界", WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX,
                              RECT{0, 0, 100, 100}, nullptr, 0));
    // The hall has just been created, so the frame is brought forward first; otherwise the hall
    // could be in front without the click.
    m_frame->SetForegroundWindow();
    m_harness.Click(view, Centre(skin.m_rcHallButton));
    EXPECT_TRUE(hall.IsZoomed());
    EXPECT_EQ(CWnd::GetForegroundWindow(), &hall);
    hall.DestroyWindow();

    m_harness.Click(view, Centre(skin.m_rcSysMin));
    EXPECT_TRUE(m_frame->IsIconic());
    EXPECT_TRUE(m_host.sent.empty());
    // The window has to be back on the screen before the leave button can be clicked.
    m_frame->ActivateFrame();

    // Leave: the close rules, then the game ends.
    m_harness.Click(view, Centre(skin.m_rcExitButton));
    // This is local play, as GoOnline was not called, so leaving sends the message at once and
    // asks nothing.
    EXPECT_EQ(m_host.sent,
              (std::vector<SentMessage>{{MSG_LEAVE, WireOf(UserStatusBody{10, 0, 0})}}));
    EXPECT_FALSE(WindowOpen());
    EXPECT_TRUE(m_frame->IsCloseAllowed());
}

// Sends the same leave message as the leave button, but goes through the frame's ordinary close,
// so the close is never marked as allowed.
TEST_F(MainWindowTest, CloseButtonClosesThroughTheCloseRules) {
    SeatFour();
    OpenWindow();
    m_harness.Click(View().GetSafeHwnd(), Centre(GetSkin()->m_rcSysExit));
    EXPECT_EQ(m_host.sent,
              (std::vector<SentMessage>{{MSG_LEAVE, WireOf(UserStatusBody{10, 0, 0})}}));
    EXPECT_FALSE(WindowOpen());
    EXPECT_FALSE(m_frame->IsCloseAllowed());
}

TEST_F(MainWindowTest, PressOutsideTheButtonsDragsTheWindow) {
    const CSkinManager& skin = *GetSkin();
    SeatFour();
    OpenWindow();
    // Leaves the maximised state so that the window can be moved. ActivateFrame would not do here,
    // as it maximises whatever command it is given.
    m_frame->ShowWindow(SW_RESTORE);
    struct Case {
        POINT press;
        bool drags;
    };
    for (const Case c : {Case{POINT{300, 15}, true}, Case{Centre(skin.m_rcActionButton), false},
                         Case{Centre(skin.m_rcHallButton), false}}) {
        // Measured again on every pass, because the first case really moves the window by 7 and 5;
        // the press point is converted to screen coordinates afresh for the same reason.
        CRect before;
        m_frame->GetWindowRect(&before);
        POINT screen = c.press;
        View().ClientToScreen(&screen);
        m_harness.MouseAtScreen(screen, MouseAction::Press, MouseButton::Left);
        m_harness.MouseAtScreen(POINT{screen.x + 7, screen.y + 5}, MouseAction::Move,
                                MouseButton::None, MK_LBUTTON);
        m_harness.MouseAtScreen(POINT{screen.x + 7, screen.y + 5}, MouseAction::Release,
                                MouseButton::Left);
        CRect after;
        m_frame->GetWindowRect(&after);
        EXPECT_EQ(after.left - before.left, c.drags ? 7 : 0) << c.press.x;
        EXPECT_EQ(after.top - before.top, c.drags ? 5 : 0) << c.press.x;
    }
}

// ---- missing skin parts

// A repaint of part of the view (a turn's markers and clocks, any rectangle) leaves the view
// looking exactly as a repaint of the whole view does.
TEST_F(MainWindowTest, APartialRepaintShowsWhatAWholeRepaintShows) {
    SeatFour();
    OpenWindow();
    const HWND view = View().GetSafeHwnd();
    CRect client;
    View().GetClientRect(&client);
    // Samples every third pixel in both directions, which keeps the many comparisons quick.
    auto picture = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < client.Height(); y += 3)
            for (int x = 0; x < client.Width(); x += 3)
                pixels.push_back(m_harness.PixelAt(view, x, y));
        return pixels;
    };
    View().Invalidate(FALSE);
    m_harness.PumpUntilIdle();
    const std::vector<std::uint32_t> whole = picture();
    // Over the background, a label, its marker and the title buttons.
    const RECT parts[] = {{3, 2, 701, 409}, {450, 0, 1024, 60}, {101, 333, 102, 334}};
    for (const RECT& part : parts) {
        View().InvalidateRect(&part, FALSE);
        m_harness.PumpUntilIdle();
        EXPECT_EQ(picture(), whole) << part.left << "," << part.top;
    }
    PostToView(MSG_MOVE, WireOf(MoveRecord{MOVE_STEP, 1, 0, 611, 610, 0, 1}));
    View().Invalidate(FALSE);
    m_harness.PumpUntilIdle();
    const std::vector<std::uint32_t> afterMove = picture();
    // Swaps the 611 and 610 of the first move. This picture comes from the move's own repaint,
    // while the one it is compared with follows a repaint of the whole view.
    PostToView(MSG_MOVE, WireOf(MoveRecord{MOVE_STEP, 1, 0, 610, 611, 0, 1}));
    EXPECT_EQ(picture(), afterMove);
}

// Draws each character of a line as a small block whose colour comes from the character, so a
// clock's digits show in the pixels.
class BlockText final : public TextRenderer {
public:
    // Uses the same six pixels per character as DrawLine, so measured and drawn widths agree.
    SIZE MeasureLine(const FontDescription&, std::u16string_view line) override {
        return SIZE{static_cast<LONG>(6 * line.size()), 10};
    }
    void DrawLine(PixelSurface& target, const RECT& clip, const FontDescription&,
                  std::u16string_view line, int x, int y, COLORREF) override {
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The product wraps at 32 bits and the shift keeps its upper 24 as the colour, under
            // an opaque alpha byte. Neighbouring digits thus get clearly different colours.
            const std::uint32_t pixel =
                0xFF000000u | (static_cast<std::uint32_t>(line[i]) * 2654435761u >> 8);
            // Fills four of a cell's six columns and seven rows. Every pixel is checked against
            // the clip and the surface, so a partial repaint draws only its own part of a
            // character.
            for (int by = y + 2; by < y + 9; ++by)
                for (int bx = x + static_cast<int>(6 * i) + 1; bx < x + static_cast<int>(6 * i) + 5;
                     ++bx)
                    if (bx >= clip.left && bx < clip.right && by >= clip.top && by < clip.bottom &&
                        target.Contains(bx, by))
                        target.At(bx, by) = pixel;
        }
    }
};

// However the turn goes round between moves, with the clock and the marker running, what the
// moves' repaints leave on the screen is what a repaint of the whole view shows.
TEST_F(MainWindowTest, MovesLeaveWhatAWholeRepaintShows) {
    struct Case {
        const char* name;
        std::int16_t seats;
        std::vector<std::int16_t> turns; // the turn seat after each move
    };
    const Case cases[] = {
        {"TwoSeats", 2, {1, 0, 1, 0}},
        {"FourSeats", 4, {1, 2, 3, 0, 1}},
        {"FourSeatsSkippingOne", 4, {2, 3, 1, 2, 0}},
        // A turn no label in use holds is drawn on the top label.
        {"TwoSeatsTurnOnNoLabel", 2, {1, 3, 3, 0}},
    };
    BlockText blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window goes first, then the players and the clock, so that no elapsed time carries
        // over from the previous case.
        m_frame.reset();
        CSingletonGameParas::releasePlayerManager();
        CPlayerTimeControl::ReleaseInstance();
        if (c.seats == 4) {
            SeatFour();
        } else {
            SeatCount = 2;
            AddPlayer(10, 0, "红方", "name1");
            AddPlayer(3, 1, "绿方", "name3");
            Players().SetMyId(10);
            Players().SetTurnSeat(0);
        }
        OpenWindow();
        // Installed once the window is open, and replaced by the fixture's renderer at the end of
        // the pass, before the local one goes out of scope.
        SetTextRenderer(&blocks);
        GameState = 2;
        ASSERT_EQ(PostToView(MSG_PLAY_START, WireOf(SeatBody{0, 0})), 1);
        const HWND view = View().GetSafeHwnd();
        CRect client;
        View().GetClientRect(&client);
        auto picture = [&] {
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < client.Height(); ++y)
                for (int x = 0; x < client.Width(); ++x)
                    pixels.push_back(m_harness.PixelAt(view, x, y));
            return pixels;
        };
        std::int16_t mover = 0;
        // The waits are 1300, 2000, 2700 milliseconds and so on, so the moves fall at different
        // points of the clock's second and the marker's pulse.
        int wait = 1300;
        for (std::int16_t turn : c.turns) {
            m_harness.Advance(wait);
            wait += 700;
            // The test dictates the turn, which lets a row skip a seat or name one that no label
            // holds.
            Players().SetTurnSeat(turn);
            PostToView(MSG_MOVE, WireOf(MoveBy(mover)));
            m_harness.Advance(300);
            mover = turn;
            // Taken before the whole repaint, and no time is advanced between the two pictures, so
            // clock and marker cannot account for a difference.
            const std::vector<std::uint32_t> shown = picture();
            View().Invalidate(FALSE);
            m_harness.PumpUntilIdle();
            // Compared as a plain condition so that a failure does not print two long lists of
            // pixels.
            EXPECT_TRUE(picture() == shown) << "after the turn of seat " << turn;
        }
        SetTextRenderer(&m_text);
    }
}

TEST_F(MainWindowTest, MissingSkinPartLeavesOnlyThatElementUndrawn) {
    CSkinManager& skin = *GetSkin();
    SeatFour();
    const RECT exit = skin.m_rcExitButton;
    const RECT help = skin.m_rcHelpButton;
    const HBITMAP exitBitmap = skin.m_hExitButton;
    // The exit button loses its bitmap and the help button gets a rectangle of no width: two ways
    // of being missing. Both are set before the window opens and draws.
    skin.m_hExitButton = nullptr;
    skin.m_rcHelpButton = RECT{help.left, help.top, help.left, help.bottom};
    OpenWindow();
    auto bitmapPixel = [](HBITMAP bitmap, int x, int y) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The earlier bitmap is selected back before the device context goes away, so the skin's
        // bitmap is not left selected in it.
        CBitmap* previous = dc.SelectObject(CBitmap::FromHandle(bitmap));
        const COLORREF colour = dc.GetPixel(x, y);
        dc.SelectObject(previous);
        return colour;
    };
    auto shown = [&](POINT point) {
        const std::uint32_t pixel = m_harness.PixelAt(View().GetSafeHwnd(), point.x, point.y);
        // The screen pixel has red in its higher bits, while a COLORREF keeps red lowest, so the
        // channels are rebuilt for the comparison.
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    };
    const POINT exitCentre = Centre(exit);
    const POINT helpCentre = Centre(help);
    const POINT hallCentre = Centre(skin.m_rcHallButton);
    // The background starts at the view's origin, so the same coordinates serve for both. The hall
    // button's bitmap starts at its own rectangle, whose corner is subtracted below.
    EXPECT_EQ(shown(exitCentre), bitmapPixel(skin.m_hFrameBack, exitCentre.x, exitCentre.y));
    EXPECT_EQ(shown(helpCentre), bitmapPixel(skin.m_hFrameBack, helpCentre.x, helpCentre.y));
    EXPECT_EQ(shown(hallCentre),
              bitmapPixel(skin.m_hHallButton, hallCentre.x - skin.m_rcHallButton.left,
                          hallCentre.y - skin.m_rcHallButton.top));
    // The labels are drawn all the same.
    EXPECT_TRUE(m_text.Has(u"红方"));
    // The skin object is shared, so its parts are put back for whoever uses it next.
    skin.m_hExitButton = exitBitmap;
    skin.m_rcHelpButton = help;
}

} // namespace

namespace {

// The help button hands the hall's help address to the desktop's browser, unchanged and whole;
// an empty address, or one that would read as an option, opens nothing.
TEST_F(MainWindowTest, HelpButtonOpensTheHallsHelpAddress) {
    CRecordingDesktopOpener opener;
    SeatFour();
    OpenWindow();
    const POINT help = Centre(GetSkin()->m_rcHelpButton);
    // Contains a space and characters a shell would interpret, so an exact match shows that the
    // address was neither split nor expanded.
    const std::string address = "http://help.example/junqi?a=1&b=2 c;$(id)";
    for (const std::string& given : {address, std::string(), std::string("-h"), address}) {
        std::snprintf(HelpUrl, sizeof HelpUrl, "%s", given.c_str());
        m_harness.Click(View().GetSafeHwnd(), help);
        m_harness.Advance(1000); // the next click is no double click
    }
    // Four clicks give two addresses: the empty one and the one starting with a dash open nothing,
    // and the last click shows that the button still works after them.
    EXPECT_EQ(opener.Addresses(), (std::vector<std::string>{address, address}));
    EXPECT_TRUE(WindowOpen());
    EXPECT_TRUE(m_host.sent.empty());
    ResetHostSettings();
}

} // namespace

namespace {

TEST_F(MainWindowTest, AdvertPaneShowsTheTablesAdvertPage) {
    SeatFour();
    // Set before OpenWindow, because the page's address is put together from these three values
    // while the window is being made.
    GameType = 104;
    SubType = 3;
    RoomId = 7;
    OpenWindow();
    CWebView& advert = View().GetAdvertView();
    ASSERT_NE(advert.GetSafeHwnd(), 0u);
    EXPECT_EQ(advert.GetDlgCtrlID(), 12234);
    EXPECT_TRUE(advert.IsWindowVisible());
    CRect placed;
    advert.GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(GetSkin()->m_rcAdvert));
    const HeadlessBackend::WebView* browser = m_harness.Backend().HostedWebView(advert);
    ASSERT_NE(browser, nullptr);
    // Exactly one navigation is expected, with 104, 3 and 7 in their places; a second load of the
    // page would fail the comparison.
    EXPECT_EQ(browser->Navigations(),
              (std::vector<std::string>{"about:blank?type=104&subtype=3&roomid=7"}));
    // Puts the host settings back so that the table's numbers do not reach later tests.
    ResetHostSettings();
}

} // namespace
