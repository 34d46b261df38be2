// The board window on the headless backend: geometry and view turning, the deployment, the
// input state machine, and whole rounds driven by the server's messages, every sent body checked
// byte for byte.
#include "BoardFixture.h"

#include "app/HostSettings.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingDesktopOpener.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedMenus.h"
#include "platform/window/Application.h"
#include "platform/window/Region.h"

#include <gtest/gtest.h>

namespace {

using Table = BoardTable<HeadlessWindowHarness>;

// SetCursor returns the shape that was set before the call, so the function sets 0 to learn the
// current one and puts it straight back. Reading therefore leaves the cursor as it was, and a test
// can ask twice and get the same answer.
HCURSOR CurrentCursor() {
    const HCURSOR shape = SetCursor(0);
    SetCursor(shape);
    return shape;
}

// ---- geometry and view turning

TEST(BoardGeometry, PointsAndPixelsTruncateTowardZero) {
    // A row is one grid and one pixel: a and d go to SetSpacing, b and c to SetSkew, origin to
    // SetOrigin. A point (x, y) lies at pixel x = origin.x + a*x + b*y and pixel y = origin.y +
    // c*x + d*y. The last field is the point expected back.
    struct Case {
        int a, d;
        std::int16_t b, c;
        POINT origin;
        POINT pixel;
        CBasePoint point;
    };
    // Half a step is added before the cut toward zero, so a pixel goes to the nearest point. From
    // origin 20, pixel 359 is 339/40 = 8.475, plus a half 8.975, hence column 8, while 360 gives
    // exactly 9. Left of the origin, -30 gives -1.25 + 0.5 = -0.75, which is cut to 0, and column
    // -1 starts at -40. With a*d equal to b*c the grid cannot be inverted, and the answer is (-1,
    // -1).
    const Case cases[] = {
        {40, 35, 0, 0, {20, 20}, {39, 37}, {0, 0}},
        {40, 35, 0, 0, {20, 20}, {40, 38}, {1, 1}},
        {40, 35, 0, 0, {20, 20}, {0, 0}, {0, 0}},     // left of the field: still 0
        {40, 35, 0, 0, {20, 20}, {-30, -20}, {0, 0}}, // truncated toward zero, not down
        {40, 35, 0, 0, {20, 20}, {-40, -38}, {-1, -1}},
        {40, 35, 0, 0, {20, 20}, {340, 580}, {8, 16}},
        {40, 35, 0, 0, {20, 20}, {359, 597}, {8, 16}},
        {40, 35, 0, 0, {20, 20}, {360, 598}, {9, 17}},
        {40, 35, 10, 5, {20, 20}, {20 + 400 + 30, 20 + 50 + 105}, {10, 3}}, // skewed
        {0, 35, 0, 0, {20, 20}, {100, 100}, {-1, -1}},    // no column step: no point
        {40, 35, 40, 35, {20, 20}, {100, 100}, {-1, -1}}, // A D = B C: no point
    };
    // One board serves all the rows, so a row has to set spacing, skew and origin together. A
    // value left out would carry over from the row before, such as the skew of 10 and 5.
    CArmyBoardWindow board;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y << " A " << c.a);
        board.SetSpacing(c.a, c.d);
        board.SetSkew(c.b, c.c);
        board.SetOrigin(c.origin.x, c.origin.y);
        const CBasePoint point = board.PixelToPoint(c.pixel.x, c.pixel.y);
        EXPECT_EQ(point.GetX(), c.point.GetX());
        EXPECT_EQ(point.GetY(), c.point.GetY());
    }
    board.SetSpacing(40, 35);
    board.SetSkew(10, 5);
    board.SetOrigin(20, 20);
    // The way back from the skewed row above: column 10, row 3 gives x = 20 + 10*40 + 3*10 = 450
    // and y = 20 + 10*5 + 3*35 = 175.
    EXPECT_EQ(board.PointToPixel(CBasePoint(10, 3)), CPoint(20 + 400 + 30, 20 + 50 + 105));
    board.SetSkew(0, 0);
    EXPECT_EQ(board.PointToPixel(CBasePoint(0, 0)), CPoint(20, 20));
    EXPECT_EQ(board.PointToPixel(CBasePoint(8, 16)), CPoint(340, 580));
}

// The view is the 0 to 16 square turned so that the user's army lies at the bottom. With four
// seats, colour 1 maps (x, y) to (y, 16 - x), so (6, 11) becomes (11, 10). With two seats, colour
// 1 sits opposite and gets the half turn (16 - x, 16 - y), so (6, 11) becomes (10, 5).
TEST(BoardGeometry, TheViewTurnsToTheUsersColourExceptInLocalPlay) {
    struct Case {
        std::int16_t seats;
        std::int16_t localMode;
        std::int16_t colour; // -1: the user has no record
        CBasePoint absolute;
        CBasePoint view;
    };
    const Case cases[] = {
        {4, 0, 0, {8, 16}, {8, 16}},  {4, 0, 1, {8, 16}, {16, 8}},  {4, 0, 2, {8, 16}, {8, 0}},
        {4, 0, 3, {8, 16}, {0, 8}},   {4, 0, 1, {6, 11}, {11, 10}}, {2, 0, 1, {8, 16}, {8, 0}},
        {2, 0, 1, {6, 11}, {10, 5}},  {4, 1, 2, {8, 16}, {8, 16}},  {2, 1, 1, {6, 11}, {6, 11}},
        {4, 0, -1, {8, 16}, {8, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "seats " << c.seats << " local " << c.localMode << " colour " << c.colour);
        // The seat count, the local mode and the player registry live outside the board and
        // outlast a loop pass. Both have to be cleared here, or the row with colour -1 would still
        // find the user of an earlier row and turn the view.
        ResetSharedWords();
        CSingletonGameParas::releasePlayerManager();
        SeatCount = c.seats;
        LocalMode = c.localMode;
        if (c.colour >= 0)
            Table::Seat(c.colour, 7, "me", true);
        CArmyBoardWindow board;
        const CBasePoint view = board.ToView(c.absolute);
        EXPECT_EQ(view.GetX(), c.view.GetX());
        EXPECT_EQ(view.GetY(), c.view.GetY());
        // FromView must undo ToView exactly, because clicks arrive in view points while the model
        // and the messages use absolute ones. A turn that was wrong in one direction alone would
        // send moves from the wrong point.
        const CBasePoint back = board.FromView(view);
        EXPECT_EQ(back.GetX(), c.absolute.GetX());
        EXPECT_EQ(back.GetY(), c.absolute.GetY());
    }
    // There is no fixture to tidy up here, so the test itself drops the registry and the words it
    // set, and the tests that follow start without its user.
    CSingletonGameParas::releasePlayerManager();
    ResetSharedWords();
}

// ---- the pane

class BoardPaneTest : public ::testing::Test {
protected:
    void TearDown() override { table.Close(); }
    Table table;
};

// The expected numbers hang together: a size of 680 by 600 placed at (6, 36) ends at (686, 636),
// and point (8, 16) lies at 20 + 8*40 = 340 and 20 + 16*35 = 580 inside the pane. The probes then
// walk along the edges of the cross.
TEST_F(BoardPaneTest, TakesTheSkinGeometryAndItsTwelveCornerOutline) {
    table.Open(4, 0);
    CArmyBoardWindow* board = table.Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetDlgCtrlID(), 102);
    EXPECT_EQ(board->GetBoardSize(), CSize(680, 600));
    CRect placed;
    board->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(6, 36, 686, 636));
    EXPECT_EQ(board->PointToPixel(CBasePoint(8, 16)), CPoint(340, 580));
    // Inside the cross the board answers the pointer; in the corners between its arms the view
    // beneath does.
    struct Probe {
        POINT screen;
        bool board;
    };
    // Screen points are written as the pane's corner (6, 36) plus an offset within the board. At
    // the top edge the upright arm starts at offset 240, since 239 misses; at the left edge the
    // side arm has begun by row 214 but not at 212. Offset 439 on the bottom row still belongs to
    // the upright arm.
    const Probe probes[] = {
        {{6 + 5, 36 + 5}, false},     {{6 + 240, 36 + 1}, true},   {{6 + 239, 36 + 1}, false},
        {{6 + 340, 36 + 300}, true},  {{6 + 1, 36 + 214}, true},   {{6 + 1, 36 + 212}, false},
        {{6 + 679, 36 + 599}, false}, {{6 + 439, 36 + 599}, true},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.screen.x << "," << probe.screen.y);
        // The test compares windows and does not look at the region itself: a point cut out of the
        // board's region must be answered by some other window, so that clicks in the corners pass
        // through.
        EXPECT_EQ(WindowFromPoint(probe.screen) == board->GetSafeHwnd(), probe.board);
    }
}

