// The edit control on the headless backend, driven as the user drives it. Literals are GBK (the
// game's texts); what the user types is UTF-8, as a backend delivers it.

#include "platform/ui/Edit.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// u8 literals consist of char8_t, a type of its own since C++20, while the harness takes ordinary
// strings. The bytes are copied unchanged up to the terminating zero.
std::string Utf8(const char8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

// A parent that keeps the edit notifications it receives.
class Parent : public CWnd {
public:
    // Keeps the raw lParam, so that a test can compare it with the handle of the edit that sent
    // the command.
    struct Command {
        WORD id;
        WORD code;
        LPARAM control;
        bool operator==(const Command&) const = default;
    };
    std::vector<Command> commands;
    // Counts EN_CHANGE alone, so scroll notifications in the same list do not disturb the number.
    int Changes() const {
        int count = 0;
        for (const Command& command : commands) {
            count += command.code == EN_CHANGE;
        }
        return count;
    }

protected:
    // Returning TRUE reports the command as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back({LOWORD(wParam), HIWORD(wParam), lParam});
        return TRUE;
    }
};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A popup without a border, 300 by 200 pixels. Tests that compare coordinates measure from
        // the corner of its client area.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 400, 300), nullptr, 0));
    }
    // The edit is 100 by 40 pixels; the scrolling and pixel tests depend on that size. Pumping
    // here gets creation and the first paint out of the way before a test starts to count.
    void MakeEdit(CEdit& edit, DWORD style, UINT id = 276) {
        ASSERT_TRUE(
            edit.Create(style | WS_VISIBLE | WS_TABSTOP, CRect(10, 20, 110, 60), &parent, id));
        harness.PumpUntilIdle();
    }
    // Reaches the control the backend hosts for this edit, so a test can scroll it or change its
    // text from the user's side, past CEdit. The reference must not be used once the edit's window
    // is destroyed.
    HeadlessBackend::Edit& Double(const CEdit& edit) {
        HeadlessBackend::Edit* hosted = harness.Backend().HostedEdit(edit.GetSafeHwnd());
        EXPECT_NE(hosted, nullptr);
        return *hosted;
    }

    // Declared before the parent and so destroyed after it: the parent's window goes while the
    // backend it lives on still exists.
    HeadlessWindowHarness harness;
    Parent parent;
};

