// The frames of top-level windows as the headless backend records them, the close box's click,
// and window classes registered by the game: cursor, background, the class queries.
#include "platform/gdi/SysColors.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr UINT kOptions = 1;
constexpr UINT kSystemModal = 2;

// Both templates ask for a caption and a system menu, so both get a close box. Neither has
// WS_VISIBLE, so a dialog made with Create stays hidden until ShowWindow. The second has no
// controls and differs mainly by DS_SYSMODAL.
std::vector<DialogTemplate> Templates() {
    return {{kOptions,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
             WS_EX_TOOLWINDOW,
             0,
             0,
             203,
             146,
             "选项",
             "宋体",
             10,
             {{1, "BUTTON", "确定", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 141, 13, 46, 14},
              {2, "BUTTON", "取消", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 141, 31, 46, 14}}},
            {kSystemModal,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL,
             WS_EX_TOOLWINDOW,
             0,
             0,
             135,
             110,
             "",
             "宋体",
             10,
             {}}};
}

class WindowFrames : public ::testing::Test {
protected:
    void SetUp() override {
        InstallWindowDeviceContexts();
        // Hands out pointers into the fixture's own vector, so that vector must not be changed
        // while a dialog may still read its template.
        SetDialogTemplateSource([this](UINT id) -> const DialogTemplate* {
            for (const DialogTemplate& dialog : templates) {
                if (dialog.id == id) {
                    return &dialog;
                }
            }
            return nullptr;
        });
    }
    // The lookup captures this fixture, which ends with the test; left installed, it would reach
    // into a dead object.
    void TearDown() override { SetDialogTemplateSource(nullptr); }
    const HeadlessBackend::NativeRecord& Record(const CWnd& window) {
        const HeadlessBackend::NativeRecord* record =
            harness.Backend().Record(window.GetSafeHwnd());
        EXPECT_NE(record, nullptr);
        return *record;
    }
    // A point of the window's rectangle, on the screen.
    static POINT OnScreen(const CWnd& window, int x, int y) {
        CRect rect;
        window.GetWindowRect(&rect);
        return POINT{rect.left + x, rect.top + y};
    }

    // Declared before the harness and so destroyed after it: the templates outlive the harness's
    // teardown.
    std::vector<DialogTemplate> templates = Templates();
    HeadlessWindowHarness harness;
};

TEST_F(WindowFrames, ABorderIsALineAndACaptionHasItsTitleAndCloseBox) {
    struct Case {
        const char* name;
        DWORD style;
        int border;
        bool caption;
        bool closeBox;
    };
    // WS_CAPTION contains the WS_BORDER bit, which is why the caption rows expect a border of 1
    // without naming WS_BORDER.
    const Case cases[] = {
        {"plain pop-up", WS_POPUP, 0, false, false},
        {"border", WS_POPUP | WS_BORDER, 1, false, false},
        {"caption", WS_POPUP | WS_CAPTION, 1, true, false},
        {"caption and system menu", WS_POPUP | WS_CAPTION | WS_SYSMENU, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, nullptr, "军旗", c.style | WS_VISIBLE,
                                    CRect(10, 10, 210, 110), nullptr, 0));
        harness.PumpUntilIdle();
        const NativeFrame& frame = Record(window).frame;
        CRect client;
        window.GetClientRect(&client);
        // Finds where the client area sits inside the window: to screen coordinates first, then
        // back by the window's corner at (10, 10). With a border of 1 the left edge goes from 0 to
        // 11 to 1.
        CRect inWindow(client);
        window.ClientToScreen(&inWindow);
        inWindow.OffsetRect(-10, -10);
        EXPECT_EQ(frame.border, c.border);
        EXPECT_EQ(inWindow.left, c.border);
        EXPECT_EQ(frame.title, "\xE5\x86\x9B\xE6\x97\x97") << "the title in UTF-8";
        EXPECT_TRUE(frame.active);
        if (c.caption) {
            // The strip lies between the side lines, above the line over the client area.
            EXPECT_EQ(CRect(frame.caption), CRect(1, 1, 199, inWindow.top - 1));
        } else {
            // A window without a caption reports an empty rectangle here, so readers of the frame
            // can test for that instead of looking at styles.
            EXPECT_TRUE(CRect(frame.caption).IsRectEmpty());
        }
        const CRect closeBox(frame.closeBox);
        EXPECT_EQ(!closeBox.IsRectEmpty(), c.closeBox);
        if (c.closeBox) {
            // The box must lie within the caption strip and be wide enough to hit; its exact place
            // is left open.
            EXPECT_GE(closeBox.top, frame.caption.top);
            EXPECT_LE(closeBox.bottom, frame.caption.bottom);
            EXPECT_LE(closeBox.right, frame.caption.right);
            EXPECT_GT(closeBox.Width(), 10);
        }
        // The new title must be in the record at once; nothing is pumped between the two lines.
        window.SetWindowText("x");
        EXPECT_EQ(Record(window).frame.title, "x");
        window.DestroyWindow();
    }
}

