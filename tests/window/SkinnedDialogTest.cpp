// The skinned dialogs on the headless backend: the nine-patch, the notice's countdown and presses,
// the confirmation's answers, the hint's life, dragging, modal against modeless, and every object
// freed whichever way its window goes (the ASan build checks the freeing).
#include "window/DialogInformation.h"
#include "window/DialogTest.h"
#include "window/DialogVerify.h"
#include "window/InvitationQuestion.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Application.h"
#include "res/ModuleResources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the live objects of a dialog class and keeps the window's last place.
template <class Dialog> class Counted : public Dialog {
public:
    // The count belongs to one instantiation, so notices and hints are counted apart. Classes
    // derived from Notice or Hint, such as Orphan and Watched below, add to the count of their
    // base.
    static inline int alive = 0;
    // Static so that it can still be read after a dialog has freed itself. The hint's drag test
    // has no other way to learn where the window ended.
    static inline CRect lastPlace;
    Counted() { ++alive; }
    ~Counted() override { --alive; }

protected:
    void OnDestroy() override {
        // The rectangle has to be taken before the base handler runs, while the window still has a
        // place on the screen.
        this->GetWindowRect(&lastPlace);
        Dialog::OnDestroy();
    }
};
using Notice = Counted<CDialogInformation>;
using Hint = Counted<CDialogTest>;

class SkinnedDialogTest : public ::testing::Test {
protected:
    // The module resources and device contexts go in before the frame is created. The counters are
    // static and outlive a test, so they start from zero here and a failure in one test does not
    // spill into the next.
    void SetUp() override {
        InstallModuleResources();
        InstallWindowDeviceContexts();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(0, 0, 1024, 768), nullptr, 0));
        // A dialog shown without a parent is owned by this window, which is what lets the owner
        // test below take the dialogs along by destroying the frame.
        app.m_pMainWnd = &frame;
        Notice::alive = 0;
        Hint::alive = 0;
    }
    void TearDown() override {
        // The handle is already zero when a test has destroyed the frame itself. Otherwise
        // destroying it here also ends dialogs it still owns, so the counts must be read after
        // this step, not before.
        if (frame.GetSafeHwnd() != 0) {
            frame.DestroyWindow();
        }
        app.m_pMainWnd = nullptr;
        EXPECT_EQ(0, Notice::alive) << "a notice outlived its window";
        EXPECT_EQ(0, Hint::alive) << "a hint outlived its window";
    }

    // Returns the first button with that command, or null. The pointer stays the dialog's property
    // and dies with the window, so callers use it at once and do not keep it.
    static CBitmapViewer* Button(const CSkinnedDialog& dialog, int command) {
        for (const auto& button : dialog.GetButtons()) {
            if (button->GetCommandId() == command) {
                return button.get();
            }
        }
        return nullptr;
    }
    // A press on the button of that command as the user makes it.
    void Press(const CSkinnedDialog& dialog, int command) {
        CBitmapViewer* button = Button(dialog, command);
        // A failed assertion leaves only this helper; the calling test runs on. The button is not
        // touched after the click, because the click may have freed it together with its dialog.
        ASSERT_NE(nullptr, button) << command;
        harness.Click(button->GetSafeHwnd(), POINT{5, 5});
    }
    // A missing label gives a text of its own, so it cannot pass for a label that is present and
    // empty, as the confirmation without a text has.
    static std::string Label(const CWnd& dialog) {
        CWnd* label = dialog.GetDlgItem(CSkinnedDialog::labelId);
        return label != nullptr ? label->GetWindowTextString() : "(no label)";
    }
    // The result is in screen coordinates. Positions inside a dialog go through ClientPlace
    // instead.
    static CRect Place(const CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect;
    }
    // The pointer moved by (dx, dy) from where it is in small steps, as a hand moves it.
    void MovePointerBy(int dx, int dy) {
        POINT cursor{};
        // The start is read once and each step is computed from it, so the integer division cannot
        // add up errors. For (30, 10) the offsets are (6, 2), (12, 4), (18, 6), (24, 8) and
        // exactly (30, 10). Screen coordinates are needed because the dragged window moves under
        // the pointer.
        GetCursorPos(&cursor);
        constexpr int steps = 5;
        for (int step = 1; step <= steps; ++step) {
            harness.MouseAtScreen(POINT{cursor.x + dx * step / steps, cursor.y + dy * step / steps},
                                  MouseAction::Move, MouseButton::Left);
        }
    }
    // Lets go wherever the last move left the pointer, so the release itself adds no movement to a
    // drag.
    void ReleasePointer() {
        POINT cursor{};
        GetCursorPos(&cursor);
        harness.MouseAtScreen(cursor, MouseAction::Release, MouseButton::Left);
    }
    // Turns the child's screen rectangle into the parent's client coordinates, so the expected
    // button places hold wherever the dialog stands.
    static CRect ClientPlace(const CWnd& parent, const CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // application and the frame and outlives both.
    HeadlessWindowHarness harness;
    CWinApp app;
    CWnd frame;
};

