// Focus, Tab and typed characters across layer-drawn windows and hosted edits, on the headless
// backend and on Qt (offscreen); on Qt also input-method commits and a screenshot of an edit over
// a skin. This file is UTF-8 (it includes Qt); GBK bytes are written as escapes.

#include "platform/gdi/WindowDC.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/ui/Edit.h"
#include "platform/window/PaintSurface.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// One focus message as its window received it. The third field comes from wParam: with
// WM_KILLFOCUS it is the window gaining the focus, with WM_SETFOCUS the one losing it, and 0 if
// there is none. The defaulted equality lets a whole log be compared with an expected list.
struct FocusMessage {
    HWND window;
    UINT message;
    HWND other;
    bool operator==(const FocusMessage&) const = default;
};

// Keeps what focus and key messages reach it in a log shared by the windows of a test.
template <class Base> class Logging : public Base {
public:
    // The log is borrowed and must outlive the window. With a null log focus messages go
    // unrecorded, while keys and characters are still kept.
    explicit Logging(std::vector<FocusMessage>* log = nullptr) : m_log(log) {}
    std::vector<UINT> keys;
    std::vector<unsigned> characters;
    bool focusOnClick = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Logged before the base class handles the message, so the order stays that of arrival
        // even if the handling sends further messages.
        if (m_log != nullptr && (message == WM_SETFOCUS || message == WM_KILLFOCUS)) {
            m_log->push_back({this->GetSafeHwnd(), message, static_cast<HWND>(wParam)});
        }
        if (message == WM_KEYDOWN) {
            keys.push_back(static_cast<UINT>(wParam));
        }
        if (message == WM_CHAR) {
            characters.push_back(static_cast<unsigned>(wParam));
        }
        // Lets a test choose which windows take the focus when clicked.
        if (message == WM_LBUTTONDOWN && focusOnClick) {
            this->SetFocus();
        }
        return Base::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<FocusMessage>* m_log;
};

// The window whose hosted control has the keyboard, as the backend shows it.
HWND KeyboardHolder(HeadlessWindowHarness& harness, const std::vector<HWND>& edits) {
    // Returns the first edit whose record is focused, or 0. The two overloads answer the same
    // question for either harness, so the typed tests need no knowledge of the backend.
    for (HWND edit : edits) {
        const HeadlessBackend::HostedRecord* record = harness.Backend().HostedRecordOf(edit);
        if (record != nullptr && record->focused) {
            return edit;
        }
    }
    return 0;
}

HWND KeyboardHolder(QtWindowHarness&, const std::vector<HWND>& edits) {
    for (HWND edit : edits) {
        QWidget* widget = QtWindowBackend::HostedWidgetOf(edit);
        // The top-level widget remembers its focus widget even while the window is not the active
        // one, so this works offscreen, where asking the widget for hasFocus could say no.
        if (widget != nullptr && widget->window()->focusWidget() == widget) {
            return edit;
        }
    }
    return 0;
}

// The test bodies run once for each harness type, and each run gets a fixture with a fresh
// harness.
template <class Harness> class HostedInputTest : public ::testing::Test {
protected:
    Harness harness;
};

using Harnesses = ::testing::Types<HeadlessWindowHarness, QtWindowHarness>;
TYPED_TEST_SUITE(HostedInputTest, Harnesses);