// The window shown last starts out active. Activating the first must change both records, the
// loser's as well as the winner's, and without a pump in between.
TEST_F(WindowFrames, TheCaptionShowsWhetherTheWindowIsActive) {
    CWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                CRect(200, 0, 300, 100), nullptr, 0));
    harness.PumpUntilIdle();
    EXPECT_FALSE(Record(first).frame.active);
    EXPECT_TRUE(Record(second).frame.active);
    first.SetActiveWindow();
    EXPECT_TRUE(Record(first).frame.active);
    EXPECT_FALSE(Record(second).frame.active);
}

TEST_F(WindowFrames, TheCloseBoxCancelsADialogAndTheRestOfTheCaptionDragsIt) {
    CDialog dialog(kOptions);
    // Collects what the idle callback saw, to be compared after the modal loop has ended.
    std::vector<std::string> seen;
    // Has to be set up before DoModal, which does not return until the dialog ends. The callback
    // runs inside the modal loop, and its last click is what lets that loop finish.
    harness.WhenIdle([&] {
        // A copy, not a reference: the close box stays the one measured before the drag. Being
        // relative to the window, it still fits after the dialog has moved.
        const NativeFrame frame = Record(dialog).frame;
        const CRect closeBox(frame.closeBox);
        ASSERT_FALSE(closeBox.IsRectEmpty());
        CRect before;
        dialog.GetWindowRect(&before);
        // A drag on the caption moves the dialog and closes nothing.
        harness.MouseAtScreen(OnScreen(dialog, 20, 8), MouseAction::Press, MouseButton::Left);
        harness.MouseAtScreen(OnScreen(dialog, 50, 28), MouseAction::Move, MouseButton::None);
        // The point is worked out from where the dialog stands now, but the expected shift is that
        // of the move alone.
        harness.MouseAtScreen(OnScreen(dialog, 50, 28), MouseAction::Release, MouseButton::Left);
        CRect after;
        dialog.GetWindowRect(&after);
        // From (20, 8) to (50, 28) is a shift of (30, 20).
        seen.push_back(after.TopLeft() == before.TopLeft() + CSize(30, 20) ? "dragged" : "stayed");
        // Pressed on the close box and released off it: nothing.
        const CPoint box = closeBox.CenterPoint();
        harness.MouseAtScreen(OnScreen(dialog, box.x, box.y), MouseAction::Press,
                              MouseButton::Left);
        harness.MouseAtScreen(OnScreen(dialog, 20, 8), MouseAction::Release, MouseButton::Left);
        // Asks the modal state itself: had the press alone cancelled the dialog, the loop would
        // already be told to stop.
        seen.push_back(dialog.ContinueModal() ? "open" : "closed");
        // Pressed and released on it: the dialog's cancel.
        harness.MouseAtScreen(OnScreen(dialog, box.x, box.y), MouseAction::Press,
                              MouseButton::Left);
        harness.MouseAtScreen(OnScreen(dialog, box.x, box.y), MouseAction::Release,
                              MouseButton::Left);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Also proves that the callback ran through both of its checks before the dialog closed.
    EXPECT_EQ(seen, (std::vector<std::string>{"dragged", "open"}));
}

// The modeless counterpart of the test above: Create returns at once, so the test shows the dialog
// and pumps by itself.
TEST_F(WindowFrames, ADialogOfTheTemplateIsDrawnInTheFrameItsStylesAsk) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kOptions));
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    const NativeFrame& frame = Record(dialog).frame;
    // DS_MODALFRAME and the tool window style do not make the line thicker than that of a plain
    // caption window.
    EXPECT_EQ(frame.border, 1);
    EXPECT_FALSE(CRect(frame.caption).IsRectEmpty());
    EXPECT_FALSE(CRect(frame.closeBox).IsRectEmpty());
    EXPECT_EQ(frame.title, "\xE9\x80\x89\xE9\xA1\xB9"); // the template's caption
    // SC_CLOSE from outside (the window manager) is the dialog's cancel too: it hides.
    dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    harness.PumpUntilIdle();
    // A modeless dialog has no loop to end, so cancelling shows as hiding; the window is still
    // there to be asked.
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(WindowFrames, ASystemModalDialogIsTopmostAndKeepsItsIcons) {
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kSystemModal));
    dialog.ShowWindow(SW_SHOW);
    // Takes the activation away from the dialog, so that staying on top is checked while another
    // window is active.
    other.SetActiveWindow();
    harness.PumpUntilIdle();
    // The template's extended style holds no topmost bit; it has to come from DS_SYSMODAL.
    EXPECT_NE(dialog.GetExStyle() & WS_EX_TOPMOST, 0u);
    EXPECT_TRUE(Record(dialog).staysOnTop);
    EXPECT_FALSE(Record(dialog).frame.active);

    // The big and the small icon are separate slots, and SetIcon returns what its own slot held.
    // Setting the small one leaves the big slot alone, so the third call gets back the first icon
    // and not the second.
    GdiIconObject big, small;
    EXPECT_EQ(dialog.SetIcon(&big, TRUE), nullptr);
    EXPECT_EQ(dialog.SetIcon(&small, FALSE), nullptr);
    EXPECT_EQ(dialog.SetIcon(&small, TRUE), &big) << "the previous one comes back";
    EXPECT_EQ(dialog.GetIcon(TRUE), &small);
    EXPECT_EQ(dialog.GetIcon(FALSE), &small);
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), 0) << "the default drag cursor";
}

