/*
 * Drives the button bar inside a real main window with posted game messages, mouse clicks and
 * files on disk, then checks which buttons are on, what reaches the host, which boxes appear and
 * where the pieces stand. A test opens the window in network or local mode, adjusts the shared
 * board model, player list and resume manager, acts, and lets the message loop run idle before it
 * looks. The parameterized suites read their inputs from the case tables that follow them. The
 * resume manager's layout state outlives a window, so opening and tear-down both reset it.
 */
#include "MainWindowFixture.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/BasePiece.h"
#include "model/ResumeManager.h"
#include "platform/files/Archive.h"
#include "platform/files/File.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "protocol/WireBytes.h"
#include "window/ButtonBoardImp.h"
#include "window/DialogCutPiece.h"
#include "window/DialogInformation.h"
#include "window/DialogPeace.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Walks the siblings of the given window from the top of the z-order down, so any top-level window
// serves as the start. dynamic_cast keeps those whose class is Dialog or derives from it. The
// pointers are borrowed and go stale once a dialog is destroyed.
template <class Dialog> std::vector<Dialog*> OpenDialogs(CWnd& anyTopLevel) {
    std::vector<Dialog*> found;
    for (CWnd* window = anyTopLevel.GetWindow(GW_HWNDFIRST); window != nullptr;
         window = window->GetWindow(GW_HWNDNEXT))
        if (auto* dialog = dynamic_cast<Dialog*>(window))
            found.push_back(dialog);
    return found;
}

// Every piece on the board model: point code -> (kind, owner).
std::map<PointCode, std::pair<PieceKind, std::int16_t>> Pieces() {
    // A snapshot by value, so a test can hold one from before an action and compare it afterwards.
    // The map sorts by point code, which makes the comparison independent of the order in which
    // the model lists its pieces.
    std::map<PointCode, std::pair<PieceKind, std::int16_t>> pieces;
    for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions())
        pieces[code] = {piece->GetKind(), piece->GetOwner()};
    return pieces;
}