// A refused swap is the quickest way to make the bubble exist, since it is created to show a tip.
// The deployment also fills the diagram and the player registry, so that there is something to
// release.
TEST_F(BoardPaneTest, TeardownReleasesTheBoardItsBubbleAndTheSharedObjects) {
    table.Open(2, 0);
    Table::Seat(0, 100, "Alice", true);
    table.Receive(MSG_DEPLOY_START, kDeployStart);
    table.ClickAt(7, 16); // the flag
    table.ClickAt(6, 11); // refused: the flag stays in a headquarters, with a tip
    CTipToolWnd* tip = table.Board()->GetTipWindow();
    ASSERT_NE(tip, nullptr);
    // Both handles are taken while the objects still live. After the pane is reset the tip pointer
    // dangles, and a handle is the one thing that can still be looked up.
    const HWND tipWindow = tip->GetSafeHwnd();
    const HWND boardWindow = table.pane->GetHwnd();
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_NE(tip->GetDlgCtrlID(), 102);
    // Dropping the pane alone must take the board, the tip and the shared registries with it.
    // Close is called later by TearDown and must cope with a pane that is already gone.
    table.pane.reset();
    EXPECT_EQ(CWnd::FromHandle(tipWindow), nullptr);
    EXPECT_EQ(CWnd::FromHandle(boardWindow), nullptr);
    // The registries start afresh: a new board, an empty model.
    EXPECT_EQ(CSingletonGameParas::getDiagram()->GetPositions().size(), 0u);
    EXPECT_EQ(CSingletonGameParas::getPlayerManager()->GetMe(), nullptr);
}

// ---- deployment

class BoardDeployTest : public ::testing::Test {
protected:
    // The seats come before the deploy start because the army dealt then belongs to the user, who
    // has to be known. What the setup itself sent and played is thrown away at the end, so a test
    // sees just what its own clicks caused.
    void SetUp() override {
        table.Open(2, 0);
        Table::Seat(0, 100, "Alice", true);
        Table::Seat(1, 200, "Bob");
        table.Receive(MSG_NEW_ROUND, NewRoundBody{});
        table.Receive(MSG_DEPLOY_START, kDeployStart);
        table.host.Take();
        table.sound.TakePlayed();
    }
    void TearDown() override { table.Close(); }
    // An empty point answers -99, a value no piece in these tests has, so a missing piece shows up
    // as a failed comparison and not as a null dereference.
    static PieceKind KindAt(int x, int y) {
        const CBasePoint point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        const CBasePiece* piece = Table::Diagram()->GetPieceAt(&point);
        return piece ? piece->GetKind() : PieceKind{-99};
    }
    Table table;
};

// A point code is column times 100 plus row, so 611 is (6, 11). The first click picks that piece
// and the second swaps it with the one at (7, 13). Nothing goes to the server for this: arranging
// stays on the user's own board.
TEST_F(BoardDeployTest, TheUsersDefaultArmyIsArrangedByTwoClicks) {
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_OWN);
    EXPECT_EQ(Table::Diagram()->GetPositions().size(), 25u);
    EXPECT_EQ(KindAt(6, 11), 1);
    EXPECT_EQ(KindAt(7, 13), 6);

    table.ClickAt(6, 11);
    EXPECT_TRUE(table.Board()->IsPicked());
    EXPECT_EQ(table.Board()->m_vecSelection, (std::vector<PointCode>{611}));
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{503}));

    const std::uint64_t before = table.harness.Clock().NowMs();
    table.ClickAt(7, 13);
    EXPECT_EQ(KindAt(6, 11), 6);
    EXPECT_EQ(KindAt(7, 13), 1);
    // The swap plays sound 503 twice, and the two are 100 ms apart on the harness's clock. The
    // pause must run on that clock: a wait on real time would leave the two stamps equal and slow
    // the tests down.
    ASSERT_EQ(table.sound.played, (std::vector<int>{503, 503}));
    EXPECT_EQ(table.sound.at[1] - table.sound.at[0], 100u); // the pause, on the layer's clock
    EXPECT_GE(table.sound.at[0], before);
    EXPECT_FALSE(table.Board()->IsPicked());
    EXPECT_TRUE(table.Board()->m_vecSelection.empty());
    EXPECT_TRUE(table.host.Take().empty());
}

// The refusal must leave no trace but the tip: both pieces stay where they were, the pick and its
// mark are gone, and there is no sound, where a swap that is carried out plays 503.
TEST_F(BoardDeployTest, ARefusedSwapUnpicksAndTellsWhy) {
    table.ClickAt(7, 16); // the flag
    table.sound.TakePlayed();
    table.ClickAt(6, 11);
    EXPECT_EQ(KindAt(7, 16), KIND_FLAG);
    EXPECT_EQ(KindAt(6, 11), 1);
    EXPECT_FALSE(table.Board()->IsPicked());
    EXPECT_TRUE(table.Board()->m_vecSelection.empty());
    EXPECT_TRUE(table.sound.TakePlayed().empty());
    ASSERT_NE(table.Board()->GetTipWindow(), nullptr);
    EXPECT_STREQ(table.Board()->GetTipWindow()->GetText(), "军棋只能放在大本营！");
}

TEST_F(BoardDeployTest, NoArrangingOthersPiecesNorAsAWatcherNorOnceAccepted) {
    // The piece is put in as kind 3 of owner 1, face down. A click on it is refused aloud with
    // sound 504, unlike the two refusals further on.
    Table::Diagram()->AddPiece(CBasePoint(8, 5), 3, 1, 0, false);
    table.ClickAt(8, 5);
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{504}));
    EXPECT_FALSE(table.Board()->IsPicked());

    PlayerRole = ROLE_WATCHER;
    table.ClickAt(6, 11);
    EXPECT_FALSE(table.Board()->IsPicked());
    PlayerRole = ROLE_PLAYER;

    // Once the user's seat agrees, his layout is fixed and clicks no longer pick. The empty sound
    // list below covers this click and the watcher's click before it, so both are ignored in
    // silence.
    table.Receive(MSG_AGREE, SeatBody{0, 1});
    EXPECT_TRUE(table.Board()->IsLayoutAccepted());
    table.ClickAt(6, 11);
    EXPECT_FALSE(table.Board()->IsPicked());
    EXPECT_TRUE(table.sound.TakePlayed().empty());

    // Moving the mouse while deploying changes nothing.
    table.MoveTo(7, 13);
    EXPECT_TRUE(table.Board()->m_vecSelection.empty());
}

TEST_F(BoardDeployTest, AWatcherGetsNoArmyAtTheDeployStart) {
    PlayerRole = ROLE_WATCHER;
    // SetUp has already dealt the army while the role was still that of a player. The board and
    // the layout state are put back to empty first; otherwise the old 25 pieces would hide whether
    // a watcher was given any.
    Table::Diagram()->ClearAll();
    CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
    table.Receive(MSG_DEPLOY_START, kDeployStart);
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_NONE);
    EXPECT_TRUE(Table::Diagram()->GetPositions().empty());
}

