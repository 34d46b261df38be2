// CDialog on the headless backend: templates of the test's own, modal loops driven by idle steps,
// keys reported as a backend reports them.
#include "platform/ui/Dialog.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "platform/window/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kVisible = WS_VISIBLE;
// DS_SETFONT marks a template that names its own font, so the face and point size in the entries
// below take effect.
constexpr DWORD kPopup = WS_POPUP | WS_BORDER | DS_SETFONT;

// A plain dialog with a default button, a cancel button, a check box and a second push button.
constexpr UINT kButtons = 1;
// Hidden OK (default) and Cancel under a label, as the confirmation has them.
constexpr UINT kHiddenButtons = 2;
// Only a label: Enter gives IDOK, Escape IDCANCEL, with no button to name.
constexpr UINT kNoButtons = 3;
// Two multi-line edits, one taking Enter as a new line.
constexpr UINT kEdits = 4;
// Check box, a radio group ended by a push button, a radio button of its own.
constexpr UINT kGroups = 5;

// Builds the table the fixture serves to CDialog. An item reads id, class, text, style, extended
// style, then x, y, width and height in dialog units. Ids 1 and 2 are IDOK and IDCANCEL. Item
// order matters: it is the tab order, and a radio group runs from one WS_GROUP item up to the
// next, so in kGroups 362 to 364 belong together, 359 ends them and 370 starts afresh.
std::vector<DialogTemplate> TestTemplates() {
    return {
        {kButtons,
         kPopup,
         0,
         0,
         0,
         200,
         100,
         "",
         "宋体",
         9,
         {{10, "BUTTON", "check", kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 10, 10, 60, 10},
          {1, "BUTTON", "OK", kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 140, 10, 50, 14},
          {2, "BUTTON", "Cancel", kVisible | BS_PUSHBUTTON | WS_TABSTOP, 0, 140, 30, 50, 14},
          {20, "BUTTON", "Other", kVisible | BS_PUSHBUTTON | WS_TABSTOP, 0, 140, 50, 50, 14}}},
        {kHiddenButtons,
         kPopup,
         WS_EX_TOOLWINDOW,
         0,
         0,
         170,
         57,
         "",
         "宋体",
         9,
         {{1, "BUTTON", "OK", BS_DEFPUSHBUTTON, 0, 14, 10, 23, 6},
          {2, "BUTTON", "Cancel", BS_PUSHBUTTON, 0, 15, 24, 26, 9},
          {1001, "STATIC", "Static", kVisible | SS_CENTER, 0, 46, 4, 79, 10}}},
        {kNoButtons,
         kPopup,
         0,
         0,
         0,
         100,
         40,
         "",
         "宋体",
         9,
         {{1001, "STATIC", "Static", kVisible | SS_CENTER, 0, 4, 4, 79, 10}}},
        {kEdits,
         kPopup,
         0,
         0,
         0,
         242,
         181,
         "",
         "宋体",
         10,
         {{30, "EDIT", "", kVisible | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
           8, 10, 226, 33},
          {31, "EDIT", "", kVisible | WS_TABSTOP | ES_MULTILINE, 0, 8, 60, 226, 33}}},
        {kGroups,
         kPopup,
         0,
         0,
         0,
         203,
         146,
         "",
         "宋体",
         10,
         {{360, "BUTTON", "sound", kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 32, 20, 52, 12},
          {362, "BUTTON", "one", kVisible | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 16, 90,
           44, 8},
          {363, "BUTTON", "two", kVisible | BS_AUTORADIOBUTTON, 0, 70, 90, 50, 8},
          {364, "BUTTON", "three", kVisible | BS_AUTORADIOBUTTON, 0, 123, 90, 43, 8},
          {359, "BUTTON", "folder", kVisible | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 130, 108,
           60, 14},
          {370, "BUTTON", "alone", kVisible | BS_AUTORADIOBUTTON | WS_GROUP, 0, 16, 120, 44, 8},
          {IDC_STATIC, "BUTTON", "box", kVisible | BS_GROUPBOX, 0, 7, 75, 188, 60}}},
    };
}