// Adds to the window fixture the ways of reaching the bar (messages, clicks, layout files) and of
// reading its enabled state.
class ButtonBoardTest : public MainWindowTest {
protected:
    // Seats the players before the window is made. Mode 0 is network play and also goes online;
    // mode 1 is local play. Any seat count other than 4 gives the two-seat table, with the user as
    // id 10 on seat 0 and id 3 on seat 1.
    void Open(std::int16_t localMode, std::int16_t seats = 4) {
        LocalMode = localMode;
        if (seats == 4) {
            SeatFour();
        } else {
            SeatCount = 2;
            AddPlayer(10, 0, "红方", "name1");
            AddPlayer(3, 1, "绿方", "name3");
            Players().SetMyId(10);
        }
        OpenWindow();
        if (localMode == 0)
            GoOnline();
        // Comes last so that the test starts without a layout whatever opening the window did to
        // the state.
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
    }
    void TearDown() override {
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
        MainWindowTest::TearDown();
    }
    CButtonBoard& Bar() { return *View().GetButtonBoardImp()->GetBar(); }
    // Delivers a game message as the network side would: header and body in one heap object whose
    // pointer travels in wParam. The header length must equal the body size, which is 0 for
    // messages without a body.
    void Post(std::int16_t type, const std::vector<std::uint8_t>& body) {
        MessageHeader header;
        InitMessageHeader(header);
        header.type = type;
        header.length = static_cast<std::int32_t>(body.size());
        auto* message = new CMessageRev(header, body.data());
        // One count for the one window that gets the message. Nothing here deletes the object
        // after posting it.
        message->SetRefCount(1);
        Bar().PostMessage(WM_GAMEMSG, reinterpret_cast<WPARAM>(message));
        m_harness.PumpUntilIdle();
    }
    // Clicks the middle of the control through the harness, so a disabled button is tested as the
    // user would meet it. A missing control ends only this helper, not the calling test, though
    // the test is still marked as failed.
    void Click(int id) {
        CBitmapViewer* control = Bar().GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        CRect rect;
        control->GetClientRect(&rect);
        m_harness.Click(control->GetSafeHwnd(), rect.CenterPoint());
        m_harness.PumpUntilIdle();
    }
    // The enabled buttons, less the captured-pieces button, which is enabled throughout.
    std::vector<int> Enabled() {
        EXPECT_TRUE(Bar().GetControl(CButtonBoard::kCapturedPieces)->IsEnabled());
        std::vector<int> ids;
        // An id is listed only if the bar's record and the control itself both say enabled, so a
        // disagreement between the two shows up as a missing id.
        for (const auto& [id, button] : Bar().GetButtons())
            if (id != CButtonBoard::kCapturedPieces && button.enabled &&
                Bar().GetControl(id)->IsEnabled())
                ids.push_back(id);
        return ids;
    }
    // The user's 25 cells in the absolute frame, each with kind (i % 12) - 2, owned by `colour`.
    static void Deploy(std::int16_t colour) {
        const CArmyBoard* board = CSingletonGameParas::getBoard();
        // The kinds run from -2 to 9 and then repeat: cell 0 gets -2, cell 11 gets 9, cell 12 gets
        // -2 again and so does cell 24. Both ends of the range are thus on the board; the refusal
        // cases use -3 and 10, just beyond them.
        for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
            const CBasePoint cell(CResumeManager::kLayoutCells[i][0],
                                  CResumeManager::kLayoutCells[i][1]);
            CSingletonGameParas::getDiagram()->AddPiece(
                board->RotatePoint(colour, ReferenceSeat, cell), static_cast<PieceKind>(i % 12 - 2),
                colour, 1, false);
        }
    }
    // Both path helpers name the same file, one for the program's file classes and one for the
    // standard library. The Windows folder string must already end in its separator, since none is
    // added here.
    std::string WindowsPath(const std::string& name) const { return m_folder.WindowsPath() + name; }
    std::string PosixPath(const std::string& name) const { return m_folder.Path() + "/" + name; }
    // Writes raw bytes, bypassing the serializer, so that a test can make files the program would
    // not save itself.
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(PosixPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Writes through the resume manager's own serializer, so the file has the format the loader
    // expects.
    void WriteLayout(const std::string& name, LayoutRecord layout) {
        CFile file;
        ASSERT_TRUE(file.Open(WindowsPath(name).c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        CResumeManager::Instance()->SerializeLayout(archive, layout);
        // The archive buffers its output and flushes it on Close, so it must be closed before the
        // file under it.
        archive.Close();
        file.Close();
    }
    // Uses the same cells and kinds as Deploy, but in the reference seat's frame, without
    // rotation.
    static LayoutRecord SampleLayout() {
        LayoutRecord layout;
        for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
            layout.point[i] =
                CBasePoint(CResumeManager::kLayoutCells[i][0], CResumeManager::kLayoutCells[i][1])
                    .GetCode();
            layout.kind[i] = static_cast<PieceKind>(i % 12 - 2);
        }
        return layout;
    }
    // Belongs to the fixture object, so it survives a TearDown and SetUp called by hand within one
    // test.
    CScriptedFileDialogs m_files;
};

// ---- creation

struct CreationCase {
    const char* name;
    std::int16_t localMode;
    std::vector<int> ids;              // ascending
    std::vector<int> slots;            // by id, as ids
    std::vector<std::string> captions; // by id, as ids
    // Leaves out 131, the captured-pieces button, because Enabled() checks it separately and does
    // not list it.
    std::vector<int> enabled;
};

class BarCreationTest : public ButtonBoardTest,
                        public ::testing::WithParamInterface<CreationCase> {};

TEST_P(BarCreationTest, MakesTheModesButtonsOnTheSkinsGrid) {
    const CreationCase& c = GetParam();
    Open(c.localMode);
    // Collected in map order and compared as whole lists, so an extra or missing button fails as
    // well as a wrong value.
    std::vector<int> ids, slots;
    std::vector<std::string> captions;
    for (const auto& [id, button] : Bar().GetButtons()) {
        ids.push_back(id);
        slots.push_back(button.slot);
        captions.push_back(button.caption);
        EXPECT_EQ(button.tooltip, button.caption);
        EXPECT_EQ(button.baseImage, 207);
        EXPECT_EQ(button.firstFrame, 209);
        EXPECT_EQ(button.secondFrame, 208);
        // The 1024 skin: pitch 62 x 24, buttons 56 x 20, six columns in one row.
        CRect placed;
        Bar().GetControl(id)->GetWindowRect(&placed);
        Bar().ScreenToClient(&placed);
        // Slot 3, for example, covers x from 186 to 242, leaving a gap of 6 before slot 4 at 248.
        EXPECT_EQ(placed, CRect(62 * button.slot, 0, 62 * button.slot + 56, 20)) << id;
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(Enabled(), c.enabled);
    // The bar at the skin's rectangle, with its own size.
    CRect bar;
    Bar().GetWindowRect(&bar);
    View().ScreenToClient(&bar);
    // The width runs to the right edge of slot 5: 5 * 62 + 56 = 366, with no gap after it.
    EXPECT_EQ(bar, CRect(192, 650, 192 + 5 * 62 + 56, 650 + 20));
}

const CreationCase creationCases[] = {
    {"Network",
     0,
     {105, 106, 107, 108, 131, 135},
     {1, 2, 4, 3, 5, 0},
     {"认输", "和棋", "保存布局", "加载布局", "被吃棋子", "开始"},
     {}},
    {"Local",
     1,
     {107, 108, 128, 129, 131, 139},
     {2, 0, 1, 3, 5, 4},
     {"保存布局", "加载布局", "新建布局", "上一步", "被吃棋子", "下一步"},
     {107, 108, 128}},
};

INSTANTIATE_TEST_SUITE_P(Modes, BarCreationTest, ::testing::ValuesIn(creationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBoardTest, ATakenSlotShiftsTheButtonsAboveIt) {
    Open(0);
    // Before the call 105 is at 1, 106 at 2, 108 at 3, 107 at 4 and 131 at 5. Each from 106 on
    // moves up by one, 105 stays, and slot 0, which 135 has left, remains empty.
    Bar().SetButtonSlot(135, 2); // 106 holds 2; 106 and the ones above move up
    Bar().SetButtonSlot(999, 0); // unknown: nothing
    std::map<int, int> slots;
    for (const auto& [id, button] : Bar().GetButtons())
        slots[id] = button.slot;
    EXPECT_EQ(slots,
              (std::map<int, int>{{105, 1}, {106, 3}, {107, 5}, {108, 4}, {131, 6}, {135, 2}}));
}

// ---- enabling by game message

// The 606 body: four int16 not read, then the first seat (big-endian on the wire).
std::vector<std::uint8_t> DeployStart(std::int16_t firstSeat) {
    std::vector<std::uint8_t> bytes(WireSize<DeployStartBody>);
    // Offset 8 is just past the four int16. DeployStart(2) therefore puts 00 02 in bytes 8 and 9.
    PutInt16(bytes, 8, firstSeat);
    return bytes;
}

// Only the code and the seat are set; the other fields keep their defaults. The seat is the one
// that has just moved, not the one to move next.
MoveRecord Move(std::int16_t seat) {
    MoveRecord move;
    move.code = MOVE_STEP;
    move.seat = seat;
    return move;
}

struct Step {
    std::int16_t type;
    std::vector<std::uint8_t> body;
    std::int16_t round; // the board model's round when it arrives
    std::vector<int> enabled;
};

// Steps run in order against one window, so each expected list also depends on the messages before
// it. Seats not named in seatStates keep the state the fixture gave them.
struct EnableCase {
    const char* name;
    std::vector<std::pair<std::int16_t, std::int16_t>> seatStates; // colour, state
    std::vector<Step> steps;
};

class BarEnableTest : public ButtonBoardTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(BarEnableTest, FollowsTheRound) {
    const EnableCase& c = GetParam();
    Open(0);
    for (const auto& [colour, state] : c.seatStates)
        Players().SetSeatState(colour, state);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        // Set before posting, because the bar judges the turn by the round the board model holds
        // when the message arrives.
        CSingletonGameParas::getDiagram()->SetRound(c.steps[i].round);
        Post(c.steps[i].type, c.steps[i].body);
        EXPECT_EQ(Enabled(), c.steps[i].enabled) << "step " << i;
    }
}

// The user id alone tells the bar whose layout has arrived; points and kinds keep their defaults.
LayoutRecord LayoutOf(std::int32_t userId) {
    LayoutRecord layout;
    layout.userId = userId;
    return layout;
}

const std::vector<int> deployButtons{107, 108, 135};
const std::vector<int> fightButtons{105, 106};

// Turns pass 0, 1, 2, 3 and back to 0, and state 1 marks an army as out. In OutSeatSkipped seat
// 2's move passes over seat 3 to the user, while seat 1's move leads to seat 2 and switches the
// buttons off. In UsersArmyOut the turn would reach seat 0 but that army is out, so nothing comes
// on even in round 9.
const EnableCase enableCases[] = {
    {"DeploymentThenOwnLayout",
     {},
     {{MSG_DEPLOY_START, DeployStart(2), 1, deployButtons},
      {MSG_LAYOUT, WireOf(LayoutOf(3)), 1, deployButtons}, // another's layout
      {MSG_LAYOUT, WireOf(LayoutOf(10)), 1, {}},
      {MSG_NEW_ROUND, {}, 1, {}}}},
    // Seat 3 moves, the user (seat 0) is next: on only after round 3.
    {"UsersTurnAfterRoundThree",
     {},
     {{MSG_MOVE, WireOf(Move(3)), 3, {}},
      {MSG_MOVE, WireOf(Move(3)), 4, fightButtons},
      {MSG_MOVE, WireOf(Move(0)), 4, {}},
      {MSG_MOVE, WireOf(Move(3)), 4, fightButtons},
      {MSG_NEW_ROUND, {}, 4, {}}}},
    // Seat 3's army is out: after seat 2 the turn skips it and reaches the user.
    {"OutSeatSkipped",
     {{3, 1}},
     {{MSG_MOVE, WireOf(Move(2)), 5, fightButtons}, {MSG_MOVE, WireOf(Move(1)), 5, {}}}},
    {"UsersArmyOut", {{0, 1}}, {{MSG_MOVE, WireOf(Move(3)), 9, {}}}},
    {"MoveWithoutAMoveCodeChangesNothing",
     {},
     {{MSG_MOVE, WireOf(Move(3)), 4, fightButtons},
      {MSG_MOVE, WireOf(MoveRecord{}), 4, fightButtons}}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, BarEnableTest, ::testing::ValuesIn(enableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- commands

TEST_F(ButtonBoardTest, SubmitsTheUsersTwentyFiveCellsForEachColour) {
    for (const std::int16_t seats : {4, 2}) {
        for (std::int16_t colour = 0; colour < seats; ++colour) {
            SCOPED_TRACE(testing::Message() << seats << " seats, colour " << colour);
            // The records of sent messages and boxes are emptied by hand, since all passes share
            // one fixture object.
            m_host.sent.clear();
            m_boxes.Clear();
            Open(0, seats);
            // The user becomes whoever holds this colour, so the submitted cells must be turned to
            // that seat's side of the board.
            Players().SetMyId(Players().FindBySeat(colour)->id);
            CSingletonGameParas::getDiagram()->ClearAll();
            Deploy(colour);
            Post(MSG_DEPLOY_START, DeployStart(0));
            // The first click is answered No and must send nothing; the second is answered Yes and
            // must send exactly one layout. The button stays usable after a No.
            m_boxes.Script({IDNO, IDYES});
            Click(CButtonBoard::kStart);
            EXPECT_TRUE(m_host.sent.empty());
            Click(CButtonBoard::kStart);
            LayoutRecord expected;
            expected.userId = static_cast<std::int32_t>(Players().FindBySeat(colour)->id);
            expected.seat = colour;
            const CArmyBoard* board = CSingletonGameParas::getBoard();
            // Builds the expected points with the same rotation as Deploy, in the order of the
            // cell table. The comparison is on wire bytes, so a layout with the right pieces in
            // another order would fail.
            for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
                expected.point[i] =
                    board
                        ->RotatePoint(colour, ReferenceSeat,
                                      CBasePoint(CResumeManager::kLayoutCells[i][0],
                                                 CResumeManager::kLayoutCells[i][1]))
                        .GetCode();
                expected.kind[i] = static_cast<PieceKind>(i % 12 - 2);
            }
            EXPECT_EQ(m_host.sent, (std::vector<SentMessage>{{MSG_LAYOUT, WireOf(expected)}}));
            EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"您确定完成排兵布阵了么？",
                                                                 "您确定完成排兵布阵了么？"}));
            // Every pass needs a new window. The SetUp after the last pass gives the framework's
            // own TearDown something to take down.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(ButtonBoardTest, SubmitSendsNothingWhenACellLacksTheUsersPiece) {
    Open(0);
    Deploy(0);
    // Must be one of the user's 25 cells, so that exactly one is empty when the layout is
    // gathered.
    const CBasePoint hole(8, 12);
    CSingletonGameParas::getDiagram()->RemovePieceAtStep(1, 0, hole, false);
    Post(MSG_DEPLOY_START, DeployStart(0));
    // The question is answered Yes, so the missing piece and not a No is what holds the message
    // back.
    m_boxes.Script({IDYES});
    Click(CButtonBoard::kStart);
    EXPECT_TRUE(m_host.sent.empty());
}

TEST_F(ButtonBoardTest, SurrenderIsRefusedInTheFirstRoundAndAskedAfter) {
    Open(0);
    Post(MSG_MOVE, WireOf(Move(3)));
    for (const std::int16_t round : {0, 1, 2}) {
        m_host.sent.clear();
        m_boxes.Clear();
        CSingletonGameParas::getDiagram()->SetRound(round);
        // Switched on by hand because in rounds 0 to 2 the bar does not do so itself; its own rule
        // waits until after round 3. The limit tested here is the command's own.
        Bar().EnableButton(CButtonBoard::kSurrender, true);
        // The answer is scripted in the refused rounds too. There the empty list of box texts
        // shows that the question was never put.
        m_boxes.Script({IDYES});
        Click(CButtonBoard::kSurrender);
        const auto notices = OpenDialogs<CDialogInformation>(*m_frame);
        if (round <= 1) {
            ASSERT_EQ(notices.size(), 1u) << round;
            EXPECT_EQ(notices[0]->GetText(), "游戏刚刚开始不久，不准投降！");
            // Closes the notice so that the next pass finds one and not two.
            notices[0]->DestroyWindow();
            EXPECT_TRUE(m_host.sent.empty());
            EXPECT_TRUE(m_boxes.Texts().empty());
        } else {
            EXPECT_TRUE(notices.empty());
            EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"您确定要认输么？"}));
            // Only round 2 gets here. Giving up travels as an ordinary move message with the
            // army-out code, the user's seat 0 and the current round.
            EXPECT_EQ(m_host.sent,
                      (std::vector<SentMessage>{
                          {MSG_MOVE, WireOf(MoveRecord{MOVE_ARMY_OUT, 0, ARMY_OUT_GAVE_UP, 0, 0, 0,
                                                       round})}}));
        }
    }
}

