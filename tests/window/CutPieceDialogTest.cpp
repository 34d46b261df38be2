// The captured-pieces window and its rich edit on the headless backend: the text as the board
// model's fallen pieces make it, round by round, the line-by-line appending, and the window's
// life as the board opens, refreshes, hides, closes and tears it down. Literals are GBK.
#include "BoardFixture.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "window/DialogCutPiece.h"
#include "window/GameStyle.h"
#include "window/MyRichEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Table = BoardTable<HeadlessWindowHarness>;

// The show elements' bitmaps, reached for the tests.
struct ShowElementsAccess : CArmyPieceShowElements {
    // Naming the member through the derived struct is what gets past the protected access check.
    // The resulting pointer to member still applies to a plain base reference, so no
    // ShowElementsAccess object is ever made and no cast is needed. The map comes back by
    // reference, and a test that changes an entry changes the live one.
    static auto& Front(CBasePieceShowElements& show) {
        return show.*(&ShowElementsAccess::m_mapFront);
    }
    static auto& Back(CBasePieceShowElements& show) {
        return show.*(&ShowElementsAccess::m_mapBack);
    }
};

// A null bitmap or one without a surface matches nothing, and sizes are compared before pixels so
// that the index stays in range. The bitmap's alpha is forced to 0xFF before comparing, so a
// picture matches only if all its pixels are stored opaque.
bool SamePixels(const RichTextPicture& picture, HBITMAP bitmap) {
    if (bitmap == nullptr || !bitmap->surface || bitmap->surface->Width() != picture.width ||
        bitmap->surface->Height() != picture.height)
        return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((bitmap->surface->At(x, y) | 0xFF000000u) !=
                picture.pixels[static_cast<std::size_t>(y * picture.width + x)])
                return false;
    return true;
}

// The content as one line: breaks as "|", each picture named by the bitmap it copies ("[5/0]"
// a front of kind 5 and owner 0, "[back1]" the back of owner 1), "[?]" for any other.
std::string Describe(const RichTextModel& model) {
    // The bitmaps are looked up in the current game style on each call, so a test that swaps one
    // changes how pictures are named here as well.
    CBasePieceShowElements& show = *GetGameStyle()->GetPieceShowElements();
    std::string described;
    for (const RichTextRun& run : model.Runs()) {
        if (run.kind == RichTextRun::Kind::Text) {
            described += run.text;
        } else if (run.kind == RichTextRun::Kind::Break) {
            described += '|';
        } else {
            // The name is overwritten by each match, so with identical bitmaps the last one wins,
            // and a back wins over a front.
            std::string name = "[?]";
            // The key is (kind, owner): the entry {5, 0} gives "[5/0]".
            for (const auto& [key, bitmap] : ShowElementsAccess::Front(show))
                if (SamePixels(*run.picture, bitmap))
                    name = "[" + std::to_string(key.first) + "/" + std::to_string(key.second) + "]";
            for (const auto& [owner, bitmap] : ShowElementsAccess::Back(show))
                if (SamePixels(*run.picture, bitmap))
                    name = "[back" + std::to_string(owner) + "]";
            described += name;
            // Checked for each picture in any text described, so a nonzero value fails the calling
            // test without stopping it.
            EXPECT_EQ(run.picture->userValue, 0u);
        }
    }
    return described;
}

// ---- appending line by line

class RichEditAppendTest : public ::testing::Test {
protected:
    // The edit is a child of the parent window, which must therefore exist first. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                    nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &parent, 201));
    }
    std::string Runs() const {
        std::string described;
        for (const RichTextRun& run : edit.Content()->Runs())
            described += run.kind == RichTextRun::Kind::Break ? std::string("|") : run.text;
        return described;
    }
    // Declared first so that it is built before the two windows and destroyed after them.
    HeadlessWindowHarness harness;
    CWnd parent;
    CMyRichEdit edit;
};