// A dialog that records the commands it gets and can be told what OnInitDialog does.
class TestDialog : public CDialog {
public:
    // A dialog without a parent is owned by the application's main window if there is one, which
    // the owner test relies on.
    explicit TestDialog(UINT id, CWnd* parent = nullptr) : CDialog(id, parent) {}
    // One WM_COMMAND taken apart: the low word of wParam is the id, the high word the notification
    // code, and lParam the handle of the control. The defaulted comparison lets a test check all
    // three at once.
    struct Command {
        int id;
        int code;
        HWND control;
        bool operator==(const Command&) const = default;
    };
    // Grows over the life of the object, so a test that looks at one action must clear it first.
    std::vector<Command> commands;
    // Its result becomes the result of OnInitDialog: TRUE lets the dialog put the focus on its
    // first tab stop, FALSE leaves the focus alone. Empty counts as TRUE.
    std::function<BOOL(TestDialog&)> onInit;

    // The base runs first, so the hook finds the controls in place and can look them up with
    // GetDlgItem.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        return onInit ? onInit(*this) : TRUE;
    }

protected:
    // Records before the base acts, because the base may end or hide the dialog in answer to this
    // very command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back({LOWORD(wParam), HIWORD(wParam), static_cast<HWND>(lParam)});
        return CDialog::OnCommand(wParam, lParam);
    }
};

// Serves the templates above to CDialog for the length of one test. Modal tests queue their steps
// with WhenIdle before DoModal, which does not return until a step or a key ends its loop;
// modeless ones drive the harness directly.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallWindowDeviceContexts();
        // The lambda hands out pointers into `templates`, so that vector must not change while a
        // dialog may be reading from it. An unknown id, such as 99, gives nullptr.
        SetDialogTemplateSource([this](UINT id) -> const DialogTemplate* {
            for (const DialogTemplate& dialog : templates) {
                if (dialog.id == id) {
                    return &dialog;
                }
            }
            return nullptr;
        });
    }
    // The installed source captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { SetDialogTemplateSource(nullptr); }

    // Reports the key going down and then up, without pumping: it is called from idle steps, where
    // the modal loop already running picks the messages up.
    static void Press(UINT key) {
        ReportKeyInput(key, true, false);
        ReportKeyInput(key, false, false);
    }
    // The point is in the window's own client coordinates, the form in which the tests hand it to
    // harness.Click and MouseDown together with that window.
    static CPoint CentreOf(CWnd* window) {
        CRect rect;
        window->GetClientRect(&rect);
        return rect.CenterPoint();
    }

    // Declared before the harness and so destroyed after it: the templates outlast whatever the
    // harness still tears down.
    std::vector<DialogTemplate> templates = TestTemplates();
    HeadlessWindowHarness harness;
};

// Differs from IDOK (1), from IDCANCEL (2) and from the -1 of a DoModal that failed, so a result
// of -5 can be told from all of them.
constexpr int kStillOpen = -5; // what the test ends a loop with that the key did not end