TEST_F(ButtonBoardTest, DrawOpensTheOfferWhichSendsIt) {
    Open(0);
    CSingletonGameParas::getDiagram()->SetRound(5);
    Bar().EnableButton(CButtonBoard::kDraw, true);
    Click(CButtonBoard::kDraw);
    const auto offers = OpenDialogs<CDialogPeace>(*m_frame);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0]->IsRequestMode());
    CRect rect;
    // The second button of the offer is the one that sends it. Opening the dialog alone must not
    // send anything, which the single expected message confirms.
    offers[0]->GetButtons()[1]->GetClientRect(&rect);
    m_harness.Click(offers[0]->GetButtons()[1]->GetSafeHwnd(), rect.CenterPoint());
    m_harness.PumpUntilIdle();
    // The 5 is the round set above.
    EXPECT_EQ(m_host.sent, (std::vector<SentMessage>{{MSG_DRAW_OFFER, WireOf(DrawBody{0, 5, 0})}}));
}

TEST_F(ButtonBoardTest, AWatchersClicksDoNothing) {
    Open(0);
    AddPlayer(20, -1, "看客", "watcher", ROLE_WATCHER, 2);
    Players().SetMyId(20);
    PlayerRole = ROLE_WATCHER;
    CSingletonGameParas::getDiagram()->SetRound(5);
    // With each button on and the round past the surrender limit, only the watcher's role is left
    // to stop the commands.
    Bar().EnableAllButtons(true);
    // These answers are there to be left unused. A command that ran would get past its question or
    // file dialog and leave a trace in one of the lists checked below.
    m_boxes.Script({IDYES, IDYES});
    m_files.Script(std::string("\\nowhere.jqrd"));
    for (const int id : {CButtonBoard::kStart, CButtonBoard::kSurrender, CButtonBoard::kDraw,
                         CButtonBoard::kLoadLayout})
        Click(id);
    EXPECT_TRUE(m_host.sent.empty());
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_TRUE(m_files.Requests().empty());
    EXPECT_TRUE(OpenDialogs<CDialogPeace>(*m_frame).empty());
    EXPECT_TRUE(OpenDialogs<CDialogInformation>(*m_frame).empty());
}