TYPED_TEST(HostedInputTest, FocusAndTabMoveAcrossLayerDrawnWindowsAndHostedEdits) {
    // The fixture is a base class that depends on the type parameter, so its member is found only
    // through this->.
    auto& harness = this->harness;
    std::vector<FocusMessage> log;
    Logging<CWnd> dialog(&log), a(&log), b(&log), disabled(&log), hidden(&log);
    Logging<CEdit> e1(&log), e2(&log);
    a.focusOnClick = b.focusOnClick = true;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400),
                                nullptr, 0));
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Creation order is the tab order: a, e1, (b: no stop), e2, (disabled), (hidden).
    ASSERT_TRUE(a.Create(nullptr, "", child | WS_TABSTOP, CRect(10, 10, 90, 40), &dialog, 1));
    ASSERT_TRUE(e1.Create(WS_VISIBLE | WS_TABSTOP, CRect(100, 10, 220, 34), &dialog, 2));
    ASSERT_TRUE(b.Create(nullptr, "", child, CRect(10, 60, 90, 90), &dialog, 3));
    ASSERT_TRUE(e2.Create(WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                          CRect(100, 60, 300, 140), &dialog, 4));
    ASSERT_TRUE(disabled.Create(nullptr, "", child | WS_TABSTOP | WS_DISABLED,
                                CRect(10, 160, 90, 190), &dialog, 5));
    ASSERT_TRUE(
        hidden.Create(nullptr, "", WS_CHILD | WS_TABSTOP, CRect(10, 200, 90, 230), &dialog, 6));
    harness.PumpUntilIdle();
    ASSERT_EQ(GetFocus(), dialog.GetSafeHwnd()) << "showing activates and focuses";

    // The handles are taken after creation, because before it the windows have none to give.
    const HWND D = dialog, A = a, B = b, E1 = e1, E2 = e2;
    const std::vector<HWND> edits{E1, E2};
    // One action and the state expected after it. The steps form a chain: each starts from the
    // focus the one before left, so moving or removing one changes what the next must expect.
    struct Step {
        const char* name;
        std::function<void()> act;
        HWND focus;
        HWND keyboard; // the edit whose widget has the keyboard
        std::vector<FocusMessage> messages;
    };
    const Step steps[] = {
        {"SetFocus on a layer-drawn window",
         [&] { a.SetFocus(); },
         A,
         0,
         {{D, WM_KILLFOCUS, A}, {A, WM_SETFOCUS, D}}},
        {"Tab into the edit",
         [&] { harness.KeyPress(VK_TAB); },
         E1,
         E1,
         {{A, WM_KILLFOCUS, E1}, {E1, WM_SETFOCUS, A}}},
        {"Tab out of the edit: its widget leaves Tab to the layer",
         [&] { harness.KeyPress(VK_TAB); },
         E2,
         E2,
         {{E1, WM_KILLFOCUS, E2}, {E2, WM_SETFOCUS, E1}}},
        {"Tab wraps past the window without a stop, the disabled and the hidden one",
         [&] { harness.KeyPress(VK_TAB); },
         A,
         0,
         {{E2, WM_KILLFOCUS, A}, {A, WM_SETFOCUS, E2}}},
        {"Shift+Tab goes back",
         [&] {
             // Shift goes down here and comes up only in the next step, so the Tab there runs
             // backwards too. From the first stop, going back wraps to e2 past the hidden and the
             // disabled window.
             harness.KeyDown(VK_SHIFT);
             harness.KeyPress(VK_TAB);
         },
         E2,
         E2,
         {{A, WM_KILLFOCUS, E2}, {E2, WM_SETFOCUS, A}}},
        {"Shift+Tab from a multi-line edit that takes Enter",
         [&] {
             // Going back from e2 skips b, which has no tab stop, and lands on e1. ES_WANTRETURN
             // keeps Enter in the edit but not Tab.
             harness.KeyPress(VK_TAB);
             harness.KeyUp(VK_SHIFT);
         },
         E1,
         E1,
         {{E2, WM_KILLFOCUS, E1}, {E1, WM_SETFOCUS, E2}}},
        {"a click into a layer-drawn window that takes the focus",
         [&] {
             // Having no tab stop keeps b out of the Tab order only; a click can still give it the
             // focus.
             harness.Click(B, POINT{5, 5});
         },
         B,
         0,
         {{E1, WM_KILLFOCUS, B}, {B, WM_SETFOCUS, E1}}},
        {"Tab in a window without a stop is its own key",
         [&] { harness.KeyPress(VK_TAB); },
         B,
         0,
         {}},
        {"a click into the multi-line edit",
         [&] {
             harness.Click(E2, POINT{20, 20});
         },
         E2,
         E2,
         {{B, WM_KILLFOCUS, E2}, {E2, WM_SETFOCUS, B}}},
        {"SetFocus on the other edit",
         [&] { e1.SetFocus(); },
         E1,
         E1,
         {{E2, WM_KILLFOCUS, E1}, {E1, WM_SETFOCUS, E2}}},
        {"hiding the focus edit takes the focus away without a message",
         [&] { e1.ShowWindow(SW_HIDE); },
         0,
         0,
         {}},
        {"Tab from nowhere starts at the first stop",
         [&] { harness.KeyPress(VK_TAB); },
         A,
         0,
         {{A, WM_SETFOCUS, 0}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared for each step, so messages from creation or an earlier step do not count. The
        // comparison is exact: the loser's WM_KILLFOCUS must come before the winner's WM_SETFOCUS,
        // and extra messages fail the step.
        log.clear();
        step.act();
        EXPECT_EQ(GetFocus(), step.focus);
        EXPECT_EQ(KeyboardHolder(harness, edits), step.keyboard);
        EXPECT_EQ(log, step.messages);
    }
    // Only the window without a stop saw Tab.
    for (const auto* window : std::initializer_list<const std::vector<UINT>*>{
             &a.keys, &e1.keys, &e2.keys, &dialog.keys}) {
        // A Tab that moves the focus is used up by the move and does not also arrive as a key. The
        // dialog is in the list because the last step presses Tab with no focus at all, and that
        // key must not fall to it.
        EXPECT_EQ(std::count(window->begin(), window->end(), VK_TAB), 0);
    }
    EXPECT_EQ(b.keys, std::vector<UINT>{VK_TAB});
}

TYPED_TEST(HostedInputTest, CharactersReachALayerDrawnWindowAsGbkBytesLeadByteFirst) {
    auto& harness = this->harness;
    Logging<CWnd> window;
    ASSERT_TRUE(
        window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    window.SetFocus();
    struct Case {
        const char* typed; // UTF-8
        std::vector<unsigned> bytes;
    };
    // Each WM_CHAR carries one byte, so a two-byte character takes two messages: "Z文" gives 0x5A,
    // then 0xCE and 0xC4. The emoji becomes a single '?', not one for each half of its UTF-16
    // surrogate pair.
    const Case cases[] = {
        {"a", {0x61}},
        {"中", {0xD6, 0xD0}},
        {"😀", {'?'}}, // outside GBK
        {"Z文", {0x5A, 0xCE, 0xC4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One window serves the whole table, so the characters of the previous case have to go
        // first.
        window.characters.clear();
        harness.TypeText(c.typed);
        EXPECT_EQ(window.characters, c.bytes);
    }
}

// A dialog that sees the keys its children pass up, as a dialog's PreTranslateMessage does.
class KeyWatchingDialog : public CWnd {
public:
    std::vector<std::pair<HWND, UINT>> keys;

protected:
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message == WM_KEYDOWN && message->wParam != VK_SHIFT) {
            // The handle is that of the child the key was meant for, which tells the two edits
            // apart in the list.
            keys.push_back({message->hwnd, static_cast<UINT>(message->wParam)});
        }
        // FALSE leaves the message unhandled, so watching it does not take the key from the child.
        return FALSE;
    }
};

TYPED_TEST(HostedInputTest, TheEditLeavesEnterAndEscapeToTheDialogUnlessItTakesEnter) {
    auto& harness = this->harness;
    KeyWatchingDialog dialog;
    CEdit single, message;
    ASSERT_TRUE(
        dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(single.Create(WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(10, 10, 200, 34),
                              &dialog, 1));
    ASSERT_TRUE(message.Create(WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN |
                                   ES_AUTOVSCROLL | WS_VSCROLL,
                               CRect(10, 50, 200, 150), &dialog, 2));
    // The same keys go to both edits, and only the second was created with ES_WANTRETURN.
    single.SetFocus();
    harness.TypeText("x");
    harness.KeyPress(VK_RETURN);
    harness.KeyPress(VK_ESCAPE);
    message.SetFocus();
    harness.TypeText("a");
    harness.KeyPress(VK_RETURN);
    harness.TypeText("b");
    harness.KeyPress(VK_ESCAPE);
    EXPECT_EQ(single.GetWindowTextString(), "x");
    // The Enter the edit kept is stored as a carriage return and a line feed.
    EXPECT_EQ(message.GetWindowTextString(), "a\r\nb");
    const HWND S = single, M = message;
    // Enter from the multi-line edit is missing, since that edit used it itself. The typed letters
    // are missing too: the edits do not pass them up.
    EXPECT_EQ(dialog.keys,
              (std::vector<std::pair<HWND, UINT>>{{S, VK_RETURN}, {S, VK_ESCAPE}, {M, VK_ESCAPE}}));
}

// ---- Qt only

class Notified : public CWnd {
public:
    int changes = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // The high word of wParam is the notification code. The comparison adds 1 for EN_CHANGE
        // and 0 for other codes.
        changes += HIWORD(wParam) == EN_CHANGE;
        return TRUE;
    }
};

TEST(HostedEditQtTest, InputMethodCommitReachesTheGameAsGbkAndPreeditDoesNot) {
    QtWindowHarness harness;
    Notified dialog;
    CEdit edit;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(50, 50, 350, 250),
                                nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 220, 44), &dialog, 276));
    harness.Click(edit.GetSafeHwnd(), POINT{10, 10});
    // The window layer and Qt each keep a focus of their own, and both are checked. The events
    // below go straight to the widget, so this shows that it is the one a real input method would
    // address.
    ASSERT_EQ(CWnd::GetFocus(), &edit);
    QWidget* widget = QtWindowBackend::HostedWidgetOf(edit.GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->window()->focusWidget(), widget);
    // The event is delivered at once; pumping afterwards lets work it has queued finish before the
    // expectations are read.
    auto send = [&](QInputMethodEvent& event) {
        QCoreApplication::sendEvent(widget, &event);
        harness.PumpUntilIdle();
    };

    // Composition under way: the text is not the control's yet.
    QInputMethodEvent preedit(QStringLiteral("zhongwen"), {});
    send(preedit);
    EXPECT_EQ(edit.GetWindowTextString(), "");
    EXPECT_EQ(dialog.changes, 0);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文输入😀"));
    send(commit);
    // Four Chinese characters give eight bytes and the emoji one '?', nine in all. The whole
    // commit counts as one change, not one for each character.
    EXPECT_EQ(edit.GetWindowTextString(), "\xD6\xD0\xCE\xC4\xCA\xE4\xC8\xEB?");
    EXPECT_EQ(dialog.changes, 1);

    // The limit in GBK bytes: 9 used; a two-byte character needs 11.
    edit.LimitText(10);
    QInputMethodEvent tooLong;
    tooLong.setCommitString(QStringLiteral("你好"));
    // Nine bytes are used and ten allowed, so not even the first character fits. The free byte is
    // not filled with half a character, and as the text stays the same no EN_CHANGE is sent.
    send(tooLong);
    EXPECT_EQ(edit.GetWindowTextString(), "\xD6\xD0\xCE\xC4\xCA\xE4\xC8\xEB?");
    EXPECT_EQ(dialog.changes, 1);
    edit.LimitText(12);
    // With a limit of 12 the first character fits (9 + 2 = 11) and the second would need 13. The
    // commit is cut between characters, and the part that went in counts as one change.
    send(tooLong);
    EXPECT_EQ(edit.GetWindowTextString(), "\xD6\xD0\xCE\xC4\xCA\xE4\xC8\xEB?\xC4\xE3");
    EXPECT_EQ(dialog.changes, 2);
    // The length is in GBK bytes, not characters: 8 + 1 + 2.
    EXPECT_EQ(edit.GetWindowTextLength(), 11);
}