// Runs a new modal dialog per row with two queued steps: the first sets the focus and presses the
// key, the second ends a loop that is still running. The result and the recorded ids together tell
// whether the key closed the dialog, and through which command.
TEST_F(DialogTest, EnterAndEscapeInAModalDialog) {
    struct Case {
        const char* name;
        UINT dialog;
        int focus;    // the control given the focus first; 0: as the dialog set it
        int disabled; // a control disabled in OnInitDialog; 0: none
        UINT key;
        std::vector<int> commands; // the ids of the WM_COMMAND the dialog got
        int result;
    };
    // Two rows end in kStillOpen for different reasons. With the focus on button 20, Enter does
    // send a command, 20, but nothing in CDialog closes on that id. With button 1 disabled, Enter
    // finds its default button unusable and sends nothing at all, not even a bare IDOK.
    const Case cases[] = {
        {"Enter on a check box: the default button", kButtons, 10, 0, VK_RETURN, {1}, IDOK},
        {"Enter on a push button: that button", kButtons, 20, 0, VK_RETURN, {20}, kStillOpen},
        {"Enter on the cancel button", kButtons, 2, 0, VK_RETURN, {2}, IDCANCEL},
        {"Escape", kButtons, 10, 0, VK_ESCAPE, {2}, IDCANCEL},
        {"Enter with the default button disabled", kButtons, 10, 1, VK_RETURN, {}, kStillOpen},
        {"Enter: the hidden default button", kHiddenButtons, 0, 0, VK_RETURN, {1}, IDOK},
        {"Escape: the hidden cancel button", kHiddenButtons, 0, 0, VK_ESCAPE, {2}, IDCANCEL},
        {"Enter without any button", kNoButtons, 0, 0, VK_RETURN, {IDOK}, IDOK},
        {"Escape without any button", kNoButtons, 0, 0, VK_ESCAPE, {IDCANCEL}, IDCANCEL},
        {"Enter in an edit that wants it", kEdits, 30, 0, VK_RETURN, {}, kStillOpen},
        {"Enter in a multi-line edit that does not", kEdits, 31, 0, VK_RETURN, {IDOK}, IDOK},
        {"Escape in an edit", kEdits, 30, 0, VK_ESCAPE, {IDCANCEL}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog(c.dialog);
        // Disabling happens during initialisation, so the button is already disabled when the loop
        // starts and the key arrives.
        dialog.onInit = [&](TestDialog& self) {
            if (c.disabled != 0) {
                self.GetDlgItem(c.disabled)->EnableWindow(FALSE);
            }
            return TRUE;
        };
        // The focus is moved inside the loop, not in onInit, because returning TRUE from there
        // makes the dialog put the focus on its first tab stop afterwards.
        harness.WhenIdle([&] {
            if (c.focus != 0) {
                dialog.GetDlgItem(c.focus)->SetFocus();
            }
            Press(c.key);
        });
        // Ends the loop that the key left running; a no-op once this case is over.
        auto running = std::make_shared<TestDialog*>(&dialog);
        // The step keeps its own share of the pointer instead of a reference to `dialog`. If the
        // key ends the loop first, the step can still be queued when the next row's loop runs; by
        // then the shared pointer has been cleared and the step does nothing, rather than reaching
        // a dialog that no longer exists.
        harness.WhenIdle([running] {
            if (*running != nullptr) {
                (*running)->EndDialog(kStillOpen);
            }
        });
        // The queued steps run inside this call, so they had to be registered before it.
        EXPECT_EQ(dialog.DoModal(), c.result);
        *running = nullptr;
        std::vector<int> ids;
        for (const TestDialog::Command& command : dialog.commands) {
            ids.push_back(command.id);
            // Commands that come from Enter or Escape with no button behind them must carry this
            // code too, as the kNoButtons rows check.
            EXPECT_EQ(command.code, BN_CLICKED);
        }
        EXPECT_EQ(ids, c.commands);
        EXPECT_EQ(dialog.GetSafeHwnd(), 0u) << "the modal dialog's window is gone";
    }
}

TEST_F(DialogTest, TheCommandOfAKeyNamesItsButton) {
    TestDialog dialog(kHiddenButtons);
    harness.WhenIdle([] { Press(VK_RETURN); });
    // Caught during initialisation, since the button's window is gone once DoModal has returned
    // and could not be asked for its handle.
    HWND ok = 0;
    dialog.onInit = [&](TestDialog& self) {
        ok = self.GetDlgItem(IDOK)->GetSafeHwnd();
        return TRUE;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.commands.size(), 1u);
    // The button is hidden, yet the command must carry its handle in lParam just as a mouse click
    // on a visible button would.
    EXPECT_EQ(dialog.commands[0], (TestDialog::Command{IDOK, BN_CLICKED, ok}));
}

// For a modeless dialog the default OnOK and OnCancel end in EndDialog, which hides the window and
// leaves destroying it to the owner of the object. The template's buttons are hidden, so both keys
// also have to work through buttons nobody can see.
TEST_F(DialogTest, EnterAndEscapeHideAModelessDialog) {
    for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
        // A new dialog per key, so the count of one command below belongs to that key alone.
        TestDialog dialog(kHiddenButtons);
        ASSERT_TRUE(dialog.Create(kHiddenButtons));
        dialog.ShowWindow(SW_SHOW);
        harness.PumpUntilIdle();
        harness.KeyPress(key);
        EXPECT_FALSE(dialog.IsWindowVisible()) << key;
        EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd())) << "hidden, not destroyed";
        ASSERT_EQ(dialog.commands.size(), 1u);
        EXPECT_EQ(dialog.commands[0].id, key == VK_RETURN ? IDOK : IDCANCEL);
    }
}