// A real release over the bar whose key flags add up to a button's id is no click.
TEST_F(ButtonBoardTest, OnlyTheButtonsOwnReportRunsACommand) {
    Open(0);
    // Past the rounds in which surrender is refused, so a command that ran would show its
    // question.
    CSingletonGameParas::getDiagram()->SetRound(5);
    Bar().EnableAllButtons(true);
    m_boxes.Script({IDYES});
    // The point (300, 10) lies within slot 4, x 248 to 304, so this has the form of a true release
    // over the bar. Its wParam equals the surrender id, yet no question may appear.
    Bar().SendMessage(WM_LBUTTONUP, CButtonBoard::kSurrender, MAKELPARAM(300, 10));
    m_harness.PumpUntilIdle();
    EXPECT_TRUE(m_boxes.Texts().empty());
    // Next the same message without a point, while the button is off: a disabled button's id must
    // not run the command either.
    Bar().EnableButton(CButtonBoard::kSurrender, false);
    Bar().SendMessage(WM_LBUTTONUP, CButtonBoard::kSurrender, 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
    Bar().EnableButton(CButtonBoard::kSurrender, true);
    Click(CButtonBoard::kSurrender);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"您确定要认输么？"}));
}

// ---- loading

TEST_F(ButtonBoardTest, LayoutSavedAndLoadedLandsInTheUsersArea) {
    for (std::int16_t colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE(colour);
        m_boxes.Clear();
        Open(0);
        Players().SetMyId(Players().FindBySeat(colour)->id);
        Deploy(colour);
        const auto deployed = Pieces();
        // Marks the deployment as the user's own layout before saving, and the button is then
        // enabled by hand because no deployment message was posted.
        CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
        Bar().EnableButton(CButtonBoard::kSaveLayout, true);
        m_files.Script(WindowsPath("mine.jqrd"));
        Click(CButtonBoard::kSaveLayout);
        ASSERT_TRUE(std::filesystem::exists(PosixPath("mine.jqrd")));
        // Another seat's deployment beside it stays through the load.
        CSingletonGameParas::getDiagram()->ClearAll();
        // The next colour round the table; for colour 3 it wraps to 0.
        const std::int16_t other = static_cast<std::int16_t>((colour + 1) % 4);
        Deploy(other);
        const auto others = Pieces();
        Bar().EnableButton(CButtonBoard::kLoadLayout, true);
        m_files.Script(WindowsPath("mine.jqrd"));
        Click(CButtonBoard::kLoadLayout);
        // The result should be the union of both deployments. insert keeps entries already
        // present, which costs nothing here because the two seats' areas share no cell.
        auto expected = others;
        expected.insert(deployed.begin(), deployed.end());
        const auto texts = m_boxes.Texts();
        // Only the read-failure text is ruled out; other boxes may have appeared.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "文件读取失败！"), 0);
        EXPECT_EQ(Pieces(), expected);
        EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_OWN);
        TearDown();
        SetUp();
    }
}