// A skin-like pattern of two light colours in bands, by top-level window coordinates.
std::uint32_t Skin(int x, int y) {
    // The bands run diagonally and are 8 pixels wide: at (5, 5) 10 / 8 gives 1, which is odd and
    // picks the second colour; at (300, 150) 450 / 8 gives 56 and picks the first. Both have full
    // alpha, so they can be compared directly with the pixels of the screenshot.
    return ((x + y) / 8) % 2 == 0 ? 0xFFE8D8B0 : 0xFFC8E0F0;
}

void PaintSkin(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    const PaintSurface surface = GetWindowPaintSurface(window);
    // The whole surface is written, whatever part needs painting. The colour depends on the
    // position alone, so painting again changes nothing.
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            surface.At(x, y) = Skin(x, y);
        }
    }
    EndPaint(window, &paint);
}

class SkinnedDialog : public CWnd {
protected:
    void OnPaint() override { PaintSkin(m_hWnd); }
};

// An edit that erases nothing, as one whose background the dialog makes transparent: the skin
// composed beneath its window shows through the control.
class TransparentEdit : public CEdit {
protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST(HostedEditQtTest, ScreenshotOfAFocusedEditOverASkinTypedWithChineseText) {
    QtWindowHarness harness;
    SkinnedDialog dialog;
    TransparentEdit edit;
    ASSERT_TRUE(
        dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 160), nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                            CRect(40, 60, 280, 120), &dialog, 276));
    edit.SetFocus();
    harness.CommitInputText("你好，世界");
    harness.KeyPress(VK_RETURN);
    harness.CommitInputText("第二行");
    EXPECT_EQ(edit.GetWindowTextString(),
              "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\r\n\xB5\xDA\xB6\xFE\xD0\xD0");

    const QString folder = QStringLiteral(JUNQI_TEST_OUTPUT_DIR);
    // mkpath also succeeds if the folder is already there, so repeated runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string path = (folder + QStringLiteral("/hosted-edit.png")).toStdString();
    ASSERT_TRUE(harness.SaveGrab(dialog.GetSafeHwnd(), path));
    const QImage image(QString::fromStdString(path));
    // The pixel positions below hold only if the picture has one pixel for each window unit, hence
    // an assertion and not an expectation.
    ASSERT_EQ(image.size(), QSize(320, 160));

    // Outside the edit and in its empty right part the skin shows; the text is dark ink on it.
    for (const QPoint& p : {QPoint(5, 5), QPoint(300, 150), QPoint(270, 70), QPoint(260, 110)}) {
        // The first two points lie outside the edit, the other two inside it to the right of the
        // text. An exact match there shows that the control painted no background of its own.
        EXPECT_EQ(image.pixel(p), Skin(p.x(), p.y())) << p.x() << "," << p.y();
    }
    // Counts pixels with a grey value under 96. The skin colours have about 215 and 218, so only
    // ink is counted. QRect's bottom and right are inclusive, hence the <=: a top of 60 and a
    // height of 16 cover rows 60 to 75.
    auto darkPixels = [&](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dark += qGray(image.pixel(x, y)) < 96;
            }
        }
        return dark;
    };
    // The number of dark pixels depends on the font, so the bounds are low and only tell text from
    // no text. The two areas take a line to be about 16 pixels high: rows 60 to 75, then 76 to 91.
    EXPECT_GT(darkPixels(QRect(40, 60, 80, 16)), 40) << "the first line's characters";
    EXPECT_GT(darkPixels(QRect(40, 76, 60, 16)), 30) << "the second line's characters";
    EXPECT_EQ(darkPixels(QRect(0, 0, 320, 58)), 0) << "nothing above the edit";
}