// ---- the input state machine while playing

// Two seats, the user at seat 0 and to move. Mine: 5 at (6,11), 3 at (8,11), 4 in a
// headquarters at (7,16), 5 at (10,11). Bob's: 2 in the camp (7,12), 2 at (10,10), 6 at (8,14).
class BoardInputTest : public ::testing::Test {
protected:
    // HiddenPieces is set to 0 before the layouts arrive, because it is then that Bob's pieces are
    // laid face up or face down. The play start comes last: it sets the playing state and gives
    // seat 0 the turn, without which a click would be refused.
    void SetUp() override {
        table.Open(2, 0);
        Table::Seat(0, 100, "Alice", true);
        Table::Seat(1, 200, "Bob");
        HiddenPieces = 0;
        table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}, {811, 3}, {716, 4}, {1011, 5}}));
        table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{712, 2}, {1010, 2}, {814, 6}}));
        table.Receive(MSG_PLAY_START, SeatBody{0, 0});
        table.host.Take();
        table.sound.TakePlayed();
    }
    void TearDown() override { table.Close(); }
    Table table;
};

// A Click is a press and a release at the same point. Down and Up exist on their own so that a
// case can stop halfway, with the button still held, or release somewhere else, as a drag does.
enum class Act { Click, Down, Up, Move };
struct Step {
    Act act;
    int x, y;
};

// The outcome of a case is the whole visible state after its steps. Picked means a piece is
// chosen; picking holds just while the button is still down on it; hover means the pointer is over
// a legal target; waiting means a move was sent and its answer is due.
struct InputCase {
    const char* what;
    std::function<void()> state; // words set before the steps
    std::vector<Step> steps;
    std::vector<int> sounds;
    const char* tip; // nullptr: no tip
    std::vector<SentMessage> sent;
    bool picked, picking, hover, waiting;
    std::vector<PointCode> selection;
    HCURSOR cursor; // 0: not checked
};

// In a move sent by the user, the field that holds the fight's result in the server's answer
// carries the kind of the moving piece. The piece of kind 5 going from 611 to 610 is sent with 5
// and comes back with FIGHT_PLAIN.
MoveRecord UserMove(PointCode from, PointCode to, std::int16_t kind) {
    return Table::Move(MOVE_STEP, 0, kind, from, to);
}