// Each case starts from an emptied control and appends its texts in turn. "第1", "回合\n" and " "
// must give "第1回合| ": the newline ends the line, and the blank then lands after the break. For CR
// LF a single "|" is expected, so the pair may not produce two breaks or leave a CR in the text.
TEST_F(RichEditAppendTest, AppendsAtTheEndLineByLine) {
    struct Case {
        const char* name;
        std::vector<const char*> texts;
        std::string runs;
    };
    const Case cases[] = {
        {"a newline becomes a break", {"ab\ncd"}, "ab|cd"},
        {"a CR LF arrives as its CR and a new break",
         {"[没有被吃棋子纪录]\r\n"},
         "[没有被吃棋子纪录]|"},
        {"nothing but newlines", {"\n\n"}, "||"},
        {"each call appends at the end", {"第1", "回合\n", " "}, "第1回合| "},
        {"an empty text adds nothing", {"ab", ""}, "ab"},
        {"a double-byte character is taken whole", {"棋\n子"}, "棋|子"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting from 0 to -1 takes in the whole content, so the empty replacement clears what
        // the previous case left.
        edit.SetSel(0, -1);
        edit.ReplaceSel("");
        for (const char* text : c.texts) {
            // The selection elsewhere changes nothing: the text goes at the end.
            edit.SetSel(0, 0);
            edit.AppendText(text);
        }
        EXPECT_EQ(Runs(), c.runs);
    }
}

TEST_F(RichEditAppendTest, ALeadByteBeforeTheTerminatingZeroEndsTheText) {
    // Exactly the bytes of the text, so reading past its zero is an overflow the sanitizer sees.
    const char source[] = "ab\xb3";
    // Four bytes are allocated: 'a', 'b', 0xB3 and the zero. Taking 0xB3 with its next byte as one
    // character would swallow the zero and read a fifth byte.
    const auto text = std::make_unique<char[]>(sizeof source);
    std::memcpy(text.get(), source, sizeof source);
    edit.AppendText(text.get());
    EXPECT_EQ(Runs(), "ab");
    // A text that is only a lead byte adds nothing, and the "ab" from before stays.
    edit.AppendText("\xb3");
    EXPECT_EQ(Runs(), "ab");
}

TEST_F(RichEditAppendTest, NothingWithoutAWindowOrAText) {
    CMyRichEdit unmade;
    unmade.AppendText("ab"); // no window: nothing happens
    edit.AppendText(nullptr);
    EXPECT_EQ(Runs(), "");
}

TEST_F(RichEditAppendTest, TheParentHearsOfPressesAndKeysAndEnterGoesNoFurther) {
    class Recorder : public CWnd {
    public:
        std::vector<std::pair<UINT, WPARAM>> heard;

    protected:
        // Messages are noted and then passed on, so the window otherwise behaves as an ordinary
        // CWnd.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN)
                heard.emplace_back(message, wParam);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } recorder;
    ASSERT_TRUE(recorder.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                  nullptr, 0));
    CMyRichEdit child;
    ASSERT_TRUE(child.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &recorder, 201));
    harness.Click(child.GetSafeHwnd(), POINT{5, 5});
    EXPECT_EQ(CWnd::GetFocus(), &child);
    harness.KeyPress('A');
    harness.KeyPress(VK_RETURN);
    harness.PumpUntilIdle();
    // The whole list is compared, so a message reported twice or out of order fails just as a
    // missing one does. Enter has to reach the parent once, like any other key.
    EXPECT_EQ(recorder.heard,
              (std::vector<std::pair<UINT, WPARAM>>{
                  {WM_LBUTTONDOWN, 0}, {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_RETURN}}));
    // The parent's window goes while both objects are still alive, and takes the child window with
    // it.
    recorder.DestroyWindow();
}

// ---- the window the board opens

class CutPieceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.Open(2, 0);
        Table::Seat(0, 100, "Alice", true);
        Table::Seat(1, 200, "Bob");
        table.Receive(MSG_NEW_ROUND, NewRoundBody{});
        // Each pair is a point and the kind of piece on it. Seat 0 thus has kind 5 on 611 and on
        // 901, which the tests later see as "[5/0]" when either falls.
        table.Receive(MSG_LAYOUT, Table::Layout(100, 0, {{611, 5}, {901, 5}, {716, -2}}));
        table.Receive(MSG_LAYOUT,
                      Table::Layout(200, 1, {{900, -2}, {805, 3}, {1005, 1}, {1004, 6}}));
        table.Receive(MSG_PLAY_START, SeatBody{0, 0});
        table.host.Take();
    }
    // The teardown test has already closed the table by the time this runs, so Close is called
    // twice there.
    void TearDown() override { table.Close(); }

    // Null until the board is first asked to show the window, so Shown and the other uses that
    // dereference it must come after ShowCutPieceDialog.
    CDialogCutPiece* Dialog() const { return table.Board()->GetCutPieceDialog(); }
    std::string Shown() const {
        const RichTextModel* content = Dialog()->GetRichEdit().Content();
        return content != nullptr ? Describe(*content) : "(no control)";
    }
    // The round travels in the message, so a test chooses under which heading a capture is listed.
    void Move(std::int16_t seat, std::int16_t result, PointCode from, PointCode to,
              std::int16_t round) {
        table.Receive(MSG_MOVE, Table::Move(MOVE_STEP, seat, result, from, to, round));
    }

    Table table;
};

TEST_F(CutPieceWindowTest, OpensInTheTopRightCornerReadOnlyWithNothingTakenYet) {
    EXPECT_EQ(Dialog(), nullptr) << "made on the first request only";
    table.Board()->ShowCutPieceDialog();
    table.harness.PumpUntilIdle();
    CDialogCutPiece* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), 0u);
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetParent(), nullptr);
    EXPECT_NE(dialog->GetExStyle() & WS_EX_TOPMOST, 0u);
    CRect window;
    dialog->GetWindowRect(&window);
    // The right edge, not the left, is checked, so the test does not depend on the window's width.
    EXPECT_EQ(window.right, 1024);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(Shown(), "[没有被吃棋子纪录]|");
    // Read-only is held both in the model and in the window style, and the two have to agree.
    EXPECT_TRUE(dialog->GetRichEdit().Content()->IsReadOnly());
    EXPECT_NE(dialog->GetRichEdit().GetStyle() & ES_READONLY, 0u);
}

TEST_F(CutPieceWindowTest, EveryMoveRewritesTheRoundsInOrderEachPictureWithItsBlank) {
    table.Board()->ShowCutPieceDialog();
    Move(0, FIGHT_PLAIN, 611, 610, 1);
    EXPECT_EQ(Shown(), "[没有被吃棋子纪录]|") << "a round without captures has no heading";
    // Takes Bob's piece from 1005 to 1006, from where it attacks in round 2.
    Move(1, FIGHT_PLAIN, 1005, 1006, 1);
    // Both removed: the user's own piece face up, Bob's face down as his back.
    Move(0, FIGHT_BOTH_REMOVED, 610, 805, 2);
    const std::string heading = "[如下是各方被吃掉棋子纪录]|";
    EXPECT_EQ(Shown(), heading + "|第2回合被吃掉棋子:|[5/0] [back1] ");
    // The attacker from 1006 loses to the piece on 901. It falls in the same round, so a second
    // "[back1] " joins the existing line instead of starting a new heading.
    Move(1, FIGHT_DEFENDER_WINS, 1006, 901, 2);
    // The piece that just defended 901 now attacks 1004 and loses, which opens round 3 with the
    // user's own "[5/0] ".
    Move(0, FIGHT_DEFENDER_WINS, 901, 1004, 3);
    EXPECT_EQ(Shown(), heading + "|第2回合被吃掉棋子:|[5/0] [back1] [back1] " +
                           "|第3回合被吃掉棋子:|[5/0] ");
    // Rewriting the content must not leave the control editable.
    EXPECT_TRUE(Dialog()->GetRichEdit().Content()->IsReadOnly());
}