// A Chinese character takes two bytes in GBK. Typing \"ab中文\" with a limit of 5 reaches 2 bytes
// with \"ab\" and 4 with 中; 文 would make 6 and is refused, which leaves three changes. A following
// c brings it to exactly 5 and still fits.
TEST_F(EditTest, TheLimitCountsGbkBytesAndNeverKeepsHalfACharacter) {
    // Typed text arrives character by character and notifies for each one accepted. Committed
    // text, as from an input method, goes in as one piece with a single notification, or none if
    // nothing of it fits.
    enum class Entry { Typed, Committed };
    struct Case {
        const char* name;
        DWORD style;
        int limit;
        const char* before; // set by the program, GBK
        Entry entry;
        std::u8string entered;
        const char* expected; // GBK
        int changes;          // EN_CHANGE from the entry
    };
    const Case cases[] = {
        // Typing refuses each character that does not fit, one after another.
        {"typed, fits", 0, 6, "", Entry::Typed, u8"ab中文", "ab中文", 4},
        {"typed, last character refused", 0, 5, "", Entry::Typed, u8"ab中文", "ab中", 3},
        {"typed, a one-byte character still fits", 0, 5, "", Entry::Typed, u8"ab中文c", "ab中c", 4},
        // A commit is cut where the next whole character would pass the limit.
        {"committed, cut before a two-byte character", 0, 4, "", Entry::Committed, u8"a中文", "a中",
         1},
        {"committed after program text", 0, 6, "中文", Entry::Committed, u8"ab中", "中文ab", 1},
        {"program text over the limit stays, nothing more enters", 0, 2, "中文", Entry::Committed,
         u8"a", "中文", 0},
        {"outside GBK becomes ?", 0, 10, "", Entry::Committed, u8"a😀b", "a?b", 1},
        // A multi-line edit's line break is "\r\n", two bytes of the limit.
        {"multi-line break counts two", ES_MULTILINE, 4, "", Entry::Typed, u8"a\nbc", "a\r\nb", 3},
        {"single-line edit drops a typed break", 0, 10, "", Entry::Typed, u8"a\nb", "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEdit edit;
        MakeEdit(edit, c.style);
        // The limit is set before the program's text on purpose: it holds back what the user
        // enters, not what SetWindowText puts there, so a 4-byte text may stand under a limit of
        // 2.
        edit.LimitText(c.limit);
        edit.SetWindowText(c.before);
        edit.SetFocus();
        // SetWindowText has just sent an EN_CHANGE of its own, which must not count towards the
        // entry.
        parent.commands.clear();
        if (c.entry == Entry::Typed) {
            harness.TypeText(Utf8(c.entered.c_str()));
        } else {
            harness.CommitInputText(Utf8(c.entered.c_str()));
        }
        EXPECT_EQ(edit.GetWindowTextString(), c.expected);
        EXPECT_EQ(parent.Changes(), c.changes);
        edit.DestroyWindow();
    }
}

TEST_F(EditTest, LimitOfZeroIsTheLargestAndTheDefaultIsThirtyThousand) {
    CEdit edit;
    MakeEdit(edit, 0);
    EXPECT_EQ(edit.GetLimitText(), 30000u);
    // Zero lifts the limit to the largest value instead of forbidding entry.
    edit.LimitText(0);
    EXPECT_EQ(edit.GetLimitText(), 0x7FFFFFFEu);
    edit.SetLimitText(51);
    EXPECT_EQ(edit.GetLimitText(), 51u);
}

TEST_F(EditTest, EveryChangeNotifiesTheParentAndTheTextIsReadFromTheControl) {
    CEdit edit;
    MakeEdit(edit, 0, 276);
    const LPARAM handle = static_cast<LPARAM>(edit.GetSafeHwnd());

    edit.SetWindowText("中");
    // The notification comes before SetWindowText returns, with the id and the handle.
    EXPECT_EQ(parent.commands, (std::vector<Parent::Command>{{276, EN_CHANGE, handle}}));

    edit.SetFocus();
    harness.TypeText("ab");
    // One change from SetWindowText and one for each of the two typed letters.
    EXPECT_EQ(parent.Changes(), 3);
    harness.KeyPress(VK_BACK);
    EXPECT_EQ(parent.Changes(), 4);
    EXPECT_EQ(edit.GetWindowTextString(), "中a");

    // Room for two bytes and the terminating zero: of the three bytes of \"中a\" the whole 中 fits
    // and the a is left off.
    char buffer[3];
    EXPECT_EQ(edit.GetWindowText(buffer, sizeof buffer), 2) << "bounded by the buffer";
    EXPECT_EQ(std::string(buffer), "中");
    // The length is in GBK bytes, 2 + 1, not in characters.
    EXPECT_EQ(edit.GetWindowTextLength(), 3);
    // A plain window answers from its own text.
    CWnd* asWindow = &edit;
    EXPECT_EQ(asWindow->GetWindowTextString(), "中a");
}

// The hosted control lies in the top-level window rather than in the panel, so its place,
// visibility and enabled state have to be worked out anew whenever the edit or a window above it
// changes.
TEST_F(EditTest, TheControlFollowsItsWindowAndEveryAncestor) {
    CWnd panel;
    ASSERT_TRUE(
        panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(30, 40, 230, 190), &parent, 1));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(5, 6, 105, 26), &panel, 2));
    harness.PumpUntilIdle();
    // Fetched once and read again after each step, so it shows the backend's current state. It is
    // not used after the panel is destroyed.
    const HeadlessBackend::HostedRecord* record =
        harness.Backend().HostedRecordOf(edit.GetSafeHwnd());
    ASSERT_NE(record, nullptr);
    struct Expected {
        RECT rect;
        bool visible;
        bool enabled;
    };
    // Position adds up through the parents: the panel at (30, 40) and the edit at (5, 6) in it
    // give (35, 46), and the size of 100 by 20 puts the far corner at (135, 66).
    auto check = [&](const char* step, const Expected& expected) {
        SCOPED_TRACE(step);
        EXPECT_EQ(CRect(record->rect), CRect(expected.rect));
        EXPECT_EQ(record->visible, expected.visible);
        EXPECT_EQ(record->enabled, expected.enabled);
    };
    // In the top-level window's coordinates: the panel's offset plus the edit's.
    check("created", {{35, 46, 135, 66}, true, true});
    panel.MoveWindow(0, 0, 200, 150);
    check("panel moved", {{5, 6, 105, 26}, true, true});
    edit.MoveWindow(10, 10, 50, 20);
    check("edit moved", {{10, 10, 60, 30}, true, true});
    parent.MoveWindow(500, 500, 300, 200);
    check("top-level moved: nothing changes inside it", {{10, 10, 60, 30}, true, true});
    panel.ShowWindow(SW_HIDE);
    check("panel hidden", {{10, 10, 60, 30}, false, true});
    panel.ShowWindow(SW_SHOW);
    check("panel shown", {{10, 10, 60, 30}, true, true});
    // Disabling the top-level window must reach the control although the edit's own window was
    // never disabled itself.
    parent.EnableWindow(FALSE);
    check("top-level disabled (a modal dialog's owner)", {{10, 10, 60, 30}, true, false});
    parent.EnableWindow(TRUE);
    edit.EnableWindow(FALSE);
    check("edit disabled", {{10, 10, 60, 30}, true, false});
    edit.EnableWindow(TRUE);
    check("edit enabled", {{10, 10, 60, 30}, true, true});
    EXPECT_FALSE(record->shownPart.has_value()) << "all of it inside the panel";

    // Partly out of the panel's client area (200 x 150): only the part inside shows.
    edit.MoveWindow(150, 140, 100, 20);
    check("edit partly outside its parent", {{150, 140, 250, 160}, true, true});
    ASSERT_TRUE(record->shownPart.has_value());
    EXPECT_EQ(CRect(record->shownPart->Bounds()), CRect(0, 0, 50, 10));
    EXPECT_TRUE(record->shownPart->Contains(49, 9));
    // Right and bottom edges do not belong to the region: column 49 is the last one inside.
    EXPECT_FALSE(record->shownPart->Contains(50, 9));
    // With no part left inside the panel the control is reported as not visible, although its
    // window was not hidden.
    edit.MoveWindow(300, 300, 100, 20);
    check("edit wholly outside its parent", {{300, 300, 400, 320}, false, true});
    edit.MoveWindow(10, 10, 50, 20);
    check("edit back inside", {{10, 10, 60, 30}, true, true});
    EXPECT_FALSE(record->shownPart.has_value());

    // A sibling raised over the panel does not bury the control of a window still above it.
    CEdit later;
    ASSERT_TRUE(later.Create(WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 3));
    // Raising the panel among its siblings has to raise the control inside it as well. A higher
    // raisedAt means nearer to the top.
    panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const HeadlessBackend::HostedRecord* laterRecord =
        harness.Backend().HostedRecordOf(later.GetSafeHwnd());
    ASSERT_NE(laterRecord, nullptr);
    EXPECT_GT(record->raisedAt, laterRecord->raisedAt) << "the panel's edit is above now";

    // Copied first, because destroying the panel destroys the edit too and sets the object's
    // handle to zero.
    const HWND handle = edit.GetSafeHwnd();
    panel.DestroyWindow();
    EXPECT_EQ(harness.Backend().HostedControl(handle), nullptr);
    EXPECT_EQ(edit.GetSafeHwnd(), 0u);
}