TEST_F(BoardInputTest, StateMachine) {
    const auto none = [] {};
    // The first cases shut input off in one way each and expect sound 504. The later ones show
    // that the selection is not the pick: a legal hover gives {611, 610} and an illegal one after
    // it leaves {611}, but illegal hovers with no legal one before them leave it empty while the
    // piece stays picked. A failed target keeps the pick, so the user can try another.
    const InputCase cases[] = {
        {"waiting",
         [this] { table.Board()->SetWaiting(true); },
         {{Act::Click, 6, 11}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         true,
         {},
         0},
        {"catch-up",
         [] { CatchUpMode = 2; },
         {{Act::Click, 6, 11}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"round over",
         [] { GameState = 3; },
         {{Act::Click, 6, 11}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"watching",
         [] { PlayerRole = ROLE_WATCHER; },
         {{Act::Click, 6, 11}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"reconnecting",
         [] { Reconnecting = 1; },
         {{Act::Click, 6, 11}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"not my turn",
         [] { Table::Players()->SetTurnSeat(1); },
         {{Act::Click, 6, 11}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"off the field",
         none,
         {{Act::Click, 0, 0}},
         {},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"empty point",
         none,
         {{Act::Click, 6, 10}},
         {},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"Bob's piece",
         none,
         {{Act::Click, 10, 10}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"own piece in a headquarters",
         none,
         {{Act::Click, 7, 16}},
         {504},
         nullptr,
         {},
         false,
         false,
         false,
         false,
         {},
         0},
        {"press on own piece",
         none,
         {{Act::Down, 6, 11}},
         {},
         nullptr,
         {},
         true,
         true,
         false,
         false,
         {611},
         0},
        {"click on own piece",
         none,
         {{Act::Click, 6, 11}},
         {},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {611},
         0},
        {"over a legal empty point",
         none,
         {{Act::Click, 6, 11}, {Act::Move, 6, 10}},
         {},
         nullptr,
         {},
         true,
         false,
         true,
         false,
         {611, 610},
         IDC_CROSS},
        {"over an illegal point",
         none,
         {{Act::Click, 6, 11}, {Act::Move, 6, 10}, {Act::Move, 10, 12}},
         {},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {611},
         IDC_ARROW},
        {"over two illegal points",
         none,
         {{Act::Click, 6, 11}, {Act::Move, 10, 12}, {Act::Move, 8, 12}},
         {},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {},
         IDC_ARROW},
        {"onto the legal empty point",
         none,
         {{Act::Click, 6, 11}, {Act::Move, 6, 10}, {Act::Click, 6, 10}},
         {},
         nullptr,
         {Message(MSG_MOVE, UserMove(611, 610, 5))},
         false,
         false,
         false,
         true,
         {611, 610},
         0},
        {"onto an empty point not judged legal",
         none,
         {{Act::Click, 6, 11}, {Act::Click, 8, 12}},
         {504},
         "此处不能落子",
         {},
         true,
         false,
         false,
         false,
         {611},
         0},
        {"onto Bob's piece in a camp",
         none,
         {{Act::Click, 6, 11}, {Act::Click, 7, 12}},
         {504},
         "不能吃行营里的棋子！",
         {},
         true,
         false,
         false,
         false,
         {611},
         0},
        {"onto Bob's piece",
         none,
         {{Act::Click, 10, 11}, {Act::Click, 10, 10}},
         {},
         nullptr,
         {Message(MSG_MOVE, UserMove(1011, 1010, 5))},
         false,
         false,
         false,
         true,
         {1011},
         0},
        {"onto Bob's piece out of reach",
         none,
         {{Act::Click, 6, 11}, {Act::Click, 8, 14}},
         {504},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {},
         0},
        {"onto another own piece",
         none,
         {{Act::Click, 6, 11}, {Act::Click, 8, 11}},
         {},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {811},
         0},
        {"onto own piece in a headquarters",
         none,
         {{Act::Click, 6, 11}, {Act::Click, 7, 16}},
         {504},
         "落点无效",
         {},
         true,
         false,
         false,
         false,
         {611},
         0},
        {"dragged onto a legal point",
         none,
         {{Act::Down, 6, 11}, {Act::Move, 6, 10}, {Act::Up, 6, 10}},
         {},
         nullptr,
         {Message(MSG_MOVE, UserMove(611, 610, 5))},
         false,
         false,
         false,
         true,
         {611, 610},
         0},
        {"dragged onto another own piece",
         none,
         {{Act::Down, 6, 11}, {Act::Up, 8, 11}},
         {},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {611},
         0},
        {"released where pressed",
         none,
         {{Act::Down, 6, 11}, {Act::Up, 6, 11}},
         {},
         nullptr,
         {},
         true,
         false,
         false,
         false,
         {611},
         0},
        {"mouse while waiting",
         [this] { table.Board()->SetWaiting(true); },
         {{Act::Move, 6, 10}},
         {},
         nullptr,
         {},
         false,
         false,
         false,
         true,
         {},
         IDC_ARROW},
        {"click while waiting after a move",
         none,
         {{Act::Click, 10, 11}, {Act::Click, 10, 10}, {Act::Click, 6, 11}},
         {504},
         nullptr,
         {Message(MSG_MOVE, UserMove(1011, 1010, 5))},
         false,
         false,
         false,
         true,
         {1011},
         0},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is closed and rebuilt for each case, since a case changes words that live
        // outside the table, such as CatchUpMode and Reconnecting. The first pass closes the table
        // that the framework opened, and the framework's own TearDown closes the last one.
        TearDown();
        SetUp();
        // The words are set after SetUp because its play start writes the state and the turn
        // again. The lambdas ask the table for its board when they run, so they reach the board
        // just built and not the one that existed when the list was made.
        c.state();
        for (const Step& step : c.steps) {
            // Steps are given as board points and turned into pixels here, so the cases do not
            // depend on the skin's spacing.
            const POINT pixel = table.PixelOf(step.x, step.y);
            const HWND board = table.pane->GetHwnd();
            switch (step.act) {
            case Act::Click:
                table.harness.Click(board, pixel);
                break;
            case Act::Down:
                table.harness.MouseDown(board, pixel);
                break;
            case Act::Up:
                table.harness.MouseUp(board, pixel);
                break;
            case Act::Move:
                table.harness.MouseMove(board, pixel);
                break;
            }
        }
        CRecordingBoardWindow* board = table.Board();
        EXPECT_EQ(table.sound.TakePlayed(), c.sounds);
        // The tip window is created on demand, so a case without a tip accepts either no window at
        // all or a hidden one. A case with a tip needs it to exist, hold the exact text and be
        // visible.
        const CTipToolWnd* tip = board->GetTipWindow();
        if (c.tip) {
            ASSERT_NE(tip, nullptr);
            EXPECT_STREQ(tip->GetText(), c.tip);
            EXPECT_TRUE(tip->IsWindowVisible());
        } else {
            EXPECT_TRUE(tip == nullptr || !tip->IsWindowVisible());
        }
        EXPECT_EQ(table.host.Take(), c.sent);
        EXPECT_EQ(board->IsPicked(), c.picked);
        EXPECT_EQ(board->IsPicking(), c.picking);
        EXPECT_EQ(board->IsHoverTarget(), c.hover);
        EXPECT_EQ(board->IsWaiting(), c.waiting);
        EXPECT_EQ(board->m_vecSelection, c.selection);
        // The value 0 means that the cursor does not matter in this case. It can therefore not be
        // used to demand that no cursor is set.
        if (c.cursor) {
            EXPECT_EQ(CurrentCursor(), c.cursor);
        }
        // Input while playing must not open a dialog or a notice; refusals are told by sound and
        // tip alone.
        EXPECT_TRUE(board->opened.empty());
    }
}

// What the board finds out about a target is kept while the same piece is picked, so moving back
// over a point needs no new judgement. The answer depends on the piece that moves, so a new pick
// has to empty both lists, or the 610 judged for the piece at 611 would count for the one at 811.
TEST_F(BoardInputTest, JudgementsAreCachedPerPickAndForgottenAtANewPickAndRound) {
    table.ClickAt(6, 11);
    table.MoveTo(6, 10);
    table.MoveTo(8, 12);
    CRecordingBoardWindow* board = table.Board();
    EXPECT_EQ(board->LegalTargets(), (std::vector<PointCode>{610}));
    EXPECT_EQ(board->IllegalTargets(), (std::vector<PointCode>{812}));
    table.ClickAt(8, 11); // another piece: the judgements were for the first
    EXPECT_TRUE(board->LegalTargets().empty());
    EXPECT_TRUE(board->IllegalTargets().empty());
    table.MoveTo(8, 10);
    // It does not matter here whether (8, 10) is legal; the point is that the new piece is judged
    // afresh and lands in one of the two lists.
    EXPECT_FALSE(board->LegalTargets().empty() && board->IllegalTargets().empty());
    board->ResetRound();
    EXPECT_TRUE(board->LegalTargets().empty());
    EXPECT_TRUE(board->IllegalTargets().empty());
}

// This is stricter than the refusals of the state machine: in local play a click on the user's own
// piece does not even play sound 504.
TEST_F(BoardInputTest, LocalPlayIgnoresTheMouseWhilePlaying) {
    LocalMode = 1;
    table.ClickAt(6, 11);
    table.MoveTo(6, 10);
    EXPECT_FALSE(table.Board()->IsPicked());
    EXPECT_TRUE(table.sound.TakePlayed().empty());
}

TEST_F(BoardInputTest, NoSoundWithSoundOff) {
    SoundOn = 0;
    // The click is on Bob's piece, which plays 504 with sound on, so an empty list here comes from
    // the setting and not from a click that was silent anyway.
    table.ClickAt(10, 10);
    EXPECT_TRUE(table.sound.TakePlayed().empty());
}

TEST_F(BoardInputTest, TheContextMenuOpensItsCommands) {
    // Both recorders must exist before the first right click. They stand in for the popup menu and
    // the desktop, so no real menu waits for a choice and no browser starts.
    CScriptedMenus menus;
    CRecordingDesktopOpener opener;
    std::snprintf(HelpUrl, sizeof HelpUrl, "%s", "http://help.example/junqi?a=1&b=2 x");
    // One answer is used up per right click. Three of the six reach the board's own windows, in
    // the order leave, options, options; Dismiss does nothing; the two answers 32771 both ask for
    // the help address, once with text and once after it has been emptied.
    menus.Script({65535, 32770, 32771, 32769, CScriptedMenus::Dismiss, 32771});
    for (int i = 0; i < 5; ++i)
        table.harness.Click(table.pane->GetHwnd(), table.PixelOf(8, 8), MouseButton::Right);
    // The sixth click asks for help again with no address set. The size of the address list below
    // then tells whether an empty address was passed on.
    HelpUrl[0] = '\0';
    table.harness.Click(table.pane->GetHwnd(), table.PixelOf(8, 8), MouseButton::Right);
    ASSERT_EQ(menus.Shown().size(), 6u);
    EXPECT_EQ(menus.Shown()[0].owner, table.pane->GetHwnd());
    ASSERT_EQ(menus.Shown()[0].items.size(), 4u);
    EXPECT_EQ(table.Board()->opened, (std::vector<std::string>{"leave", "options", "options"}));
    // The address as one argument, once: the empty one opened nothing.
    EXPECT_EQ(opener.Addresses(),
              (std::vector<std::string>{"http://help.example/junqi?a=1&b=2 x"}));
    // The help address is a host setting and not part of the table, so closing the table would not
    // restore it for the tests that follow.
    ResetHostSettings();
}

// ---- rounds driven by the server

class BoardRoundTest : public ::testing::Test {
protected:
    void TearDown() override { table.Close(); }
    void OpenTwoSeats() {
        table.Open(2, 0);
        Table::Seat(0, 100, "Alice", true);
        Table::Seat(1, 200, "Bob");
    }
    // The swap empties the board's list, so a call returns what was opened since the call before.
    // Checks in the middle of a round therefore need not repeat the earlier windows.
    std::vector<std::string> Opened() {
        std::vector<std::string> opened;
        opened.swap(table.Board()->opened);
        return opened;
    }
    // The result is null on an empty point. The tests either check for that or assert a piece
    // first, before they read from it.
    static const CBasePiece* At(int x, int y) {
        const CBasePoint point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        return Table::Diagram()->GetPieceAt(&point);
    }
    Table table;
};

TEST_F(BoardRoundTest, TwoSeatsTheUserTakesTheFlag) {
    OpenTwoSeats();
    CRecordingBoardWindow* board = table.Board();

    // A new round is answered by the client at once, with seat 0 and a 1 for yes, before the user
    // has done anything.
    table.Receive(MSG_NEW_ROUND, NewRoundBody{});
    EXPECT_EQ(GameState, 0);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"hint:“排兵布阵”准备新一局游戏！"}));
    EXPECT_EQ(table.host.Take(),
              (std::vector<SentMessage>{Message(MSG_NEW_ROUND_ACK, SeatBody{0, 1})}));

    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}, {901, 5}, {716, -2}}));
    EXPECT_TRUE(board->IsLayoutAccepted());
    // Bob's three pieces go on the board face down, so the model counts 3 + 3 = 6 while the user
    // can read just his own. His layout does not touch the user's accepted flag, which his own
    // message has already set.
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{900, -2}, {805, 3}, {1005, 1}}));
    ASSERT_NE(At(9, 0), nullptr);
    EXPECT_EQ(At(6, 11)->IsVisible(), 1);
    EXPECT_EQ(At(8, 5)->IsVisible(), 0);
    EXPECT_EQ(Table::Diagram()->GetPositions().size(), 6u);

    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    EXPECT_EQ(GameState, 2);
    EXPECT_TRUE(Table::Players()->IsMyTurn());

    // The user's first move, and its answer.
    table.ClickAt(6, 11);
    table.MoveTo(6, 10);
    table.ClickAt(6, 10);
    EXPECT_EQ(table.host.Take(),
              (std::vector<SentMessage>{Message(MSG_MOVE, UserMove(611, 610, 5))}));
    // Sending a move does not finish it. The board stays in waiting, and refuses further clicks,
    // until the server's copy of the move comes back and passes the turn.
    EXPECT_TRUE(board->IsWaiting());
    table.harness.Advance(1000); // not a double click
    table.ClickAt(6, 10);
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{504}));
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 611, 610));
    EXPECT_FALSE(board->IsWaiting());
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{501}));
    EXPECT_EQ(board->m_vecLastMove, (std::vector<PointCode>{611, 610}));
    EXPECT_EQ(board->m_vecMovePath, (std::vector<PointCode>{611, 610}));
    EXPECT_TRUE(board->m_vecSelection.empty());
    EXPECT_EQ(At(6, 11), nullptr);
    ASSERT_NE(At(6, 10), nullptr);
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 1);
    // The round count goes up on the user's move and stays at 2 when Bob has answered. The user's
    // next move is sent with that same 2 as its last value.
    EXPECT_EQ(Table::Diagram()->GetRound(), 2);

    // Bob's move.
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_PLAIN, 805, 806));
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 0);
    EXPECT_EQ(Table::Diagram()->GetRound(), 2);
    EXPECT_TRUE(table.host.Take().empty());

    // The user takes the flag: the round is over, and his board says who won.
    table.ClickAt(9, 1);
    // The flag is taken by two clicks with no mouse move between them. A click has to judge its
    // target itself and cannot rely on an earlier hover.
    table.ClickAt(9, 0);
    EXPECT_EQ(
        table.host.Take(),
        (std::vector<SentMessage>{Message(MSG_MOVE, Table::Move(MOVE_STEP, 0, 5, 901, 900, 2))}));
    table.sound.TakePlayed();
    // The user's board made the winning move, so it is the one that reports the end, with a winner
    // and his seat. Bob's remaining pieces leave the board and his seat state becomes 1, which
    // marks an army that is out.
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_FLAG_TAKEN, 901, 900, 2));
    GameEndBody end;
    end.hasWinner = 1;
    end.winnerSeat = 0;
    EXPECT_EQ(table.host.Take(), (std::vector<SentMessage>{Message(MSG_GAME_END, end)}));
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{501, 501}));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"notice:[Bob]的阵地被敌军占领！"}));
    for (const auto& [code, piece] : Table::Diagram()->GetPositions())
        EXPECT_EQ(piece->GetOwner(), 0) << code;
    EXPECT_EQ(Table::Players()->GetSeatState(1), 1);

    // The server's own end message must not be answered with another, or the two sides would go on
    // sending it to each other.
    table.Receive(MSG_GAME_END, end);
    EXPECT_TRUE(table.host.Take().empty());
    table.Receive(MSG_SCORE, ScoreBytes(30));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"score:3:30"}));
    EXPECT_EQ(GameState, 0);
}

