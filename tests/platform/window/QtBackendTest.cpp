/*
 * Runs the window layer on its Qt backend and checks what Qt is really given and what comes back
 * from it. The harness supplies a screen of fixed size and a virtual clock, so timers fire when a
 * test advances time, and it injects mouse and key input. Results are read from three sides:
 * messages and counters in the layer's windows, flags and parents of the Qt widgets behind them,
 * and pixels of a grabbed image. Steps queued with WhenIdle act while a nested loop, such as that
 * of a message box, is running. Services and main window pointers set by a test are cleared before
 * the objects behind them go.
 */
#include "RecordingWindow.h"

#include "platform/base/Gbk.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/ui/QtMessageBoxes.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/ToolTipCtrl.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Colours are 0xAARRGGBB with full alpha, so they can be compared directly with QImage::pixel.
constexpr std::uint32_t background = 0xFF203040;
constexpr std::uint32_t leftColour = 0xFFE02020;
constexpr std::uint32_t rightColours[] = {0xFF20C020, 0xFF2020E0, 0xFFE0E020};

// A pane that fills its client area with one colour, chosen by a counter that a timer moves.
class ColourPane : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    int ticks = 0;
    bool cycling = false;

protected:
    // Counts first and then picks the colour, so the first tick shows index 1 and the fourth, 4 %
    // 3, shows index 1 again. Invalidate leaves the drawing to the next paint.
    void OnTimer(UINT_PTR) override {
        ++ticks;
        fill = rightColours[ticks % 3];
        Invalidate(FALSE);
    }
};

TEST(QtBackendTest, FramelessMaximisedWindowWithTwoChildrenDrivenByTheVirtualClock) {
    QtWindowHarness harness;
    // The regions and probe points below are written for exactly this screen size, so the test
    // stops here if it differs.
    ASSERT_EQ(harness.ScreenSize().cx, 1024);
    ASSERT_EQ(harness.ScreenSize().cy, 768);
    CWinApp app;
    RecordingWindow frame;
    ColourPane left, right;
    frame.fill = background;
    left.fill = leftColour;
    right.fill = rightColours[0];
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP, Rect(10, 10, 200, 100), nullptr, 0));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(
        left.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(100, 200, 300, 200), &frame, 1));
    ASSERT_TRUE(
        right.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(600, 200, 200, 300), &frame, 2));
    // A triangle cut from the left pane shows the frame behind it.
    const POINT triangle[] = {{0, 0}, {300, 0}, {0, 200}};
    left.SetWindowRgn(CreatePolygonRgn(triangle, 3, WINDING), TRUE);
    // Maximising replaces the 200x100 size given at creation with the whole screen, which is why
    // the round region that follows is 1024x768.
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.SetWindowRgn(CreateRoundRectRgn(0, 0, 1024, 768, 40, 40), TRUE);
    right.SetTimer(1, 250);
    harness.Advance(1000); // four ticks: colour index 1
    EXPECT_EQ(right.ticks, 4);

    QTemporaryDir folder;
    const std::string path = folder.filePath("frame.png").toStdString();
    ASSERT_TRUE(harness.SaveGrab(frame.GetSafeHwnd(), path));
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1024);
    EXPECT_EQ(image.height(), 768);
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // The right pane covers x 600 to 799 and y 200 to 499, so (799,499) is its last pixel and
    // (800,500) is already frame. Point (390,390) is (290,190) in the left pane; 290/300 + 190/200
    // is above 1, so it lies beyond the triangle's long side, while (150,250) gives about 0.42 and
    // lies inside.
    const Probe probes[] = {
        {15, 15, background},        {1008, 752, background},     {101, 201, leftColour},
        {150, 250, leftColour},      {390, 390, background}, // outside the triangle
        {601, 201, rightColours[1]}, {799, 499, rightColours[1]}, {800, 500, background},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << "(" << p.x << "," << p.y << ")";
    }
    // The corner ellipse is 40 wide and high, so its radius is 20 around (20,20). Pixel (0,0) is
    // about 28 away and cut off, while the probe at (15,15) is about 7 away and kept.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the rounded corner is cut away";
    EXPECT_EQ(qAlpha(image.pixel(1023, 0)), 0);
    // The frame is declared after app and so destroyed first; clearing the pointer keeps app from
    // holding a dead window.
    app.m_pMainWnd = nullptr;
}