// An edit over a bitmap of its own: it erases its background in DefWindowProc with the context it
// is given and repaints itself after every change and scroll, which it hears of first.
class SolidBackgroundEdit : public CEdit {
public:
    // The same colour as the RGB(0x14, 0xA0, 0x5A) of the fill, but in the image's alpha, red,
    // green, blue order. The two must be changed together.
    static constexpr std::uint32_t pixel = 0xFF14A05A;
    int scrolls = 0;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            EXPECT_NE(nullptr, dc) << "the erase comes with the paint's context";
            // A failed EXPECT_NE does not end the function, so a null context must still be kept
            // from the fill.
            if (dc != nullptr) {
                CRect client;
                GetClientRect(&client);
                dc->FillSolidRect(&client, RGB(0x14, 0xA0, 0x5A));
            }
            // TRUE reports the erase as done, and the base class does not get the message.
            return TRUE;
        }
        return CEdit::DefWindowProc(message, wParam, lParam);
    }
    BOOL OnChildNotify(UINT, WPARAM wParam, LPARAM, LRESULT*) override {
        scrolls += HIWORD(wParam) == EN_VSCROLL;
        if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_VSCROLL) {
            // TRUE asks for the background to be erased as well; without it, old characters could
            // remain under the new ones.
            Invalidate(TRUE);
        }
        // FALSE passes the notification on to the parent. The dialog's counts depend on this.
        return FALSE;
    }
};