// Control 10 is the first item of kButtons with WS_TABSTOP. The two runs differ in nothing but
// what OnInitDialog returns.
TEST_F(DialogTest, TheFirstTabStopGetsTheFocusUnlessInitialisationSaysNo) {
    for (const BOOL focusFirst : {TRUE, FALSE}) {
        TestDialog dialog(kButtons);
        dialog.onInit = [&](TestDialog&) { return focusFirst; };
        HWND focus = 0;
        HWND first = 0;
        // Both handles are read while the loop runs: afterwards the windows are gone and there
        // would be no focus to compare.
        harness.WhenIdle([&] {
            focus = ::GetFocus();
            first = dialog.GetDlgItem(10)->GetSafeHwnd();
            dialog.EndDialog(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        if (focusFirst) {
            EXPECT_EQ(focus, first);
        } else {
            EXPECT_NE(focus, first);
        }
    }
}

// Runs one modal loop inside an idle step of another. The frame must stay disabled until the outer
// loop ends, so the inner loop may not enable it again on its way out.
TEST_F(DialogTest, TheOwnerIsDisabledWhileTheLoopRunsAndLoopsNest) {
    CWinApp app;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                               nullptr, 0));
    // `outer` is built without a parent, so this is what makes the frame its owner.
    app.m_pMainWnd = &frame;
    TestDialog outer(kButtons);
    // What the step finds is collected as text and compared after the loop, which checks the order
    // of events along with the values.
    std::vector<std::string> seen;
    harness.WhenIdle([&] {
        seen.push_back(std::string("outer owned by the frame: ") +
                       (outer.GetOwner() == &frame ? "yes" : "no"));
        seen.push_back(std::string("frame enabled: ") + (frame.IsWindowEnabled() ? "yes" : "no"));
        TestDialog inner(kNoButtons);
        // Queued from within the outer loop's step, this runs in the loop that inner.DoModal
        // starts on the next line. Without it the inner loop would never end.
        harness.WhenIdle([&] { inner.EndDialog(7); });
        seen.push_back("inner: " + std::to_string(inner.DoModal()));
        // The check after the inner loop: its end must put back the state it found, which was
        // disabled, and not simply enable the frame.
        seen.push_back(std::string("frame enabled: ") + (frame.IsWindowEnabled() ? "yes" : "no"));
        outer.EndDialog(IDOK);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(seen, (std::vector<std::string>{"outer owned by the frame: yes", "frame enabled: no",
                                              "inner: 7", "frame enabled: no"}));
    // The frame is declared after the application object and is destroyed first, so the pointer is
    // cleared before it would dangle.
    app.m_pMainWnd = nullptr;
}

// Destroying an owner destroys the windows it owns, so the dialog vanishes without an EndDialog.
// The loop has to notice that and return -1 instead of waiting for a result that can no longer
// come.
TEST_F(DialogTest, AnOwnerDestroyedDuringTheLoopTakesTheDialogAlong) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                               nullptr, 0));
    TestDialog dialog(kButtons, &owner);
    // Counts runs of the idle step, not of the timer: 1 at the end shows that the step ran once.
    int ticks = 0;
    harness.WhenIdle([&] {
        EXPECT_EQ(dialog.GetOwner(), &owner);
        EXPECT_FALSE(owner.IsWindowEnabled());
        // Leaves a timer pending on a window that is destroyed two lines later, so the loop has to
        // end properly with that still outstanding.
        dialog.SetTimer(1, 100);
        ++ticks;
        owner.DestroyWindow();
    });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.GetSafeHwnd(), 0u);
    EXPECT_EQ(owner.GetSafeHwnd(), 0u);
    EXPECT_EQ(ticks, 1);
    // The same object runs again.
    harness.WhenIdle([&] { dialog.EndDialog(3); });
    // The earlier failure must not stick to the object: its owner has no window any more, yet a
    // new loop runs and returns the 3 it is given.
    EXPECT_EQ(dialog.DoModal(), 3);
}

// Id 99 is in none of the templates, so the source answers nullptr. The modal and the modeless way
// each have to fail without leaving a window behind.
TEST_F(DialogTest, AMissingTemplateMakesNoWindowAndSaysSoOnce) {
    CRecordingDebugOutput debug;
    // The whole window tree is compared as text, so a half-made dialog or a stray child would show
    // up too.
    const std::string before = HeadlessWindowHarness::DescribeWindowTree();
    TestDialog modal(99);
    EXPECT_EQ(modal.DoModal(), -1);
    // The id given to the constructor does not matter here; the one passed to Create is looked up.
    TestDialog modeless(0);
    EXPECT_FALSE(modeless.Create(99));
    EXPECT_EQ(HeadlessWindowHarness::DescribeWindowTree(), before);
    // Two failed attempts, two lines: one message for each, none repeated.
    ASSERT_EQ(debug.Lines().size(), 2u);
    EXPECT_NE(debug.Lines()[0].find("99"), std::string::npos) << debug.Lines()[0];
}