struct Refusal {
    const char* name;
    std::int16_t localMode;
    std::string file;
    std::vector<std::uint8_t> bytes; // written unless empty
    std::vector<std::string> boxes;
};

class BarRefusalTest : public ButtonBoardTest, public ::testing::WithParamInterface<Refusal> {};

// Writes the layout format by hand, low byte first: 4 bytes of point and 2 of kind per piece, 150
// bytes for 25 pieces. Kind -3 becomes FD FF. Values the serializer might not accept can be
// written this way.
std::vector<std::uint8_t> LayoutBytes(LayoutRecord layout) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(layout.point[i] >> (8 * b)));
        for (int b = 0; b < 2; ++b)
            bytes.push_back(static_cast<std::uint8_t>(layout.kind[i] >> (8 * b)));
    }
    return bytes;
}

// A valid layout, kind 3 on every cell, with one entry altered. Zero for point or kind means leave
// it as it is, so Changed(3, 0, 10) alters only the kind of entry 3. Kind 0 therefore cannot be
// asked for.
LayoutRecord Changed(int index, std::int32_t point, PieceKind kind) {
    LayoutRecord layout;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        layout.point[i] =
            CBasePoint(CResumeManager::kLayoutCells[i][0], CResumeManager::kLayoutCells[i][1])
                .GetCode();
        layout.kind[i] = 3;
    }
    if (point != 0)
        layout.point[index] = point;
    if (kind != 0)
        layout.kind[index] = kind;
    return layout;
}