// An edit that sees its own notifications: each with the number of commands its parent had
// received by then; it keeps from the parent the code `keep`.
class SelfNotifiedEdit : public CEdit {
public:
    explicit SelfNotifiedEdit(const Parent& parent) : m_parent(parent) {}
    struct Seen {
        WORD code;
        std::size_t parentHadSeen;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Zero matches neither EN_CHANGE nor EN_VSCROLL, so by default both go on to the parent.
    WORD keep = 0;

protected:
    // The edit's own object is asked before the parent. Returning TRUE ends the matter here, FALSE
    // sends the command on.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        EXPECT_EQ(WM_COMMAND, message);
        EXPECT_EQ(static_cast<LPARAM>(GetSafeHwnd()), lParam);
        // The size of the parent's list at this moment proves the order: had the parent been told
        // first, the number would already include this command.
        seen.push_back({HIWORD(wParam), m_parent.commands.size()});
        if (HIWORD(wParam) == keep) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    }

private:
    const Parent& m_parent;
};

TEST_F(EditTest, NotificationsReachTheEditsOwnObjectFirstThenTheParentUnlessTheEditKeepsThem) {
    constexpr DWORD multiLine = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    struct Case {
        const char* name;
        std::function<void(CEdit&, HeadlessBackend::Edit&)> act;
        std::vector<WORD> codes; // what the edit sends, in order
    };
    // The edit is 40 pixels high: two lines show.
    const std::vector<Case> cases{
        {"text set by the program",
         [](CEdit& edit, auto&) { edit.SetWindowText("x"); },
         {EN_CHANGE}},
        {"typed",
         [&](CEdit& edit, auto&) {
             edit.SetFocus();
             harness.TypeText("ab");
         },
         {EN_CHANGE, EN_CHANGE}},
        {"typed past the last line shown",
         [&](CEdit& edit, auto&) {
             edit.SetFocus();
             harness.TypeText("a\nb\nc");
         },
         {EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_VSCROLL, EN_CHANGE}},
        {"scroll bar",
         [&](CEdit& edit, HeadlessBackend::Edit& hosted) {
             edit.SetWindowText("1\r\n2\r\n3");
             hosted.ScrollBy(-1);
             hosted.ScrollBy(-1); // at the top already: nothing
             hosted.ScrollBy(5);
         },
         {EN_CHANGE, EN_VSCROLL, EN_VSCROLL}},
    };
    UINT id = 300;
    for (const Case& c : cases) {
        for (const bool keepFromParent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keepFromParent ? ", kept" : ", passed on"));
            parent.commands.clear();
            SelfNotifiedEdit edit(parent);
            MakeEdit(edit, multiLine, ++id);
            // Holds back the code the row ends with. In the third row that is EN_CHANGE, so the
            // parent sees the EN_VSCROLL alone.
            edit.keep = keepFromParent ? c.codes.back() : 0;
            c.act(edit, Double(edit));
            harness.PumpUntilIdle();
            std::vector<SelfNotifiedEdit::Seen> seen;
            std::vector<Parent::Command> parentGot;
            // Works out both lists from the row's codes. For the scroll bar row passed on, the
            // parent has had 0, 1 and 2 commands when the edit sees its three; with EN_VSCROLL
            // kept, the counts are 0, 1 and 1 and the parent gets the first command only.
            for (const WORD code : c.codes) {
                seen.push_back({code, parentGot.size()});
                if (code != edit.keep) {
                    parentGot.push_back(
                        {static_cast<WORD>(id), code, static_cast<LPARAM>(edit.GetSafeHwnd())});
                }
            }
            EXPECT_EQ(seen, edit.seen);
            EXPECT_EQ(parentGot, parent.commands);
        }
    }
}