// ---- window classes

class WindowClasses : public ::testing::Test {
protected:
    // No template source is installed here, as these tests make no dialog from a template.
    void SetUp() override { InstallWindowDeviceContexts(); }
    HeadlessWindowHarness harness;
};

// Two child windows on one parent, one of a class with brush and cursor, the other of a class with
// just a name, so the pixel and the pointer shape show what the class contributes.
TEST_F(WindowClasses, ARegisteredClassGivesItsWindowsCursorAndBackground) {
    WNDCLASS registered;
    registered.style = CS_DBLCLKS | CS_HREDRAW;
    registered.lpfnWndProc = &DefWindowProc;
    registered.hCursor = IDC_CROSS;
    // The Win32 way to name a system colour as a brush: the index plus one, so that colour index 0
    // does not look like a null brush.
    registered.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    registered.lpszClassName = "JunqiFaceWindow";
    ASSERT_TRUE(AfxRegisterClass(&registered));
    WNDCLASS clear;
    // Only the name is set; the checks below expect no background of its own and the arrow cursor.
    clear.lpszClassName = "JunqiClearWindow";
    ASSERT_TRUE(AfxRegisterClass(&clear));

    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // A colour that stands out, so a pixel of it inside the child can only have come from the
    // parent.
    parent.SetBackgroundPixel(0xFF102030u);
    CWnd face, seeThrough;
    ASSERT_TRUE(face.Create("JunqiFaceWindow", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50),
                            &parent, 1));
    // Spelt in lower case on purpose: class names are matched without regard to case.
    ASSERT_TRUE(seeThrough.Create("junqiclearwindow", "", WS_CHILD | WS_VISIBLE,
                                  CRect(60, 10, 100, 50), &parent, 2));
    harness.PumpUntilIdle();
    // The system colour carries no alpha, so the opaque byte is added before comparing with a
    // surface pixel.
    EXPECT_EQ(harness.PixelAt(face.GetSafeHwnd(), 5, 5),
              0xFF000000u | PixelFromColour(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(harness.PixelAt(seeThrough.GetSafeHwnd(), 5, 5), 0xFF102030u)
        << "without a background the parent shows through";

    harness.MouseMove(face.GetSafeHwnd(), POINT{5, 5});
    // The shape is looked up in the parent's record, since the children have no native window of
    // their own.
    EXPECT_EQ(harness.Backend().Record(parent.GetSafeHwnd())->cursor, IDC_CROSS);
    harness.MouseMove(seeThrough.GetSafeHwnd(), POINT{5, 5});
    // Also shows that the cross does not linger after the pointer has left the first child.
    EXPECT_EQ(harness.Backend().Record(parent.GetSafeHwnd())->cursor, IDC_ARROW);
}

TEST_F(WindowClasses, GetClassInfoAnswersForRegisteredAndTheLayersOwnClasses) {
    WNDCLASS registered;
    registered.style = CS_DBLCLKS;
    registered.hCursor = IDC_ARROW;
    registered.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    registered.lpszClassName = "JunqiQueried";
    ASSERT_TRUE(AfxRegisterClass(&registered));
    // Same name but another style, so the query below can tell which of the two registrations was
    // kept.
    WNDCLASS again = registered;
    again.style = 0;
    EXPECT_TRUE(AfxRegisterClass(&again)) << "a class registered already is fine";

    WNDCLASS found;
    // Asked for in capitals, but answered with the name as it was registered.
    ASSERT_TRUE(GetClassInfo(nullptr, "JUNQIQUERIED", &found));
    EXPECT_EQ(found.style, CS_DBLCLKS) << "the first registration stays";
    EXPECT_EQ(found.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    EXPECT_STREQ(found.lpszClassName, "JunqiQueried");
    for (const char* name : {"STATIC", "Button", "EDIT", "SysListView32", "#32770"}) {
        EXPECT_TRUE(GetClassInfo(nullptr, name, &found)) << name;
    }
    WNDCLASS untouched;
    // A marker value: a failed query must leave the caller's structure as it was.
    untouched.style = 77;
    EXPECT_FALSE(GetClassInfo(nullptr, "NoSuchClass", &untouched));
    EXPECT_EQ(untouched.style, 77u);
    WNDCLASS nameless;
    EXPECT_FALSE(AfxRegisterClass(&nameless));
}

// Follows the MFC convention of throwing a pointer, so a handler has to catch CException* and give
// the object back with Delete.
TEST_F(WindowClasses, TheResourceExceptionIsThrownAsAPointer) {
    try {
        AfxThrowResourceException();
        FAIL() << "nothing thrown";
    } catch (CException* exception) {
        // The static type is the base class; the cast checks what was really thrown.
        EXPECT_NE(dynamic_cast<CResourceException*>(exception), nullptr);
        // Too small for the message on purpose: 7 characters and the terminator fit, so strlen
        // must give 7.
        char message[8];
        EXPECT_TRUE(exception->GetErrorMessage(message, sizeof message));
        EXPECT_EQ(std::strlen(message), sizeof message - 1) << "cut and terminated";
        // Whoever catches the exception owns it; without this call it would leak.
        exception->Delete();
    }
}

} // namespace