// Every refused file leaves the board, the layout state, the seat count and the pending count.
TEST_P(BarRefusalTest, LeavesEverythingAsItWas) {
    const Refusal& c = GetParam();
    Open(c.localMode);
    // Pieces must be on the board beforehand, or a loader that cleared it before failing would go
    // unnoticed.
    Deploy(0);
    CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
    PendingMoves = 0;
    const auto before = Pieces();
    if (!c.bytes.empty())
        WriteBytes(c.file, c.bytes);
    // Calls the loader directly, without the file dialog, so the return value can be checked as
    // well.
    EXPECT_FALSE(Bar().LoadFile(WindowsPath(c.file)));
    EXPECT_EQ(Pieces(), before);
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_OWN);
    EXPECT_EQ(SeatCount, 4);
    EXPECT_EQ(PendingMoves, 0);
    EXPECT_EQ(m_boxes.Texts(), c.boxes);
    EXPECT_TRUE(m_host.sent.empty());
}

const std::vector<std::string> readFailed{"文件读取失败！"};

// A missing layout fails without a box, while a missing record reports the failure. CellTwice
// gives entry 3 the point of another entry, so one cell appears twice and one not at all; the two
// kind cases lie one step beyond the range -2 to 9.
const Refusal refusals[] = {
    {"MissingLayoutIsSilent", 1, "missing.jqrd", {}, {}},
    {"MissingRecord", 1, "missing.jqr", {}, readFailed},
    {"ShortLayout", 1, "short.jqrd", {1, 2, 3}, readFailed},
    {"BrokenRecord", 1, "broken.JQR", {9, 9, 9, 9}, readFailed},
    {"RecordInNetworkPlay", 0, "game.jqr", {0}, readFailed},
    {"CellOutsideTheArea", 1, "out.jqrd", LayoutBytes(Changed(3, CBasePoint(1, 1).GetCode(), 0)),
     readFailed},
    {"CellTwice", 1, "twice.jqrd", LayoutBytes(Changed(3, CBasePoint(6, 11).GetCode(), 0)),
     readFailed},
    {"KindTooHigh", 1, "high.jqrd", LayoutBytes(Changed(3, 0, 10)), readFailed},
    {"KindTooLow", 1, "low.jqrd", LayoutBytes(Changed(3, 0, -3)), readFailed},
};