// The user sits at seat 0, so view and absolute points agree here. One piece per seat is enough to
// follow the turn through 2, 3, 0, 1 and back, with one army missing.
TEST_F(BoardRoundTest, FourSeatsWithAnArmyOut) {
    table.Open(4, 0);
    Table::Seat(0, 100, "Alice", true);
    Table::Seat(1, 200, "Bob");
    Table::Seat(2, 300, "Carol");
    Table::Seat(3, 400, "Dave");
    for (std::int16_t seat = 0; seat < 4; ++seat) {
        // Each seat's piece at its own (8, 12), turned into the absolute frame.
        const CBasePoint own = table.Board()->RotatePoint(seat, 0, CBasePoint(8, 11));
        // The same own point (8, 11) becomes 811 for seat 0, 508 for seat 1, 805 for seat 2 and
        // 1108 for seat 3. The moves below start from those codes. The player ids are 100 times
        // the seat plus one, matching the records seated above.
        table.Receive(MSG_LAYOUT, Table::Layout(100u * static_cast<std::uint32_t>(seat + 1), seat,
                                                {{own.GetCode(), 5}}));
    }
    EXPECT_EQ(Table::Diagram()->GetPositions().size(), 4u);
    table.Receive(MSG_PLAY_START, SeatBody{2, 0});
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 2);
    table.host.Take();
    table.sound.TakePlayed();

    table.Receive(MSG_MOVE, Table::Move(MOVE_ARMY_OUT, 2, ARMY_OUT_GAVE_UP, 0, 0));
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{"notice:可怜[Carol]出师未捷身先死！！只可惜是中途认输！"}));
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{501, 501}));
    // Carol's one piece is taken off with her army, which leaves three of the four. The turn moves
    // on to seat 3 although she made no step.
    EXPECT_EQ(Table::Diagram()->GetPositions().size(), 3u);
    EXPECT_EQ(Table::Players()->GetSeatState(2), 1);
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 3);
    EXPECT_TRUE(table.host.Take().empty()); // not the user's move, and three armies remain

    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 3, FIGHT_PLAIN, 1108, 1008));
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 0);
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 811, 810));
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_PLAIN, 508, 608));
    ASSERT_NE(At(6, 8), nullptr);
    ASSERT_NE(At(10, 8), nullptr);
    // After seat 1 the turn would be seat 2's, but that seat is out and is passed over. A board
    // that stopped there would wait for a player who can no longer move.
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 3); // seat 2 is out
    EXPECT_EQ(Table::Diagram()->GetRound(), 2);
}

TEST_F(BoardRoundTest, TimeOuts) {
    OpenTwoSeats();
    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}}));
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{1005, 5}}));
    table.Receive(MSG_PLAY_START, SeatBody{1, 0});
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_PLAIN, 1005, 1006));
    table.sound.TakePlayed();

    // Bob forfeits his turn... and the user his.
    table.Receive(MSG_MOVE, Table::Move(MOVE_FORFEIT, 0, 0, 0, 0));
    EXPECT_TRUE(table.Board()->m_vecLastMove.empty());
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 1);
    EXPECT_EQ(Table::Diagram()->GetRound(), 2);
    table.Receive(MSG_MOVE, Table::Move(MOVE_FORFEIT, 1, 0, 0, 0));
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 0);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"hint:[Alice]放弃了上一步的走子资格!",
                                                  "hint:[Bob]放弃了上一步的走子资格!"}));
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{501, 501}));

    // The third time-out puts Bob's army out; the server then ends the round.
    table.Receive(MSG_MOVE, Table::Move(MOVE_ARMY_OUT, 1, ARMY_OUT_THIRD_TIMEOUT, 0, 0));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"notice:[Bob]多次贻误战机，只好以死谢罪！"}));
    // Two seats are left with one army, yet nothing is sent: it was Bob's army that went out, and
    // the user's board leaves the end to others. Compare the user's own surrender, which his board
    // does report.
    EXPECT_TRUE(table.host.Take().empty());
    table.Receive(MSG_TIMEOUT_OUT, SeatBody{1, 0});
    EXPECT_EQ(GameState, 3);
    // The blink timer stops at its first tick outside play, after one last change.
    const bool before = table.Board()->IsBlinkHidden();
    table.harness.Advance(500);
    const bool last = table.Board()->IsBlinkHidden();
    EXPECT_NE(last, before);
    // Two seconds are time for several more ticks. An unchanged flag shows that the timer was
    // stopped and not merely late.
    table.harness.Advance(2000);
    EXPECT_EQ(table.Board()->IsBlinkHidden(), last);
}