TEST_F(DialogTest, ChecksRadioGroupsAndClicks) {
    TestDialog dialog(kGroups);
    ASSERT_TRUE(dialog.Create(kGroups));
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    // Looks the control up by id at the moment of use; the steps below call it when they run, not
    // when the table is built.
    auto item = [&](int id) { return dialog.GetDlgItem(id); };
    // Writes the state as one digit per button in the order of the ids, so \"10010\" means that
    // 360 and 364 are checked and the other three are not.
    auto checked = [&] {
        std::string state;
        for (int id : {360, 362, 363, 364, 370}) {
            state += dialog.IsDlgButtonChecked(id) == BST_CHECKED ? '1' : '0';
        }
        return state;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string checks; // 360, 362, 363, 364, 370
        std::vector<int> clicked;
    };
    // The steps build on each other: each starts from the checks and the focus the one before
    // left. The first arrow step therefore starts on 370, which is alone in its group, so VK_UP
    // finds no other radio button and neither checks nor sends anything. CheckRadioButton and
    // CheckDlgButton change the marks from the program, and that sends no BN_CLICKED.
    const std::vector<Step> steps = {
        {"a click checks the check box",
         [&] { harness.Click(*item(360), CentreOf(item(360))); },
         "10000",
         {360}},
        {"a second click clears it",
         [&] { harness.Click(*item(360), CentreOf(item(360))); },
         "00000",
         {360}},
        {"Space on the focused check box", [&] { harness.KeyPress(VK_SPACE); }, "10000", {360}},
        {"a radio button checks itself",
         [&] { harness.Click(*item(363), CentreOf(item(363))); },
         "10100",
         {363}},
        {"and clears its group",
         [&] { harness.Click(*item(364), CentreOf(item(364))); },
         "10010",
         {364}},
        {"a group of its own keeps the others",
         [&] { harness.Click(*item(370), CentreOf(item(370))); },
         "10011",
         {370}},
        {"the arrow moves and checks within the group",
         [&] { harness.KeyPress(VK_UP); },
         "10011",
         {}},
        {"CheckRadioButton", [&] { dialog.CheckRadioButton(362, 364, 362); }, "11001", {}},
        {"CheckDlgButton", [&] { dialog.CheckDlgButton(360, BST_UNCHECKED); }, "01001", {}},
        {"a press released outside clicks nothing",
         [&] {
             harness.MouseDown(*item(360), CentreOf(item(360)));
             // The release goes to the dialog at a point outside the check box, so the press is
             // abandoned and 360 keeps its state.
             harness.MouseUp(dialog, CPoint(2, 2));
         },
         "01001",
         {}},
        {"the arrow from the first radio button wraps to the last",
         [&] {
             // 362 opens its group, so going up from it leads to the group's last member, 364. An
             // arrow that moves to another radio button counts as a click on it, which is why 364
             // is reported.
             item(362)->SetFocus();
             harness.KeyPress(VK_UP);
         },
         "00011",
         {364}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Drops the commands of earlier steps, so that `clicked` holds this step's alone.
        dialog.commands.clear();
        step.act();
        harness.PumpUntilIdle();
        std::vector<int> clicked;
        for (const TestDialog::Command& command : dialog.commands) {
            EXPECT_EQ(command.code, BN_CLICKED);
            EXPECT_EQ(command.control, dialog.GetDlgItem(command.id)->GetSafeHwnd());
            clicked.push_back(command.id);
        }
        EXPECT_EQ(checked(), step.checks);
        EXPECT_EQ(clicked, step.clicked);
    }
}

// The game's label takes the window the dialog made and gets its messages from then on.
class CountingStatic : public CStatic {
public:
    int paints = 0;

protected:
    // Adds one for each WM_PAINT and passes the message on. The count can rise only if the
    // template's window really sends its messages through this object.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        paints += message == WM_PAINT;
        return CStatic::WindowProc(message, wParam, lParam);
    }
};

// Its members take over windows the template has made instead of creating their own. Data exchange
// does the binding, so it is complete by the time Create returns.
class BindingDialog : public CDialog {
public:
    BindingDialog() : CDialog(kHiddenButtons) {}
    CountingStatic label;
    CButton ok;

protected:
    // Runs from the base's OnInitDialog and again whenever UpdateData is called, so DDX_Control
    // must cope with a member that is already bound.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1001, label);
        DDX_Control(pDX, IDOK, ok);
    }
};