TEST(QtBackendTest, InjectedClicksAreRoutedThroughQtToTheRightWindow) {
    QtWindowHarness harness;
    std::vector<Received> log;
    RecordingWindow top(&log), child(&log), popup(&log);
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(50, 50, 100, 100), &top, 1));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(300, 200, 200, 200),
                               nullptr, 0));
    // The diamond touches the middle of each side of the 200x200 popup, leaving its four corners
    // outside the window's shape.
    const POINT diamond[] = {{100, 0}, {200, 100}, {100, 200}, {0, 100}};
    popup.SetWindowRgn(CreatePolygonRgn(diamond, 4, WINDING), TRUE);
    harness.PumpUntilIdle();
    log.clear();
    // The point is in the top window's coordinates; the child starts at (50,50), so it receives
    // (10,20).
    harness.Click(top.GetSafeHwnd(), POINT{60, 70});
    // In the popup this is (10,10), which is 90 + 90 = 180 from the centre measured along the
    // axes, beyond the 100 the diamond reaches. The press therefore falls through to the top
    // window, at (310,210) because that window starts at the screen's origin.
    harness.MouseAtScreen(POINT{310, 210}, MouseAction::Press, MouseButton::Left); // diamond corner
    harness.MouseAtScreen(POINT{400, 300}, MouseAction::Press, MouseButton::Right);
    harness.KeyPress(VK_ESCAPE);
    std::vector<std::tuple<HWND, UINT, LPARAM>> seen;
    for (const Received& r : log) {
        // A key message has its key code in wParam, so that value takes the place of lParam in the
        // tuple. Other messages, such as paints, are left out because their number is not the
        // subject here.
        if (r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONUP ||
            r.message == WM_RBUTTONDOWN || r.message == WM_KEYDOWN) {
            seen.push_back(
                {r.window, r.message, r.message == WM_KEYDOWN ? LPARAM(r.wParam) : r.lParam});
        }
    }
    const std::vector<std::tuple<HWND, UINT, LPARAM>> expected{
        {child.GetSafeHwnd(), WM_LBUTTONDOWN, MAKELPARAM(10, 20)},
        {child.GetSafeHwnd(), WM_LBUTTONUP, MAKELPARAM(10, 20)},
        {top.GetSafeHwnd(), WM_LBUTTONDOWN, MAKELPARAM(310, 210)},
        {popup.GetSafeHwnd(), WM_RBUTTONDOWN, MAKELPARAM(100, 100)},
        {popup.GetSafeHwnd(), WM_KEYDOWN, LPARAM(VK_ESCAPE)}};
    EXPECT_EQ(seen, expected);
    const std::string tree = QtWindowHarness::DescribeWindowTree();
    EXPECT_NE(tree.find("shaped"), std::string::npos) << tree;
}

} // namespace

namespace {

// Finds the first visible message box among Qt's top-level widgets, or null if there is none.
// Hidden boxes are passed over, since a widget can stay in Qt's list after it was closed.
QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

TEST(QtBackendTest, MessageBoxRunsTheLayersLoopAndDisablesItsOwner) {
    QtWindowHarness harness;
    QtMessageBoxes boxes;
    SetMessageBoxService(&boxes);
    RecordingWindow frame;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 300, 200), nullptr, 0));
    int ticks = 0;
    // The comparison adds 1 for a timer message and 0 for others.
    frame.onMessage = [&](UINT message, WPARAM, LPARAM) { ticks += message == WM_TIMER; };
    frame.SetTimer(1, 1000);
    QString shownText;
    bool ownerDisabled = false;
    // Two seconds pass under the box, then it is answered.
    harness.WhenIdle([&] { harness.Clock().AdvanceMs(1000); });
    // A second step of its own gives the loop a turn in between, so the one-second timer fires
    // once for each step and ticks ends at 2.
    harness.WhenIdle([&] { harness.Clock().AdvanceMs(1000); });
    harness.WhenIdle([&] {
        QMessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        // Text and owner state are read before the click, because the click ends the box and the
        // owner is enabled again by the time MessageBox returns.
        ownerDisabled = !frame.IsWindowEnabled();
        box->button(QMessageBox::Cancel)->click();
    });
    // This source is compiled as UTF-8; the game hands GBK to the layer.
    const int answer = MessageBox(frame.GetSafeHwnd(), Utf8ToGbk("对方断线了").c_str(), "zezi",
                                  MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(shownText, QString::fromUtf8("对方断线了"));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(frame.IsWindowEnabled());
    // The service is a local object, so the layer must let go of it before the test ends.
    SetMessageBoxService(nullptr);
}

} // namespace