TEST_F(BoardRoundTest, TheUsersSurrenderEndsTheRoundWithTheNextColourWinning) {
    OpenTwoSeats();
    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}}));
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{1005, 5}}));
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.host.Take();
    // The user's own army goes out, so his board reports the end. With two seats the next colour
    // still in play is 1, and it becomes the winner.
    table.Receive(MSG_MOVE, Table::Move(MOVE_ARMY_OUT, 0, ARMY_OUT_GAVE_UP, 0, 0));
    GameEndBody end;
    end.hasWinner = 1;
    end.winnerSeat = 1;
    EXPECT_EQ(table.host.Take(), (std::vector<SentMessage>{Message(MSG_GAME_END, end)}));
}

TEST_F(BoardRoundTest, AWinnerWithoutARecordIsNamedByHisColour) {
    table.Open(4, 0);
    Table::Seat(0, 100, "Alice", true);
    Table::Seat(2, 300, "Carol");
    Table::Players()->SetSeatState(2, 1); // Carol's army is already out
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.host.Take();
    // Seats 2 and 3 are now out, so once seat 0 gives up, colour 1 is the last one left. No record
    // exists for it, and the end message has to be built from the colour alone, without looking up
    // a player.
    Table::Players()->SetSeatState(3, 1);
    table.Receive(MSG_MOVE, Table::Move(MOVE_ARMY_OUT, 0, ARMY_OUT_GAVE_UP, 0, 0));
    GameEndBody end;
    end.hasWinner = 1;
    end.winnerSeat = 1; // colour 1, whose player the registry does not know
    EXPECT_EQ(table.host.Take(), (std::vector<SentMessage>{Message(MSG_GAME_END, end)}));
}

TEST_F(BoardRoundTest, LayoutsGoFaceDownForOthersUnlessShownOrWatchedWithPermission) {
    struct Case {
        const char* what;
        std::int16_t hidden;
        std::int16_t role;
        std::uint32_t owner; // 100 the user, 200 Bob
        std::int16_t permit;
        std::int16_t visible;
        bool accepted;
    };
    // In these rows hidden 0 means that pieces are shown and -1 that they are not. The user's own
    // layout is the one that gets accepted. A permission to watch does not turn Bob's pieces face
    // up here, as the last row shows.
    const Case cases[] = {
        {"own", -1, ROLE_PLAYER, 100, 0, 1, true},
        {"Bob's", -1, ROLE_PLAYER, 200, 1, 0, false},
        {"Bob's, pieces shown", 0, ROLE_PLAYER, 200, 0, 1, false},
        {"watched without permission", -1, ROLE_WATCHER, 200, 0, 0, false},
        {"watched with permission, still another seat's", -1, ROLE_WATCHER, 200, 1, 0, false},
    };
    OpenTwoSeats();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted flag and the pieces of the row before must both go: the same point (6, 11)
        // is used in each row, and an old piece or an old flag would answer for the new layout.
        table.Board()->ResetRound();
        Table::Diagram()->ClearAll();
        HiddenPieces = c.hidden;
        PlayerRole = c.role;
        Table::Players()->FindById(c.owner)->is_permit_watch = c.permit;
        // The seat in the body is 0 in each row, even when the owner is Bob. Whose layout it is
        // must be told from the player id, not from that seat.
        table.Receive(MSG_LAYOUT, Table::Layout(c.owner, 0, {{611, 5}}));
        ASSERT_NE(At(6, 11), nullptr);
        EXPECT_EQ(At(6, 11)->IsVisible(), c.visible);
        EXPECT_EQ(table.Board()->IsLayoutAccepted(), c.accepted);
    }
}

TEST_F(BoardRoundTest, AThreeMoveCatchUpAnnouncesOnlyItsLastMove) {
    OpenTwoSeats();
    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}}));
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{1005, 5}}));
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.Receive(MSG_CATCHUP_BEGIN, Bytes{});
    EXPECT_EQ(CatchUpMode, 2);
    table.sound.TakePlayed();
    // The connection has counted the three resent moves before the board sees the first.
    PendingMoves = 3;
    const MoveRecord moves[] = {Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 611, 610),
                                Table::Move(MOVE_STEP, 1, FIGHT_PLAIN, 1005, 1006),
                                Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 610, 810, 2)};
    // The three moves are handed over one after another and the queue is pumped only afterwards,
    // as when a resent batch arrives in one go. The length of 20 is the full size of a move's
    // body.
    for (const MoveRecord& move : moves) {
        const auto bytes = PackBody(move);
        MessageHeader header;
        header.type = MSG_MOVE;
        header.length = 20;
        table.frame.DispatchToReceivers(header, bytes.data());
    }
    table.harness.PumpUntilIdle();
    // The moves run 611 to 610 and on to 810 for the user, and 1005 to 1006 for Bob. The model
    // takes all three, but the sound is played once, when the pending count has come down to the
    // last one.
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{501}));
    EXPECT_EQ(PendingMoves, 0);
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 1);
    EXPECT_EQ(Table::Diagram()->GetRound(), 3);
    ASSERT_NE(At(8, 10), nullptr);
    ASSERT_NE(At(10, 6), nullptr);
    // While the moves are resent, clicks are refused.
    table.ClickAt(8, 10);
    EXPECT_EQ(table.sound.TakePlayed(), (std::vector<int>{504}));
    // A reconnect may come while a sent move is unanswered, and its answer is then part of the
    // resent moves. The end of the catch-up therefore has to clear the waiting state, or the board
    // would stay locked.
    table.Board()->SetWaiting(true);
    table.Receive(MSG_CATCHUP_END, Bytes{});
    EXPECT_EQ(CatchUpMode, 1);
    EXPECT_FALSE(table.Board()->IsWaiting());
    EXPECT_TRUE(table.host.Take().empty());
}

// An open question is remembered by its window. While Bob's dialog stands, his repeated offers are
// dropped, so three messages give one entry; once that window is destroyed, the next offer opens a
// new one.
TEST_F(BoardRoundTest, AFloodOfDrawOffersFromOneSeatAsksOnceWhileItsDialogIsOpen) {
    OpenTwoSeats();
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.host.Take();
    const std::vector<std::string> one{"draw:1:“Bob”要和棋，您同意么？"};
    for (int i = 0; i < 3; ++i)
        table.Receive(MSG_DRAW_OFFER, DrawBody{1, 3, 0});
    EXPECT_EQ(Opened(), one);
    // Answered (its window gone), the next offer asks again.
    table.Board()->answerWindows.back()->DestroyWindow();
    table.Receive(MSG_DRAW_OFFER, DrawBody{1, 3, 0});
    EXPECT_EQ(Opened(), one);
}