// An edit that paints its own background, as one over a skin bitmap: it erases in DefWindowProc
// with the device context it is given and repaints itself whole after every change and scroll.
class SolidBackgroundEdit : public CEdit {
public:
    static constexpr COLORREF colour = RGB(20, 160, 90);
    int erased = 0;

protected:
    // For WM_ERASEBKGND, wParam carries the device context to draw on. Returning TRUE says the
    // background is done, so the base is not asked and cannot paint over it.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            EXPECT_NE(nullptr, dc);
            if (dc != nullptr) {
                CRect client;
                GetClientRect(&client);
                dc->FillSolidRect(&client, colour);
                ++erased;
            }
            return TRUE;
        }
        return CEdit::DefWindowProc(message, wParam, lParam);
    }
    // Invalidate(TRUE) asks for the background to be erased again at the next paint. FALSE lets
    // the parent have the notification as well.
    BOOL OnChildNotify(UINT, WPARAM wParam, LPARAM, LRESULT*) override {
        if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_VSCROLL) {
            Invalidate(TRUE);
        }
        return FALSE;
    }
};

TEST_F(EditTest, AnEditErasingItsOwnBackgroundDrawsItAgainAfterEveryChange) {
    // Painting goes through a device context here, which the fixture's other tests do not need, so
    // this has to be in place before the edit is created.
    InstallWindowDeviceContexts();
    SolidBackgroundEdit edit;
    MakeEdit(edit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL);
    ASSERT_GT(edit.erased, 0);
    // The colour in 0xAARRGGBB form: 20, 160 and 90 are 0x14, 0xA0 and 0x5A, under full opacity.
    // This pixel and the next are opposite corners of the 100 by 40 edit, so the fill covers all
    // of it.
    EXPECT_EQ(0xFF14A05Au, harness.PixelAt(edit.GetSafeHwnd(), 0, 0));
    EXPECT_EQ(0xFF14A05Au, harness.PixelAt(edit.GetSafeHwnd(), 99, 39));
    // Every change and every scroll erases it again.
    const int before = edit.erased;
    edit.SetFocus();
    harness.TypeText("a");
    EXPECT_EQ(before + 1, edit.erased);
    EXPECT_EQ(1, parent.Changes());
    Double(edit).SetText("1\r\n2\r\n3\r\n4");
    Double(edit).ScrollBy(-2);
    // The new text and the scroll come before a single pump, so what they invalidate is painted
    // together and the count goes up by one, not two.
    harness.PumpUntilIdle();
    EXPECT_EQ(before + 2, edit.erased) << "after the scroll";
    EXPECT_EQ(0xFF14A05Au, harness.PixelAt(edit.GetSafeHwnd(), 50, 20));
}

} // namespace