// ---- the nine-patch

TEST(NinePatchTest, EveryPixelShowsTheCellTheLastDrawPutThere) {
    // This is a plain test without the fixture, so it has to install the device contexts itself.
    InstallWindowDeviceContexts();
    // A frame bitmap of the real one's size whose every pixel names its own coordinates.
    constexpr int bitmapWidth = 107;
    // Both sizes stay below 256, so x fits in the red byte and y in the green one, and no two
    // pixels of the bitmap share a colour.
    constexpr int bitmapHeight = 112;
    CBitmap frame;
    ASSERT_TRUE(frame.CreateBitmap(bitmapWidth, bitmapHeight, 1, 32, nullptr));
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* previous = dc.SelectObject(&frame);
        for (int y = 0; y < bitmapHeight; ++y) {
            for (int x = 0; x < bitmapWidth; ++x) {
                dc.FillSolidRect(x, y, 1, 1, RGB(x, y, 99));
            }
        }
        // A bitmap can be selected into one device context at a time, so it is released here
        // before PaintNinePatch uses it as its source.
        dc.SelectObject(previous);
    }
    // Along each axis: the first cell, the middle cell repeated, the last cell flush with the far
    // edge over whatever lies there.
    auto source = [](int at, int size, int bitmapSize) {
        constexpr int cell = CSkinnedDialog::cellSize;
        // The last cell is tested first because it is drawn over the others. With cells of 45 and
        // a width of 218, x = 217 gives 107 - 45 + (217 - 173) = 106, the bitmap's last column,
        // and x = 100 gives 45 + 100 % 45 = 55. With a height of 45 this branch takes each row, so
        // the first cell does not show.
        if (at >= size - cell) {
            return bitmapSize - cell + (at - (size - cell));
        }
        return at < cell ? at : cell + at % cell;
    };
    const SIZE sizes[] = {
        {218, 113}, // the notice and the leave dialog with two buttons
        {218, 108}, // the confirmation
        {268, 113}, // the leave dialog with three buttons
        {258, 53},  // less than two cells high: top and bottom rows overlap
        {225, 90},  // a multiple of 45 wide, exactly two cells high
        {90, 180},  // two cells wide, four high
        {60, 45},   // one cell high: the bottom row covers the top row
    };
    for (const SIZE size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        CDC dc;
        CBitmap picture;
        dc.CreateCompatibleDC(nullptr);
        ASSERT_TRUE(picture.CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
        CBitmap* previous = dc.SelectObject(&picture);
        // The background has blue 3 where the expected pixels have blue 99, so a pixel left
        // unpainted cannot match by chance.
        dc.FillSolidRect(0, 0, size.cx, size.cy, RGB(1, 2, 3));
        CSkinnedDialog::PaintNinePatch(&dc, frame, size.cx, size.cy);
        int wrong = 0;
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const COLORREF expected =
                    RGB(source(x, size.cx, bitmapWidth), source(y, size.cy, bitmapHeight), 99);
                // The counter goes up for each mismatch, but only the first three are described,
                // so a wholly wrong picture does not flood the log. The total is checked after the
                // loops.
                if (dc.GetPixel(x, y) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << dc.GetPixel(x, y) << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(0, wrong);
        // The picture is declared after the device context and destroyed before it, so it must be
        // deselected first.
        dc.SelectObject(previous);
    }
}

// ---- the notice

TEST_F(SkinnedDialogTest, AModelessNoticeCountsDownInFrontOfItsTextAndFreesItselfAtZero) {
    auto* notice = new Notice;
    notice->SetText("对方已经离开");
    ASSERT_TRUE(notice->ShowModeless());
    // The handle is kept apart because the notice frees itself on closing. After that the handle
    // can still be asked about, the object cannot.
    const HWND window = notice->GetSafeHwnd();
    EXPECT_TRUE(notice->IsWindowVisible());
    EXPECT_EQ(&frame, notice->GetOwner()) << "no parent: the main window owns it";
    // On a screen of 1024 x 768 the left edge is (1024 - 220) / 2 = 402 and the top is (768 - 115)
    // / 2 = 326, rounded down.
    EXPECT_EQ(CRect(402, 326, 622, 441), Place(*notice)) << "220 x 115, centred on the screen";
    EXPECT_EQ("提示", notice->GetWindowTextString());
    CRect client;
    notice->GetClientRect(&client);
    ASSERT_EQ(2u, notice->GetButtons().size());
    EXPECT_EQ(CRect(client.right - 40, 3, client.right - 8, 35),
              ClientPlace(*notice, *Button(*notice, 8002)))
        << "the close mark";
    // The button is 58 wide, centred in the client area, and 21 high, with its lower edge 24 above
    // the bottom.
    const int left = (client.Width() - 58) / 2;
    EXPECT_EQ(CRect(left, client.bottom - 45, left + 58, client.bottom - 24),
              ClientPlace(*notice, *Button(*notice, 8003)));
    EXPECT_EQ("关闭", Button(*notice, 8003)->GetCaption());

    struct Tick {
        std::uint64_t afterMs;
        const char* label; // nullptr: closed
    };
    // The times add up to 999, 1000, 2000, 19000, 19999 and 20000 ms. The plain text stands until
    // the first tick, the prefix then runs from 19 down to 1, and the twentieth tick closes the
    // window without showing a zero.
    const Tick ticks[] = {
        {999, "对方已经离开"},      {1, "[19]对方已经离开"},  {1000, "[18]对方已经离开"},
        {17000, "[1]对方已经离开"}, {999, "[1]对方已经离开"}, {1, nullptr},
    };
    for (const Tick& tick : ticks) {
        harness.Advance(tick.afterMs);
        if (tick.label != nullptr) {
            ASSERT_TRUE(IsWindow(window));
            EXPECT_EQ(tick.label, Label(*notice));
        } else {
            EXPECT_FALSE(IsWindow(window));
            EXPECT_EQ(0, Notice::alive);
        }
    }
}

TEST_F(SkinnedDialogTest, AModalNoticeNeverCountsDownAndClosesOnlyWhenAsked) {
    struct Ending {
        const char* name;
        std::function<void(Notice&)> end;
        int result;
    };
    // Both buttons end the notice with IDOK, the close mark included, while the confirmation's
    // close mark gives IDCANCEL. Escape is the one way here to get IDCANCEL.
    const std::vector<Ending> endings{
        {"关闭", [&](Notice& notice) { Press(notice, 8003); }, IDOK},
        {"the close mark", [&](Notice& notice) { Press(notice, 8002); }, IDOK},
        {"Enter", [&](Notice&) { harness.KeyPress(VK_RETURN); }, IDOK},
        {"Escape", [&](Notice&) { harness.KeyPress(VK_ESCAPE); }, IDCANCEL},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // A modal notice lives on the stack, so closing it must not free the object. The modeless
        // ones are made with new and free themselves.
        Notice notice;
        notice.SetText("连接已经断开");
        // DoModal blocks until the dialog ends, so the checks and the closing input are queued
        // beforehand and run inside its loop.
        harness.WhenIdle([&] {
            EXPECT_TRUE(notice.IsWindowVisible());
            // Three times the twenty seconds a modeless notice lives, so a countdown that had been
            // started would have closed the window by now.
            harness.Advance(60000);
            EXPECT_EQ("连接已经断开", Label(notice)) << "no countdown";
            EXPECT_EQ(0, notice.GetCounter());
            EXPECT_EQ(2u, notice.GetButtons().size());
            ending.end(notice);
        });
        EXPECT_EQ(ending.result, notice.DoModal());
        EXPECT_EQ(0u, notice.GetSafeHwnd());
        EXPECT_TRUE(notice.GetButtons().empty()) << "the buttons go with the window";
        EXPECT_EQ(1, Notice::alive) << "a modal notice is its caller's";
    }
}

TEST_F(SkinnedDialogTest, PressesOnTheNoticeCloseItOrStartADrag) {
    enum class Then { Closed, Dragged };
    struct Case {
        const char* name;
        std::function<void(Notice&)> press;
        Then then;
    };
    const std::vector<Case> cases{
        {"关闭", [&](Notice& notice) { Press(notice, 8003); }, Then::Closed},
        {"the close mark", [&](Notice& notice) { Press(notice, 8002); }, Then::Closed},
        {"the body above the label",
         [&](Notice& notice) {
             // The button is pressed and not released, which leaves the drag running for the moves
             // after the switch on the outcome.
             harness.MouseDown(notice, POINT{100, 20});
         },
         Then::Dragged},
        {"the body under the label's text",
         [&](Notice& notice) {
             harness.MouseDown(notice, POINT{30, 95});
         },
         Then::Dragged},
        {"a command the notice does not handle",
         [&](Notice& notice) {
             // The pointer is put over the body first, so that the drag starts from a known point.
             // The posted message carries a command number in wParam; the notice's own are 8002
             // and 8003, so 8001 falls through to dragging.
             harness.MouseMove(notice, POINT{100, 20});
             notice.PostMessage(WM_LBUTTONDOWN, 8001);
             harness.PumpUntilIdle();
         },
         Then::Dragged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* notice = new Notice;
        notice->SetText("不能这样走");
        ASSERT_TRUE(notice->ShowModeless());
        const HWND window = notice->GetSafeHwnd();
        const CRect before = Place(*notice);
        c.press(*notice);
        if (c.then == Then::Closed) {
            EXPECT_FALSE(IsWindow(window));
            EXPECT_EQ(0, Notice::alive);
            // The notice has freed itself, so nothing below may touch the pointer in this case.
            continue;
        }
        ASSERT_TRUE(IsWindow(window));
        // The pointer moves 30 right and 10 down with the button held, then once more released.
        MovePointerBy(30, 10);
        EXPECT_EQ(CRect(before.left + 30, before.top + 10, before.right + 30, before.bottom + 10),
                  Place(*notice));
        // After the release a further 20 pixels of movement must leave the window where it was,
        // and the mouse capture must have been given up.
        ReleasePointer();
        MovePointerBy(20, 0);
        EXPECT_EQ(before.left + 30, Place(*notice).left) << "the drag ended with the release";
        EXPECT_EQ(nullptr, CWnd::GetCapture());
        notice->DestroyWindow();
        EXPECT_EQ(0, Notice::alive);
    }
}

TEST_F(SkinnedDialogTest, EnterOrEscapeHidesAModelessNoticeWhoseCountdownStillEndsIt) {
    auto* notice = new Notice;
    notice->SetText("提示文字");
    ASSERT_TRUE(notice->ShowModeless());
    const HWND window = notice->GetSafeHwnd();
    // Closing by key ends a modal notice but merely hides a modeless one. Its timer runs on, and
    // the object is freed when the count is through, not at the key press.
    harness.KeyPress(VK_ESCAPE);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(notice->IsWindowVisible());
    harness.Advance(19000);
    EXPECT_EQ("[1]提示文字", Label(*notice)) << "counting on unseen";
    harness.Advance(1000);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(SkinnedDialogTest, AnOverlongTextIsCutBeforeACharacterThatWouldNotFit) {
    struct Case {
        std::string text;
        // Counted in bytes, not characters; a Chinese character takes two here. After 499 plain
        // bytes such a character would need bytes 500 and 501, so it is dropped whole and 499
        // remain.
        std::size_t kept;
    };
    std::string chinese;
    for (int i = 0; i < 300; ++i) {
        chinese += "中";
    }
    const Case cases[] = {
        {chinese, 500},                      // 250 characters of two bytes
        {std::string(499, 'a') + "中", 499}, // the last character would straddle
        {std::string(500, 'a') + "b", 500},  // plain bytes cut at the limit
        {"短", 2},
        {"", 0},
    };
    for (const Case& c : cases) {
        Notice notice;
        notice.SetText(c.text.c_str());
        EXPECT_EQ(c.kept, notice.GetText().size());
        EXPECT_EQ(c.text.substr(0, c.kept), notice.GetText());
    }
    Notice none;
    // A null text is accepted and counts as an empty one.
    none.SetText(nullptr);
    EXPECT_EQ("", none.GetText());

    // Shown, the label holds the cut text whole and terminated.
    auto* notice = new Notice;
    notice->SetText(chinese.c_str());
    ASSERT_TRUE(notice->ShowModeless());
    EXPECT_EQ(chinese.substr(0, 500), Label(*notice));
    harness.Advance(1000);
    // The limit holds for the text alone. The countdown prefix comes on top, so the label now
    // holds 504 bytes and the end of the text is not pushed out.
    EXPECT_EQ("[19]" + chinese.substr(0, 500), Label(*notice));
    notice->CloseDialog();
}

// A button that a dialog makes itself (the score window's own close button, say) is owned like the
// others: gone with the window however it goes.
class CountedButton : public CBitmapViewer {
public:
    // Counts the buttons apart from their dialogs, since NoticeWithOwnButton derives from the
    // plain notice class and is not counted itself.
    static inline int alive = 0;
    CountedButton() { ++alive; }
    ~CountedButton() override { --alive; }
};

class NoticeWithOwnButton : public CDialogInformation {
public:
    BOOL OnInitDialog() override {
        CDialogInformation::OnInitDialog();
        auto button = std::make_unique<CountedButton>();
        // The button is handed over only once its window exists. If creation fails, the unique_ptr
        // frees it at the end of the function and the dialog keeps its two standard buttons.
        if (button->Create(this, CRect(5, 5, 25, 25), 1, WS_VISIBLE)) {
            button->SetCommandId(8005);
            button->SetEnabled(true);
            AddButton(std::move(button));
        }
        return TRUE;
    }
};

TEST_F(SkinnedDialogTest, AButtonTheDialogMadeItselfGoesWithTheWindow) {
    CountedButton::alive = 0;
    NoticeWithOwnButton modal;
    harness.WhenIdle([&] {
        EXPECT_EQ(3u, modal.GetButtons().size());
        EXPECT_EQ(1, CountedButton::alive);
        harness.KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, modal.DoModal());
    // The dialog object is still in scope, so a count of zero shows that the button went with the
    // window and did not wait for the dialog's destructor.
    EXPECT_EQ(0, CountedButton::alive);

    auto* modeless = new NoticeWithOwnButton;
    ASSERT_TRUE(modeless->ShowModeless());
    EXPECT_EQ(1, CountedButton::alive);
    // The press closes the window and frees the dialog, so only the static button count may be
    // read afterwards.
    Press(*modeless, 8003);
    EXPECT_EQ(0, CountedButton::alive);
}

// ---- the confirmation

TEST_F(SkinnedDialogTest, TheConfirmationAnswersByButtonKeyOrTimeOut) {
    struct Case {
        const char* name;
        std::function<void(CDialogVerify&)> answer; // nullptr: left alone
        int result;
        int accepted;
        // Measured on the harness clock, not in real time. An answer given by hand takes no time
        // at all on it, so anything above zero means that the dialog waited for its timer.
        std::uint64_t elapsedMs;
    };
    const std::vector<Case> cases{
        {"确定", [&](CDialogVerify& d) { Press(d, 8001); }, IDOK, 1, 0},
        {"取消", [&](CDialogVerify& d) { Press(d, 8002); }, IDCANCEL, 0, 0},
        {"the close mark",
         [&](CDialogVerify& d) {
             // The close mark is taken as the first button in the list instead of being looked up
             // by command, so the press surely lands on the mark and not on another button.
             CBitmapViewer* mark = d.GetButtons().front().get();
             CRect client;
             d.GetClientRect(&client);
             EXPECT_EQ(CRect(client.right - 40, 3, client.right - 8, 35), ClientPlace(d, *mark));
             harness.Click(mark->GetSafeHwnd(), POINT{16, 16});
         },
         IDCANCEL, 0, 0},
        {"Enter", [&](CDialogVerify&) { harness.KeyPress(VK_RETURN); }, IDOK, 1, 0},
        {"Escape", [&](CDialogVerify&) { harness.KeyPress(VK_ESCAPE); }, IDCANCEL, 0, 0},
        {"a press on its body drags only, then Enter",
         [&](CDialogVerify& d) {
             // Press and release at one point would close a hint. The confirmation has to stay
             // open and still take the Enter that follows.
             harness.MouseDown(d, POINT{60, 20});
             harness.MouseUp(d, POINT{60, 20});
             EXPECT_TRUE(d.IsWindowVisible());
             harness.KeyPress(VK_RETURN);
         },
         IDOK, 1, 0},
        {"left alone: refused on the 21st tick", nullptr, IDCANCEL, 0, 21000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialogVerify verify;
        verify.SetText("确定要重新布局吗？");
        const std::uint64_t start = harness.Clock().NowMs();
        // The case without an answer queues nothing. DoModal then waits with no input, and the
        // harness clock runs on until the dialog refuses by itself.
        if (c.answer) {
            harness.WhenIdle([&] {
                EXPECT_EQ(CRect(402, 329, 622, 439), Place(verify));
                EXPECT_EQ("确认窗口", verify.GetWindowTextString());
                EXPECT_EQ("确定要重新布局吗？", Label(verify));
                EXPECT_EQ(3u, verify.GetButtons().size());
                c.answer(verify);
            });
        }
        EXPECT_EQ(c.result, verify.DoModal());
        // The answer is kept in the object and can be read after the window has gone.
        EXPECT_EQ(c.accepted, verify.GetAccepted());
        EXPECT_EQ(c.elapsedMs, harness.Clock().NowMs() - start);
        EXPECT_TRUE(verify.GetButtons().empty()) << "the buttons go with the window";
        EXPECT_EQ(0u, verify.GetSafeHwnd());
    }
}

TEST_F(SkinnedDialogTest, TheConfirmationsLastTicks) {
    CDialogVerify verify;
    const std::uint64_t start = harness.Clock().NowMs();
    harness.WhenIdle([&] {
        // This passes twenty ticks and stops one millisecond short of the twenty-first. The last
        // millisecond goes by inside DoModal once this action returns, which makes 21000 in total.
        // A notice would have closed at 20000.
        harness.Advance(20999);
        EXPECT_TRUE(verify.IsWindowVisible()) << "still asking in its 21st second";
        EXPECT_EQ(0, verify.GetCounter()) << "no countdown of the skinned kind";
        EXPECT_EQ("", Label(verify));
    });
    EXPECT_EQ(IDCANCEL, verify.DoModal());
    EXPECT_EQ(21000u, harness.Clock().NowMs() - start);
}

// ---- the team invitation's question

TEST_F(SkinnedDialogTest, TheInvitationAsksInAConfirmationAndReturnsItsAnswer) {
    const std::string question = "老王 邀请你加入他的团队，你同意吗？";
    struct Case {
        const char* name;
        InvitationAnswer standing;
        int press; // 0: no input
        bool accepted;
    };
    const std::vector<Case> cases{
        {"确定", InvitationAnswer::AskTheUser, CDialogVerify::acceptCommand, true},
        {"取消", InvitationAnswer::AskTheUser, CDialogVerify::refuseCommand, false},
        {"standing acceptance", InvitationAnswer::Accept, 0, true},
        {"standing refusal", InvitationAnswer::Refuse, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting persists between calls, so each case sets its own before asking.
        SetInvitationAnswer(c.standing);
        bool asked = false;
        if (c.press != 0) {
            harness.WhenIdle([&] {
                // The dialog is created inside AskInvitation and the test holds no pointer to it,
                // so it is found as the active window. If the assertion fails, only this action is
                // left: nothing is pressed, asked stays false and the question runs into its
                // timeout.
                auto* dialog = dynamic_cast<CDialogVerify*>(CWnd::GetActiveWindow());
                ASSERT_NE(nullptr, dialog);
                EXPECT_EQ(question, Label(*dialog));
                asked = true;
                Press(*dialog, c.press);
            });
        }
        const std::uint64_t start = harness.Clock().NowMs();
        EXPECT_EQ(c.accepted, AskInvitation(question));
        EXPECT_EQ(c.press != 0, asked);
        // A standing answer is given at once, not by the countdown.
        EXPECT_EQ(0u, harness.Clock().NowMs() - start);
    }
    // The last case left a standing refusal behind. Without this reset the next call would also
    // return false, but at once and without a dialog, and the 21000 ms would not pass.
    SetInvitationAnswer(InvitationAnswer::AskTheUser);
    const std::uint64_t start = harness.Clock().NowMs();
    EXPECT_FALSE(AskInvitation(question)) << "left alone, the countdown refuses";
    EXPECT_EQ(21000u, harness.Clock().NowMs() - start);
}

// ---- modal and modeless together, and the owner going

TEST_F(SkinnedDialogTest, ModelessNoticesLiveAndDieWhileAConfirmationWaits) {
    auto* early = new Notice;
    early->SetText("一");
    ASSERT_TRUE(early->ShowModeless());
    const HWND earlyWindow = early->GetSafeHwnd();
    // Leaves the early notice five of its twenty seconds, so that it runs out while the
    // confirmation is open.
    harness.Advance(15000);
    CDialogVerify verify;
    HWND lateWindow = 0;
    harness.WhenIdle([&] {
        EXPECT_FALSE(frame.IsWindowEnabled()) << "the confirmation's owner waits";
        auto* late = new Notice;
        late->SetText("二");
        ASSERT_TRUE(late->ShowModeless());
        lateWindow = late->GetSafeHwnd();
        EXPECT_EQ(2, Notice::alive);
        harness.Advance(5000);
        EXPECT_FALSE(IsWindow(earlyWindow)) << "its twenty seconds ran out meanwhile";
        EXPECT_EQ("[15]二", Label(*late));
        // Both are centred: the newer notice lies over the confirmation until moved aside.
        late->MoveWindow(0, 0, 220, 115);
        // Ends the confirmation alone. The late notice must survive it with fifteen seconds left,
        // which the advance after DoModal uses up.
        Press(verify, 8001);
    });
    EXPECT_EQ(IDOK, verify.DoModal());
    EXPECT_EQ(1, verify.GetAccepted());
    EXPECT_TRUE(frame.IsWindowEnabled());
    ASSERT_TRUE(IsWindow(lateWindow));
    harness.Advance(15000);
    EXPECT_FALSE(IsWindow(lateWindow));
    EXPECT_EQ(0, Notice::alive);
}

TEST_F(SkinnedDialogTest, TheMainWindowGoingTakesEveryDialogAlongAndFreesTheirObjects) {
    for (int i = 0; i < 3; ++i) {
        auto* notice = new Notice;
        notice->SetText("通知");
        ASSERT_TRUE(notice->ShowModeless());
    }
    auto* hint = new Hint;
    hint->SetText("提示");
    ASSERT_TRUE(hint->Create(CDialogTest::IDD));
    hint->ShowWindow(SW_SHOW);
    CDialogVerify verify;
    Notice modal;
    // The actions nest like the dialogs. The outer one runs in the confirmation's loop and opens
    // the modal notice, and the inner one runs in that notice's loop and destroys the frame. Both
    // loops must then end, the notice's first, each returning -1 as no button or key gave an
    // answer.
    harness.WhenIdle([&] {
        harness.WhenIdle([&] {
            // Three modeless notices and the modal one, which counts from its construction on.
            EXPECT_EQ(4, Notice::alive);
            EXPECT_EQ(1, Hint::alive);
            frame.DestroyWindow();
        });
        EXPECT_EQ(-1, modal.DoModal());
    });
    EXPECT_EQ(-1, verify.DoModal());
    EXPECT_TRUE(verify.GetButtons().empty());
    EXPECT_TRUE(modal.GetButtons().empty());
    EXPECT_EQ(1, Notice::alive) << "only the modal notice, which is ours";
    EXPECT_EQ(0, Hint::alive);
}

TEST_F(SkinnedDialogTest, AModelessDialogWhoseWindowCannotBeMadeIsFreedAtOnce) {
    class Orphan : public Notice {
    public:
        Orphan() { m_templateId = 60000; } // no such template
    };
    auto* orphan = new Orphan;
    // On failure ShowModeless has already freed the object, so the caller must neither use nor
    // delete it after a false result.
    EXPECT_FALSE(orphan->ShowModeless());
    EXPECT_EQ(0, Notice::alive);
}

// ---- the hint

TEST_F(SkinnedDialogTest, TheHintIsAHalfTransparentStripThatClosesOnItsSeventhTick) {
    auto* hint = new Hint;
    hint->SetText("请按“开始”按钮开始新一局游戏");
    ASSERT_TRUE(hint->Create(CDialogTest::IDD));
    hint->ShowWindow(SW_SHOW);
    const HWND window = hint->GetSafeHwnd();
    EXPECT_EQ(CRect(382, 357, 642, 410), Place(*hint)) << "260 x 53, centred";
    EXPECT_NE(0u, hint->GetExStyle() & WS_EX_LAYERED);
    const HeadlessBackend::NativeRecord* record = harness.Backend().Record(window);
    ASSERT_NE(nullptr, record);
    // Read from the backend's record of the native window, so the check covers what reached the
    // window and not just what the dialog meant to set. The scale ends at 255, which makes 150 a
    // little under 60 percent opaque.
    EXPECT_EQ(150, record->alpha);
    EXPECT_EQ("请按“开始”按钮开始新一局游戏", Label(*hint));
    EXPECT_TRUE(hint->GetButtons().empty());
    // The seventh tick falls at 7000 ms, so one millisecond earlier the strip must still be there.
    harness.Advance(6999);
    EXPECT_TRUE(IsWindow(window)) << "six ticks";
    harness.Advance(1);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(SkinnedDialogTest, AHintPressedDraggedAndReleasedMovesThenCloses) {
    struct Case {
        const char* name;
        bool onText;
        SIZE drag;
    };
    const Case cases[] = {
        {"clicked", false, {0, 0}},
        {"clicked on its text", true, {0, 0}},
        {"dragged", false, {-40, 25}},
        {"dragged by its text", true, {30, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* hint = new Hint;
        hint->SetText("轮到你走了");
        ASSERT_TRUE(hint->Create(CDialogTest::IDD));
        hint->ShowWindow(SW_SHOW);
        const CRect before = Place(*hint);
        // A point near the corner, away from the text. The cases on the text replace it by the
        // label's centre.
        POINT press{15, 8};
        if (c.onText) {
            const CRect label = ClientPlace(*hint, *hint->GetDlgItem(CSkinnedDialog::labelId));
            press = label.CenterPoint();
        }
        harness.MouseDown(*hint, press);
        // For the plain clicks this sends five moves without any distance, which must not shift
        // the window.
        MovePointerBy(c.drag.cx, c.drag.cy);
        ReleasePointer();
        // The release has closed the hint and freed it, so its final position comes from the
        // static copy made in OnDestroy.
        EXPECT_EQ(0, Hint::alive);
        EXPECT_EQ(CRect(before.left + c.drag.cx, before.top + c.drag.cy, before.right + c.drag.cx,
                        before.bottom + c.drag.cy),
                  Hint::lastPlace);
        EXPECT_EQ(nullptr, CWnd::GetCapture());
    }
}

// A hint that notes whether its window still exists when the release's default processing runs.
class Watched : public Hint {
public:
    // Static because the hint frees itself during the release that is being watched; a member
    // would be gone before the test could read it.
    static inline std::vector<bool> defaultWhileAlive;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONUP) {
            // The handle is tested first, so visibility is asked only of a window that still
            // exists. A hint already closed or hidden at this point would be noted as false.
            defaultWhileAlive.push_back(IsWindow(m_hWnd) && IsWindowVisible());
        }
        return Hint::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(SkinnedDialogTest, TheHintsReleaseRunsTheDefaultProcessingBeforeItCloses) {
    auto* hint = new Watched;
    ASSERT_TRUE(hint->Create(CDialogTest::IDD));
    hint->ShowWindow(SW_SHOW);
    harness.Click(*hint, POINT{10, 10});
    // Exactly one entry that is true: the default processing ran once for the release, and the
    // window was still there and visible at the time. Closing first would give false, and skipping
    // the default processing would leave the list empty.
    EXPECT_EQ(std::vector<bool>{true}, Watched::defaultWhileAlive);
    EXPECT_EQ(0, Hint::alive);
}

} // namespace