INSTANTIATE_TEST_SUITE_P(Files, BarRefusalTest, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A record of two seats: two pieces, a plain move of each seat, one forfeited turn, then a
// second move of seat 0.
GameRecord SampleRecord() {
    GameRecord record;
    record.names[0] = "甲";
    record.names[1] = "乙";
    record.playerCount = 2;
    record.startCodes[0] = CBasePoint(8, 12).GetCode();
    record.startKinds[0] = 5;
    record.startOwners[0] = 0;
    record.startCodes[1] = CBasePoint(8, 4).GetCode();
    record.startKinds[1] = 6;
    record.startOwners[1] = 1;
    // Every move is plain, without a fight, so replaying it only shifts a piece from one cell to
    // another.
    auto move = [](std::int16_t code, std::int16_t seat, CBasePoint from, CBasePoint to,
                   std::int16_t round) {
        MoveRecord m;
        m.code = code;
        m.seat = seat;
        m.result = FIGHT_PLAIN;
        m.from = from.GetCode();
        m.to = to.GetCode();
        m.round = round;
        return m;
    };
    // Seat 0 goes from (8, 12) to (8, 11) in round 1 and forfeits in round 2. Seat 1 goes from (8,
    // 4) to (8, 5) and then to (8, 6). The forfeit carries the point (0, 0) twice because no piece
    // moves.
    record.moves = {move(MOVE_STEP, 0, {8, 12}, {8, 11}, 1), move(MOVE_STEP, 1, {8, 4}, {8, 5}, 1),
                    move(MOVE_FORFEIT, 0, {0, 0}, {0, 0}, 2),
                    move(MOVE_STEP, 1, {8, 5}, {8, 6}, 2)};
    return record;
}

// The record counterpart of WriteLayout, with the same rule that the archive closes before the
// file.
void WriteRecord(const std::string& windowsPath, GameRecord record) {
    CFile file;
    ASSERT_TRUE(file.Open(windowsPath.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive archive(&file, CArchive::store);
    CResumeManager::Instance()->SerializeRecord(archive, record);
    archive.Close();
    file.Close();
}

struct PathCase {
    const char* name;
    std::string file;
    bool record;
};

class BarPathTest : public ButtonBoardTest, public ::testing::WithParamInterface<PathCase> {};

// The last three characters decide, in any case: a record replays, anything else is a layout.
TEST_P(BarPathTest, EndingChoosesTheReader) {
    const PathCase& c = GetParam();
    Open(1);
    if (c.record)
        WriteRecord(WindowsPath(c.file), SampleRecord());
    else
        WriteLayout(c.file, SampleLayout());
    ASSERT_TRUE(Bar().LoadFile(WindowsPath(c.file)));
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, c.record ? LAYOUT_RECORD : LAYOUT_OWN);
    // The sample record has two players and its loading changes the seat count; a layout leaves
    // the four seats alone.
    EXPECT_EQ(SeatCount, c.record ? 2 : 4);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// The ending jqrd counts as a layout because its last three characters are qrd, not jqr.
const PathCase pathCases[] = {
    {"Record", "game.jqr", true},          {"RecordUpperCase", "GAME.JQR", true},
    {"RecordMixedCase", "game.JqR", true}, {"Layout", "mine.jqrd", false},
    {"OtherEnding", "mine.txt", false},    {"NoEnding", "mine", false},
};

INSTANTIATE_TEST_SUITE_P(Paths, BarPathTest, ::testing::ValuesIn(pathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBoardTest, RecordReplaysItsMovesAndTheStepsWalkThem) {
    Open(1);
    // The frame loops the replayed moves back to its windows, the board among them.
    CCommunicationLayer::SetHost(m_frame.get());
    WriteRecord(WindowsPath("game.jqr"), SampleRecord());
    EXPECT_EQ(Enabled(), (std::vector<int>{107, 108, 128}));
    m_files.Script(WindowsPath("game.jqr"));
    Click(CButtonBoard::kLoadLayout);
    // Zero means that each replayed move has come back and been applied, so the board can be
    // compared now.
    EXPECT_EQ(PendingMoves, 0);
    EXPECT_EQ(SeatCount, 2);
    using Cells = std::map<PointCode, std::pair<PieceKind, std::int16_t>>;
    // The four expected positions hold the same two pieces, kind 5 of seat 0 and kind 6 of seat 1,
    // and differ only in their cells.
    const Cells end{{CBasePoint(8, 11).GetCode(), {5, 0}}, {CBasePoint(8, 6).GetCode(), {6, 1}}};
    const Cells afterFirst{{CBasePoint(8, 11).GetCode(), {5, 0}},
                           {CBasePoint(8, 4).GetCode(), {6, 1}}};
    const Cells afterSecond{{CBasePoint(8, 11).GetCode(), {5, 0}},
                            {CBasePoint(8, 5).GetCode(), {6, 1}}};
    const Cells start{{CBasePoint(8, 12).GetCode(), {5, 0}}, {CBasePoint(8, 4).GetCode(), {6, 1}}};
    EXPECT_EQ(Pieces(), end);
    EXPECT_EQ(Enabled(), (std::vector<int>{107, 108, 128, 129, 139}));
    // Back over the last move, then over the forfeit (no cell changes) to the second move.
    Click(CButtonBoard::kStepBack);
    EXPECT_EQ(Pieces(), afterSecond);
    // This single click undoes both the forfeit and seat 1's first move. The record has four
    // entries but takes three clicks, since the forfeit gets none of its own.
    Click(CButtonBoard::kStepBack);
    EXPECT_EQ(Pieces(), afterFirst);
    Click(CButtonBoard::kStepBack);
    EXPECT_EQ(Pieces(), start);
    Click(CButtonBoard::kStepBack); // at the start: stays
    EXPECT_EQ(Pieces(), start);
    // Forward again through the same positions. The end is listed twice because a click past the
    // last move must leave the board as it is.
    for (const Cells* expected : {&afterFirst, &afterSecond, &end, &end}) {
        Click(CButtonBoard::kStepForward);
        EXPECT_EQ(Pieces(), *expected);
    }
    // Pending moves hold the steps back.
    PendingMoves = 1;
    // The button is still enabled, so the click arrives and only the pending count makes it do
    // nothing.
    Click(CButtonBoard::kStepBack);
    EXPECT_EQ(Pieces(), end);
    PendingMoves = 0;
    // A new layout and a 601 switch the steps off.
    m_boxes.Script({IDCANCEL});
    Click(CButtonBoard::kNewLayout);
    EXPECT_EQ(Enabled(), (std::vector<int>{107, 108, 128}));
    Post(MSG_NEW_ROUND, {});
    // In local mode too a new round switches off all the listed buttons, loading and saving
    // included.
    EXPECT_EQ(Enabled(), std::vector<int>{});
}

} // namespace

namespace {

TEST_F(ButtonBoardTest, CapturedPiecesButtonOpensTheirWindowInBothModes) {
    for (const std::int16_t mode : {0, 1}) {
        Open(mode);
        // The new-round message turns the other buttons off, so this also shows that the
        // captured-pieces button still works after it.
        Post(MSG_NEW_ROUND, {});
        Click(CButtonBoard::kCapturedPieces);
        EXPECT_EQ(OpenDialogs<CDialogCutPiece>(*m_frame).size(), 1u) << mode;
        TearDown();
        SetUp();
    }
}

} // namespace