namespace {

// Offscreen there is no window manager to watch; what keeps a window above another on a desktop
// is what the backend tells it: the transient parent and the stay-on-top flag.
QWindow* TransientParentOf(QWidget* widget) {
    // A widget has no window handle until Qt has created its native window, so null here means no
    // widget, no native window or no transient parent.
    return widget != nullptr && widget->windowHandle() != nullptr
               ? widget->windowHandle()->transientParent()
               : nullptr;
}

bool StaysOnTop(const QWidget* widget) {
    return widget != nullptr && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The owned window is created without WS_EX_TOPMOST, so a stay-on-top flag on it must come from
// its owner. The test switches the owner off and on again to see the flag follow, then asks for a
// message box above the topmost owner.
TEST(QtBackendTest, OwnedWindowAndMessageBoxAreKeptAboveATopmostOwner) {
    QtWindowHarness harness;
    CWinApp app;
    QtMessageBoxes boxes;
    SetMessageBoxService(&boxes);
    RecordingWindow owner, owned, child;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, nullptr, "owner", WS_POPUP | WS_VISIBLE,
                               Rect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(10, 10, 50, 50), &owner, 1));
    ASSERT_TRUE(owned.CreateEx(0, nullptr, "owned", WS_POPUP | WS_VISIBLE, Rect(50, 50, 100, 80),
                               &owner, 0));
    harness.PumpUntilIdle();
    NativeWidget* ownerWidget = QtWindowBackend::WidgetOf(owner.GetSafeHwnd());
    NativeWidget* ownedWidget = QtWindowBackend::WidgetOf(owned.GetSafeHwnd());
    ASSERT_NE(ownerWidget, nullptr);
    ASSERT_NE(ownedWidget, ownerWidget);
    // A child window draws within its top-level window's widget, so asking for its widget gives
    // the owner's.
    EXPECT_EQ(QtWindowBackend::WidgetOf(child.GetSafeHwnd()), ownerWidget) << "children have none";
    EXPECT_TRUE(ownedWidget->isWindow());
    EXPECT_EQ(TransientParentOf(ownedWidget), ownerWidget->windowHandle());
    EXPECT_TRUE(StaysOnTop(ownerWidget));
    EXPECT_TRUE(StaysOnTop(ownedWidget));

    // With SWP_NOMOVE and SWP_NOSIZE the zeros are ignored and the call changes the stacking
    // alone.
    owner.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(StaysOnTop(ownerWidget));
    EXPECT_FALSE(StaysOnTop(ownedWidget));
    // Qt hides a widget when its window flags are changed, so the backend has to show it again
    // afterwards.
    EXPECT_TRUE(ownedWidget->isVisible()) << "a changed flag does not hide the window";
    EXPECT_EQ(TransientParentOf(ownedWidget), ownerWidget->windowHandle());
    owner.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(StaysOnTop(ownedWidget));

    // A box asked for by a child of the owner belongs to the owner's top-level window.
    QWindow* boxParent = nullptr;
    // These values are stored from inside the running box, because it is no longer open once
    // MessageBox returns.
    bool boxOnTop = false;
    bool boxShown = false;
    harness.WhenIdle([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box != nullptr && box->isVisible()) {
                boxShown = true;
                boxParent = TransientParentOf(box);
                boxOnTop = StaysOnTop(box);
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    EXPECT_EQ(MessageBox(child.GetSafeHwnd(), "text", "caption", MB_OK), IDOK);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(boxParent, ownerWidget->windowHandle());
    EXPECT_TRUE(boxOnTop);
    SetMessageBoxService(nullptr);
}

// Three exceptions are thrown from three places: a posted message, a timer and a call dispatched
// by Qt itself. Each must end up as one trace line, and the loop must live on to return its normal
// result.
TEST(QtBackendTest, ExceptionsFromHandlersReachTheTraceNeverQtAndTheLoopGoesOn) {
    QtWindowHarness harness;
    CRecordingDebugOutput trace;
    RecordingWindow frame;
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, Rect(0, 0, 100, 100), nullptr, 0));
    constexpr UINT WM_BROKEN = WM_USER + 5;
    ModalLoop loop;
    int ticks = 0;
    frame.onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_BROKEN) {
            throw 42; // not even a std::exception
        }
        // The first tick throws before reaching the next test, so loop.End runs on the second
        // tick. A result of 7 thus proves that the timer and the loop both survived the exception.
        if (message == WM_TIMER && ++ticks == 1) {
            throw std::runtime_error("timer handler broke");
        }
        if (message == WM_TIMER) {
            loop.End(7);
        }
    };
    frame.SetTimer(1, 100);
    ASSERT_TRUE(frame.PostMessage(WM_BROKEN));
    // A queued call that throws inside Qt's own dispatch, as a hosted control's signal could.
    bool qtCallRan = false;
    // A zero delay queues the call for Qt's event dispatch, so the exception starts below Qt code
    // and not in one of the layer's handlers.
    QTimer::singleShot(0, [&] {
        qtCallRan = true;
        throw std::logic_error("Qt slot broke");
    });
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_TRUE(qtCallRan);
    EXPECT_EQ(ticks, 2) << "the timer keeps running after its handler threw";
    // The entries are pairs of the place that caught the exception and its text. They are searched
    // in the joined trace, so the order in which the three happen does not matter.
    std::vector<std::string> expected{"Qt event handler",       "Qt slot broke",
                                      "posted message handler", "not a std::exception",
                                      "timer handler",          "timer handler broke"};
    std::string all;
    for (const std::string& line : trace.Lines()) {
        all += line + "\n";
    }
    for (const std::string& part : expected) {
        EXPECT_NE(all.find(part), std::string::npos) << part << " in\n" << all;
    }
    EXPECT_EQ(trace.Lines().size(), 3u) << all;
}