// Counts on the parent's side what the edit counts on its own, so the test can compare the two.
// Its base class still paints the skin around the edit.
class CountingDialog : public SkinnedDialog {
public:
    int changes = 0;
    int scrolls = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        changes += HIWORD(wParam) == EN_CHANGE;
        scrolls += HIWORD(wParam) == EN_VSCROLL;
        return TRUE;
    }
};

TEST(HostedEditQtTest, AnEditOverItsOwnBackgroundShowsTypedLinesAndTellsOfItsScrolling) {
    QtWindowHarness harness;
    // Done before the windows exist, so it is in place for the edit's first erase, which is
    // expected to bring a context.
    InstallWindowDeviceContexts();
    CountingDialog dialog;
    SolidBackgroundEdit edit;
    ASSERT_TRUE(
        dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 160), nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                                ES_WANTRETURN | WS_VSCROLL,
                            CRect(40, 60, 280, 100), &dialog, 276));
    edit.SetFocus();
    harness.CommitInputText("第一行");
    EXPECT_EQ(0, dialog.scrolls) << "one line fits";
    for (const char* line : {"第二行", "第三行", "第四行", "第五行"}) {
        harness.KeyPress(VK_RETURN);
        harness.CommitInputText(line);
    }
    // Five committed lines and four presses of Enter, each of them one change.
    EXPECT_EQ(9, dialog.changes);
    // How often the edit scrolls depends on the line height, so the test asks only for more than
    // none.
    EXPECT_GT(dialog.scrolls, 0) << "five lines do not fit into 40 pixels";
    EXPECT_EQ(dialog.scrolls, edit.scrolls) << "the edit hears of each scroll as well";

    const QString folder = QStringLiteral(JUNQI_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string path = (folder + QStringLiteral("/solid-background-edit.png")).toStdString();
    ASSERT_TRUE(harness.SaveGrab(dialog.GetSafeHwnd(), path));
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(320, 160));
    // Its own background beside the short lines, the skin around it, its text in dark ink.
    for (const QPoint& p : {QPoint(200, 62), QPoint(200, 97), QPoint(41, 61)}) {
        EXPECT_EQ(SolidBackgroundEdit::pixel, image.pixel(p)) << p.x() << "," << p.y();
    }
    // One column left of the edit, two rows past its last row and two rows above its first: the
    // solid fill must stop at the edit's edges.
    for (const QPoint& p : {QPoint(39, 80), QPoint(150, 101), QPoint(150, 58)}) {
        EXPECT_EQ(Skin(p.x(), p.y()), image.pixel(p)) << p.x() << "," << p.y();
    }
    int dark = 0;
    for (int y = 60; y < 100; ++y) {
        for (int x = 40; x < 120; ++x) {
            // The green background has a grey value of 100, just above the limit of 96. A slightly
            // higher limit would count the background as ink and the check would prove nothing.
            dark += qGray(image.pixel(x, y)) < 96;
        }
    }
    EXPECT_GT(dark, 40) << "the last lines' characters";
}

} // namespace