TEST_F(BoardRoundTest, DrawOffersAndAnswers) {
    OpenTwoSeats();
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.host.Take();
    table.Receive(MSG_DRAW_OFFER, DrawBody{1, 3, 0});
    table.Receive(MSG_DRAW_OFFER, DrawBody{0, 3, 0}); // the user's own offer
    table.Receive(MSG_DRAW_OFFER, DrawBody{3, 3, 0}); // nobody there
    // Of the three offers one is asked about: the user cannot answer his own, and seat 3 has no
    // player. Watching and local play, tried next, open no dialog either.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"draw:1:“Bob”要和棋，您同意么？"}));
    PlayerRole = ROLE_WATCHER;
    table.Receive(MSG_DRAW_OFFER, DrawBody{1, 3, 0});
    PlayerRole = ROLE_PLAYER;
    LocalMode = 1;
    table.Receive(MSG_DRAW_OFFER, DrawBody{1, 3, 0});
    LocalMode = 0;
    EXPECT_TRUE(Opened().empty());

    table.Receive(MSG_DRAW_ANSWER, DrawBody{1, 3, 0}); // Bob refuses
    table.Receive(MSG_DRAW_ANSWER, DrawBody{0, 3, 0}); // the user's own refusal
    // The third field is 0 for a refusal, while 1 and 2 both stand for agreement here. Whoever
    // agrees ends the round: Bob's yes sends nothing from this board, and the user's yes sends the
    // end with no winner, written as 0 and seat -1.
    table.Receive(MSG_DRAW_ANSWER, DrawBody{1, 3, 1}); // Bob agrees: his board ends it
    EXPECT_EQ(Opened(), (std::vector<std::string>{"notice:对方不同意和棋！"}));
    EXPECT_TRUE(table.host.Take().empty());
    table.Receive(MSG_DRAW_ANSWER, DrawBody{0, 3, 2}); // the user agrees
    EXPECT_EQ(table.host.Take(),
              (std::vector<SentMessage>{Message(MSG_GAME_END, GameEndBody{0, -1})}));
}

TEST_F(BoardRoundTest, NothingLeftToMoveGivesUpOrEndsWithoutAWinner) {
    OpenTwoSeats();
    // The user holds just kinds -2 and -1, neither of which can move, and Bob has one piece that
    // can. The play starts with Bob so that the user's lack of moves is found when the turn
    // reaches him.
    table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{716, -2}, {611, -1}}));
    table.Receive(MSG_LAYOUT, Table::Layout(200, 1, {{900, -2}, {1005, 5}}));
    table.Receive(MSG_PLAY_START, SeatBody{1, 0});
    table.host.Take();
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_PLAIN, 1005, 1006));
    MoveRecord giveUp = Table::Move(MOVE_ARMY_OUT, 0, ARMY_OUT_GAVE_UP, 0, 0);
    // The board gives up for the user with a move message and does not end the round itself. The
    // army goes out when the server sends that message back.
    EXPECT_EQ(table.host.Take(), (std::vector<SentMessage>{Message(MSG_MOVE, giveUp)}));

    // Bob's last movable piece leaves: nobody can move.
    Table::Players()->SetTurnSeat(1);
    // Both pieces vanish at 611, which leaves a piece of kind -2 on each side. With nobody able to
    // move this is not a surrender, so the end is sent with no winner, and the user's board sends
    // it although Bob moved.
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 1, FIGHT_BOTH_REMOVED, 1006, 611));
    EXPECT_EQ(table.host.Take(),
              (std::vector<SentMessage>{Message(MSG_GAME_END, GameEndBody{0, -1})}));
}

TEST_F(BoardRoundTest, SharedWordsSetByTheRound) {
    OpenTwoSeats();
    HiddenPieces = 0;
    Table::Diagram()->AddPiece(CBasePoint(8, 5), 3, 1, 0, false);
    table.Receive(MSG_PLAY_START, SeatBody{1, 0});
    EXPECT_EQ(At(8, 5)->IsVisible(), 1); // shown pieces: every piece turns face up
    EXPECT_EQ(GameState, 2);
    // The point (10, 4) was empty, so this message puts a piece there; it does not need one to
    // turn over.
    table.Receive(MSG_SHOW_PIECE, ShowPieceBytes(1004, 7, 1));
    ASSERT_NE(At(10, 4), nullptr);
    EXPECT_EQ(At(10, 4)->GetKind(), 7);
    EXPECT_EQ(At(10, 4)->IsVisible(), 1);
    // A move of code -1 only counts out.
    PendingMoves = 2;
    table.Board()->m_vecLastMove = {1, 2};
    // The message still has to count, since the pending count was raised for it. Its points 805
    // and 806 are ignored: the last move's marks and the turn stay as they were.
    table.Receive(MSG_MOVE, Table::Move(MOVE_NONE, 1, 0, 805, 806));
    EXPECT_EQ(PendingMoves, 1);
    EXPECT_EQ(table.Board()->m_vecLastMove, (std::vector<PointCode>{1, 2}));
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 1);
}

// Bodies from the wire are checked before they are used; every message is released once (the
// reference count's check and the leak check see to that).
TEST_F(BoardRoundTest, ShortBodiesAndPointsOffTheFieldAreDropped) {
    OpenTwoSeats();
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    const std::size_t before = Table::Diagram()->GetPositions().size();
    struct Case {
        std::int16_t type;
        std::size_t full;
    };
    // The second number is the full size of the body in bytes. A body one byte short is the
    // tightest case, where a check that was off by one would let the last field be read past the
    // end.
    const Case cases[] = {{MSG_LAYOUT, 160},   {MSG_MOVE, 20},      {MSG_SHOW_PIECE, 8},
                          {MSG_SCORE, 112},    {MSG_PLAY_START, 4}, {MSG_AGREE, 4},
                          {MSG_DRAW_OFFER, 6}, {MSG_DRAW_ANSWER, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (const std::size_t length : {std::size_t{0}, c.full - 1}) {
            PendingMoves = 2;
            GameState = 2;
            // The filling is 0x11 and not 0, so fields read from a short body by mistake would
            // hold odd values and be likelier to change something the checks below can see.
            table.Receive(c.type, Bytes(length, 0x11));
            // A short move is dropped but still counted out, from 2 to 1. If it were not, the
            // count would stay too high and the last move of a batch would not be recognised as
            // the last.
            EXPECT_EQ(PendingMoves, c.type == MSG_MOVE ? 1 : 2);
            EXPECT_EQ(GameState, 2);
            EXPECT_EQ(Table::Diagram()->GetPositions().size(), before);
            EXPECT_TRUE(Opened().empty());
            EXPECT_TRUE(table.host.Take().empty());
        }
    }
    // The count of pending moves stops at 0.
    PendingMoves = 0;
    // With the count already at 0, one more move must not take it to -1.
    table.Receive(MSG_MOVE, Table::Move(MOVE_NONE, 1, 0, 0, 0));
    EXPECT_EQ(PendingMoves, 0);

    // Two of the five codes are points: 805 and 700. The others are negative, or split into (17,
    // 17) and (108, 5), beyond the last index 16. A bad code drops its own piece and not the whole
    // layout, hence the count of before + 2.
    LayoutRecord layout =
        Table::Layout(200, 1, {{805, 3}, {-5, 3}, {1717, 3}, {10805, 3}, {700, 2}});
    table.Receive(MSG_LAYOUT, layout);
    EXPECT_EQ(Table::Diagram()->GetPositions().size(), before + 2);
    // Code 707 splits into (7, 7), which is within 0 to 16 and still not a point of the field. A
    // range check on column and row alone would accept it.
    table.Receive(MSG_SHOW_PIECE, ShowPieceBytes(707, 5, 1));
    table.Receive(MSG_SHOW_PIECE, ShowPieceBytes(-1, 5, 1));
    table.Receive(MSG_SHOW_PIECE, ShowPieceBytes(10805, 5, 1));
    EXPECT_EQ(Table::Diagram()->GetPositions().size(), before + 2);
}

TEST_F(BoardRoundTest, ALayoutOfSomeoneUnknownIsReportedAndNothingElse) {
    OpenTwoSeats();
    CRecordingMessageBoxes boxes;
    // Id 999 belongs to nobody seated. The box recorder is made first, so that the message box is
    // caught and does not wait for a key.
    table.Receive(MSG_LAYOUT, Table::Layout(999, 1, {{805, 3}}));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"没有找到提交布局的用户号"}));
    EXPECT_TRUE(Table::Diagram()->GetPositions().empty());
}