TEST(QtBackendTest, ToolTipShowsItsGbkTextInAMeasuredBoxOnTopWithoutTakingTheActivation) {
    QtWindowHarness harness;
    CWinApp app;
    RecordingWindow frame, tool;
    frame.fill = background;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, Rect(100, 100, 300, 200),
                               nullptr, 0));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(tool.Create(nullptr, "", WS_CHILD | WS_VISIBLE, Rect(20, 20, 80, 30), &frame, 1));
    // Gives the activation a known holder, so the later check can tell whether showing the tip
    // took it away.
    frame.SetActiveWindow();
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(nullptr, TTS_ALWAYSTIP));
    // Hex escapes keep these bytes GBK although the source is UTF-8; the label's text must equal
    // the UTF-8 literal compared below.
    const char* const forcedExit = "\xC7\xBF\xD0\xD0\xCD\xCB\xB3\xF6"; // GBK
    ASSERT_TRUE(tip.AddTool(&tool, forcedExit));
    harness.MouseMove(tool, POINT{5, 5});
    // Position fields stay zero in this message, so the place expected for the tip must come from
    // the pointer that MouseMove set.
    MSG move{};
    move.hwnd = tool.GetSafeHwnd();
    move.message = WM_MOUSEMOVE;
    tip.RelayEvent(&move);
    // The tip is due after this delay, and the virtual clock reaches it without real waiting.
    harness.Advance(CToolTipCtrl::initialDelayMs);

    NativeWidget* widget = QtWindowBackend::WidgetOf(tip.GetSafeHwnd());
    auto* label = qobject_cast<QLabel*>(QtWindowBackend::HostedWidgetOf(tip.GetSafeHwnd()));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(widget->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QString::fromUtf8("强行退出"));
    EXPECT_TRUE(StaysOnTop(widget));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(CWnd::GetActiveWindow(), &frame);
    // Below the pointer, as large as Qt measures the text in its frame.
    CRect placed;
    tip.GetWindowRect(&placed);
    // The frame is at (100,100), the tool at (20,20) in it and the pointer at (5,5) in the tool,
    // so the pointer is at (125,125) on the screen and the tip opens 20 pixels below it.
    EXPECT_EQ(placed.TopLeft(), CPoint(125, 145));
    EXPECT_EQ(QSize(placed.Width(), placed.Height()), label->sizeHint());
    EXPECT_GT(placed.Width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    EXPECT_EQ(label->geometry(), QRect(0, 0, placed.Width(), placed.Height()));

    const QString folder = QStringLiteral(JUNQI_TEST_OUTPUT_DIR);
    // mkpath also succeeds when the folder exists, so repeated runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string path = (folder + QStringLiteral("/tooltip.png")).toStdString();
    ASSERT_TRUE(harness.SaveGrab(tip.GetSafeHwnd(), path));
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(placed.Width(), placed.Height()));
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // The frame is black and one pixel wide; the points of the next loop lie just inside it and
    // must already show the background.
    for (const QPoint& p : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, 5)}) {
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << "border at " << p.x() << "," << p.y();
    }
    for (const QPoint& p : {QPoint(1, 1), QPoint(right - 1, bottom - 1)}) {
        EXPECT_EQ(image.pixel(p), qRgb(255, 255, 225)) << "background at " << p.x() << "," << p.y();
    }
    // Counts pixels with a grey value below 96 in a band of columns. The background has a grey of
    // about 250, so what is counted is text; the rows start at 2 and stop short of the bottom so
    // that the black border is not counted.
    auto darkPixels = [&](int left, int width) {
        int dark = 0;
        for (int y = 2; y < bottom - 1; ++y) {
            for (int x = left; x < left + width; ++x) {
                dark += qGray(image.pixel(x, y)) < 96;
            }
        }
        return dark;
    };
    // Two columns are left out on each side, again for the border. With a width of 60 each half is
    // 28 wide, columns 2 to 29 and 30 to 57. Asking for dark pixels in both halves catches text
    // that is drawn in part.
    const int half = (image.width() - 4) / 2;
    EXPECT_GT(darkPixels(2, half), 20) << "the first two characters";
    EXPECT_GT(darkPixels(2 + half, half), 20) << "the last two characters";

    // Pop must hide the widget at once, as no time is advanced before the check.
    tip.Pop();
    EXPECT_FALSE(widget->isVisible());
    app.m_pMainWnd = nullptr;
}

} // namespace