TEST_F(CutPieceWindowTest, APieceWithoutAPictureOrWhosePictureFailsIsLeftOutWithItsBlank) {
    CBasePieceShowElements& show = *GetGameStyle()->GetPieceShowElements();
    // Owner 0's kind 5 front cannot be copied; owner 1 has no back at all.
    auto& front = ShowElementsAccess::Front(show)[{5, 0}];
    auto& backs = ShowElementsAccess::Back(show);
    // Both handles are kept so that the shared maps can be put back. The front entry would
    // otherwise point at the local `broken` after the test ends.
    const HBITMAP goodFront = front;
    const HBITMAP back = backs.at(1);
    GdiBitmapObject broken;
    front = &broken;
    backs.erase(1);
    table.Board()->ShowCutPieceDialog();
    Move(0, FIGHT_BOTH_REMOVED, 611, 805, 1);
    // The capture is still recorded, so both headings appear, but neither a picture nor its blank
    // follows.
    EXPECT_EQ(Shown(), "[如下是各方被吃掉棋子纪录]||第1回合被吃掉棋子:|");
    front = goodFront;
    backs[1] = back;
    // No move is made in between: the refresh alone brings the pictures back, which shows that the
    // pieces were left out of the display and not out of the record.
    Dialog()->Refresh();
    EXPECT_EQ(Shown(), "[如下是各方被吃掉棋子纪录]||第1回合被吃掉棋子:|[5/0] [back1] ");
}

TEST_F(CutPieceWindowTest, TheCloseBoxHidesEnterDestroysAndTheNextRequestMakesANewOne) {
    table.Board()->ShowCutPieceDialog();
    table.harness.PumpUntilIdle();
    CDialogCutPiece* first = Dialog();
    const HWND firstWindow = first->GetSafeHwnd();
    first->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    table.harness.PumpUntilIdle();
    EXPECT_FALSE(first->IsWindowVisible()) << "hidden";
    EXPECT_TRUE(::IsWindow(firstWindow));

    // Only the defender on 805 falls, so Bob's back is the single picture.
    Move(0, FIGHT_ATTACKER_WINS, 611, 805, 1);
    EXPECT_EQ(Shown(), "[如下是各方被吃掉棋子纪录]||第1回合被吃掉棋子:|[back1] ")
        << "a hidden window is refreshed too";
    table.Board()->ShowCutPieceDialog();
    EXPECT_EQ(Dialog(), first) << "shown again, the same window";
    EXPECT_EQ(first->GetSafeHwnd(), firstWindow);
    EXPECT_TRUE(first->IsWindowVisible());

    // Typing changes nothing; Enter in the text: the window goes, the object stays until the
    // next request.
    table.harness.Click(first->GetRichEdit().GetSafeHwnd(), POINT{5, 5});
    // Keys go to the focused window, which is why the text was clicked first.
    table.harness.TypeText("abc");
    table.harness.KeyPress('X');
    EXPECT_EQ(Shown(), "[如下是各方被吃掉棋子纪录]||第1回合被吃掉棋子:|[back1] ");
    table.harness.KeyPress(VK_RETURN);
    table.harness.PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(firstWindow));
    EXPECT_EQ(Dialog(), first);
    EXPECT_EQ(first->GetRichEdit().GetSafeHwnd(), 0u);
    Move(1, FIGHT_PLAIN, 1005, 1006, 1); // a refresh without a window does nothing

    // From here on the test goes through Dialog() and not `first`, since this request may replace
    // the object. The new window is filled from the board's record, so the capture of round 1 is
    // there at once.
    table.Board()->ShowCutPieceDialog();
    ASSERT_NE(Dialog()->GetSafeHwnd(), 0u);
    EXPECT_TRUE(Dialog()->IsWindowVisible());
    EXPECT_EQ(Shown(), "[如下是各方被吃掉棋子纪录]||第1回合被吃掉棋子:|[back1] ");
}

TEST_F(CutPieceWindowTest, TheTeardownDestroysTheWindowBeforeItsObject) {
    table.Board()->ShowCutPieceDialog();
    // The handles are copied out before Close because the dialog object cannot be asked for them
    // afterwards.
    const HWND window = Dialog()->GetSafeHwnd();
    const HWND text = Dialog()->GetRichEdit().GetSafeHwnd();
    table.Close();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(text));
}

} // namespace