TEST_F(DialogTest, DataExchangeBindsTheTemplatesControlsToMembers) {
    BindingDialog dialog;
    ASSERT_TRUE(dialog.Create(kHiddenButtons));
    // After binding, looking up the id yields the member itself rather than some wrapper for the
    // same window.
    EXPECT_EQ(dialog.GetDlgItem(1001), &dialog.label);
    EXPECT_EQ(dialog.GetDlgItem(IDOK), &dialog.ok);
    EXPECT_EQ(dialog.label.GetDlgCtrlID(), 1001);
    // Set by id through the dialog and read back through the member, which shows that both reach
    // the same window.
    dialog.SetDlgItemText(1001, "军棋");
    EXPECT_EQ(dialog.label.GetWindowTextString(), "军棋");
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    EXPECT_GT(dialog.label.paints, 0);
    // Binding again leaves the bound members as they are.
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.GetDlgItem(1001), &dialog.label);
    harness.KeyPress(VK_RETURN);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "Enter still reaches the bound default button's id";
    // Destroys the controls along with the dialog, and the member must then let go of its handle.
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.label.GetSafeHwnd(), 0u);
}

} // namespace

namespace {

// A dialog has to remember which control had the focus when it lost activation. Button 20 is
// chosen because it is not the first tab stop: a dialog that merely started over would land on 10.
TEST_F(DialogTest, TheFocusComesBackToItsControlWhenTheDialogIsActiveAgain) {
    TestDialog dialog(kButtons);
    ASSERT_TRUE(dialog.Create(kButtons));
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(10)->GetSafeHwnd()) << "the first tab stop";
    dialog.GetDlgItem(20)->SetFocus();
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(500, 0, 600, 100), nullptr, 0));
    harness.PumpUntilIdle();
    EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());
    dialog.SetActiveWindow();
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(20)->GetSafeHwnd());
}

} // namespace

namespace {

// The dialog is never shown: the font must reach the hosted controls while the dialog is being
// created.
TEST_F(DialogTest, TheHostedEditShowsTheDialogsFont) {
    TestDialog dialog(kEdits);
    ASSERT_TRUE(dialog.Create(kEdits));
    for (const int id : {30, 31}) {
        const HeadlessBackend::Edit* edit =
            harness.Backend().HostedEdit(dialog.GetDlgItem(id)->GetSafeHwnd());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Font().face, "宋体");
        // At 96 dots an inch, 10 points are 10 * 96 / 72 = 13.3 pixels, rounded to 13. The minus
        // sign is the LOGFONT way of giving the character height rather than the cell height.
        EXPECT_EQ(edit->Font().height, -13) << "10 points";
    }
}

} // namespace

namespace {

// A dialog that frees itself once its window is gone; `freed` says when.
class SelfDeletingDialog : public CDialog {
public:
    // Objects of this class must come from new, since PostNcDestroy deletes them. The flag behind
    // `freed` has to outlive the object, because the destructor writes to it.
    SelfDeletingDialog(UINT id, bool* freed, bool destroyOnOk)
        : CDialog(id), m_freed(freed), m_destroyOnOk(destroyOnOk) {}
    ~SelfDeletingDialog() override { *m_freed = true; }

protected:
    void OnOK() override {
        if (m_destroyOnOk) {
            // PostNcDestroy runs inside this call and deletes the object, so nothing after it may
            // touch a member; hence the immediate return.
            DestroyWindow(); // the object is gone when this returns
            return;
        }
        CDialog::OnOK();
    }
    // The last call a window object gets for its window, and therefore the place where it can
    // delete itself.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_freed;
    bool m_destroyOnOk;
};

TEST_F(DialogTest, ADialogThatFreesItselfIsNotTouchedAfterItsWindowGoes) {
    // Modal: the loop's end destroys the window, and DoModal returns its result without the
    // object.
    bool freed = false;
    auto* modal = new SelfDeletingDialog(kButtons, &freed, false);
    harness.WhenIdle([&] { Press(VK_RETURN); });
    // `modal` dangles once this returns; from here on the test looks at its own flag alone.
    EXPECT_EQ(modal->DoModal(), IDOK);
    EXPECT_TRUE(freed);

    // Modeless: Enter reaches an OnOK that destroys the window and with it the object.
    freed = false;
    auto* modeless = new SelfDeletingDialog(kButtons, &freed, true);
    ASSERT_TRUE(modeless->Create(kButtons));
    modeless->ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    // The key handling that called OnOK is still on the stack when the object goes, so it must not
    // use the dialog on the way back.
    harness.KeyPress(VK_RETURN);
    EXPECT_TRUE(freed);
}

} // namespace