TEST_F(BoardRoundTest, AMoveBeforeAnyPlayerPassesTheTurnAndReturns) {
    // No one is seated, so neither the mover nor the user has a record. The step must still reach
    // the model, and the forfeit, which otherwise names the player, must get by without one.
    table.Open(4, 0);
    Table::Diagram()->AddPiece(CBasePoint(8, 11), 5, 2, 1, false);
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 2, FIGHT_PLAIN, 811, 810));
    EXPECT_NE(At(8, 10), nullptr);
    table.Receive(MSG_MOVE, Table::Move(MOVE_FORFEIT, 2, 0, 0, 0));
    EXPECT_TRUE(table.host.Take().empty());
}

TEST_F(BoardRoundTest, NicknamesAreReadNoFurtherThanTheirField) {
    OpenTwoSeats();
    PlayerRecord* bob = Table::Players()->FindById(200);
    // The whole field is filled, so no zero byte ends the name. The hint has to stop at the
    // field's end, after 34 letters, and not run on into whatever lies behind it in the record.
    std::memset(bob->nickname, 'B', sizeof bob->nickname); // no terminator
    table.Receive(MSG_MOVE, Table::Move(MOVE_FORFEIT, 1, 0, 0, 0));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"hint:[" + std::string(34, 'B') +
                                                  "]放弃了上一步的走子资格!"}));
}

TEST_F(BoardRoundTest, NoticesAndHintsOpenTheirWindows) {
    CWinApp app;
    // With the third argument false, notices and dialogs open as windows here, where the other
    // tests read them from the board's list. They are then looked for in the description of the
    // window tree.
    table.Open(2, 0, false);
    Table::Seat(0, 100, "Alice", true);
    Table::Seat(1, 200, "Bob");
    // The window tree describes texts in UTF-8.
    const auto shown = [](const char8_t* utf8) {
        // A u8 literal has the type char8_t, which find on a plain string does not take. The bytes
        // are the same, so the cast is enough and no conversion is needed.
        return WindowTestDriver::DescribeWindowTree().find(reinterpret_cast<const char*>(utf8)) !=
               std::string::npos;
    };
    table.Receive(MSG_NEW_ROUND, NewRoundBody{});
    EXPECT_TRUE(shown(u8"准备新一局游戏"));
    table.Receive(MSG_DRAW_ANSWER, DrawBody{1, 3, 0});
    EXPECT_TRUE(shown(u8"对方不同意和棋"));
    // Both close by themselves.
    table.harness.Advance(21000);
    EXPECT_FALSE(shown(u8"准备新一局游戏"));
    EXPECT_FALSE(shown(u8"对方不同意和棋"));
    // The context menu's leave command opens the leave dialog, asking.
    CScriptedMenus menus;
    menus.Script({CArmyBoardWindow::kCommandLeave});
    table.harness.Click(table.pane->GetHwnd(), table.PixelOf(8, 8), MouseButton::Right);
    EXPECT_TRUE(shown(u8"您真的要结束本局游戏么？"));
}

// ---- local play: messages loop back through the main frame's receivers

TEST_F(BoardRoundTest, LocalRoundsFollowOneAnother) {
    table.Open(2, 1);
    Table::Seat(0, 100, "Alice", true);
    table.Receive(MSG_GAME_END, GameEndBody{1, 0});
    // 651 -> 601 -> 602 and 627: a new round at once, seat 0 to move.
    EXPECT_EQ(table.host.Take(),
              (std::vector<SentMessage>{Message(MSG_NEW_ROUND, NewRoundBody{}),
                                        Message(MSG_NEW_ROUND_ACK, SeatBody{0, 1}),
                                        Message(MSG_PLAY_START, SeatBody{0, 0})}));
    // The state and the turn come from the looped-back play start. They show that the messages
    // were handled and not merely sent, since the test itself delivered just the end of the last
    // round.
    EXPECT_EQ(GameState, 2);
    EXPECT_EQ(Table::Players()->GetTurnSeat(), 0);
}

TEST_F(BoardRoundTest, ALocalReplayNeverGivesUpForTheUser) {
    table.Open(2, 1);
    Table::Seat(0, 100, "Alice", true);
    Table::Seat(1, 200, "Bob");
    // The user has nothing but a mine, which cannot move. In a networked round this position makes
    // the board give up as soon as the turn comes; in local play the turn comes and nothing is
    // sent.
    Table::Diagram()->AddPiece(CBasePoint(6, 16), KIND_MINE, 0, 1, false);
    Table::Diagram()->AddPiece(CBasePoint(10, 5), 5, 1, 1, false);
    table.Receive(MSG_PLAY_START, SeatBody{1, 0});
    table.host.Take();
    table.Receive(MSG_MOVE, Table::Move(MOVE_FORFEIT, 1, 0, 0, 0));
    EXPECT_TRUE(Table::Players()->IsMyTurn());
    EXPECT_TRUE(table.host.Take().empty());
}

TEST_F(BoardRoundTest, ReplayStepsRefillTheSelection) {
    table.Open(2, 1);
    Table::Seat(0, 100, "Alice", true);
    // The record state is set before the play starts, so that the round counts as a replay. The
    // piece is put down by hand because no layout message is sent.
    CResumeManager::Instance()->LayoutState = LAYOUT_RECORD;
    Table::Diagram()->AddPiece(CBasePoint(6, 11), 5, 0, 1, false);
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_PLAIN, 611, 610));
    ASSERT_NE(At(6, 10), nullptr);
    // Going back moves the piece from 610 to 611 again and going forward repeats the step. The
    // selection is filled anew on the way, so the step just shown is marked on the board.
    table.Board()->ReplayBack();
    EXPECT_NE(At(6, 11), nullptr);
    EXPECT_EQ(At(6, 10), nullptr);
    EXPECT_FALSE(table.Board()->m_vecSelection.empty());
    table.Board()->ReplayForward();
    EXPECT_NE(At(6, 10), nullptr);
    EXPECT_EQ(At(6, 11), nullptr);
}

TEST_F(BoardRoundTest, ALocalReplayEndsWithoutAskingForANewRound) {
    table.Open(2, 1);
    Table::Seat(0, 100, "Alice", true);
    Table::Seat(1, 200, "Bob");
    // This is what sets the test apart from the local rounds above, where an end starts the next
    // round at once. With a recorded layout the flag's fall must send nothing, or a new round
    // would replace the replay.
    CResumeManager::Instance()->LayoutState = LAYOUT_RECORD;
    Table::Diagram()->AddPiece(CBasePoint(9, 1), 5, 0, 1, false);
    Table::Diagram()->AddPiece(CBasePoint(9, 0), KIND_FLAG, 1, 1, false);
    Table::Diagram()->AddPiece(CBasePoint(6, 11), KIND_MINE, 0, 1, false);
    table.Receive(MSG_PLAY_START, SeatBody{0, 0});
    table.host.Take();
    table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, 0, FIGHT_FLAG_TAKEN, 901, 900));
    EXPECT_TRUE(table.host.Take().empty());
    EXPECT_EQ(Table::Diagram()->GetRound(), 1); // seat 0 of two: the round goes on
    // Seat 1 has lost its flag but its forfeit is still played, and being the last seat it takes
    // the round from 1 to 2.
    table.Receive(MSG_MOVE, Table::Move(MOVE_FORFEIT, 1, 0, 0, 0));
    EXPECT_EQ(Table::Diagram()->GetRound(), 2); // after the last seat
    EXPECT_TRUE(table.host.Take().empty());
}

} // namespace
