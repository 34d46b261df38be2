// The web view on the headless backend: the browser double records what it is asked to load and
// gives the browser's reports when the test says so.

#include "platform/ui/HtmlView.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingDebugOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kViewId = 12234;
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

class HtmlViewTest : public ::testing::Test {
protected:
    // Only the parent is made here. Each test creates the view itself, because some of them need
    // to do something before it exists.
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 740, 580), nullptr, 0));
    }
    // Looks the browser up through the view's handle at each call. It can be null, so the tests
    // assert that it is there before using it.
    HeadlessBackend::WebView* Browser() {
        return harness.Backend().HostedWebView(view.GetSafeHwnd());
    }

    // Members are destroyed in reverse order: the view, then its parent, and the harness they run
    // on last. Keep the harness first.
    HeadlessWindowHarness harness;
    CWnd parent;
    CHtmlView view;
};

TEST_F(HtmlViewTest, BrowserFillsTheViewWhereverItIsPlaced) {
    // Made empty and placed afterwards, as a view placed by its parent's WM_SIZE is.
    ASSERT_TRUE(view.Create(nullptr, nullptr, kViewStyle, CRect(0, 0, 0, 0), &parent, kViewId));
    EXPECT_EQ(view.GetDlgCtrlID(), static_cast<int>(kViewId));
    ASSERT_NE(Browser(), nullptr);
    harness.PumpUntilIdle();
    // An ordinary place, the parent's whole 640 by 480 client area, and a single pixel as the
    // smallest case.
    const struct {
        CRect placed; // in the parent's client area
    } cases[] = {{CRect(410, 52, 610, 202)}, {CRect(0, 0, 640, 480)}, {CRect(30, 40, 31, 41)}};
    for (const auto& c : cases) {
        view.MoveWindow(c.placed);
        harness.PumpUntilIdle();
        const HeadlessBackend::HostedRecord* record =
            harness.Backend().HostedRecordOf(view.GetSafeHwnd());
        ASSERT_NE(record, nullptr);
        // The browser's rectangle is in the parent's client coordinates, the same ones MoveWindow
        // takes.
        EXPECT_EQ(CRect(record->rect), c.placed);
        EXPECT_TRUE(record->visible);
    }
    view.ShowWindow(SW_HIDE);
    harness.PumpUntilIdle();
    EXPECT_FALSE(harness.Backend().HostedRecordOf(view.GetSafeHwnd())->visible);
}

TEST_F(HtmlViewTest, NavigationsReachTheBrowserAndItsReportsBecomeOneDebugLineEach) {
    ASSERT_TRUE(
        view.Create(nullptr, nullptr, kViewStyle, CRect(10, 10, 210, 110), &parent, kViewId));
    ASSERT_NE(Browser(), nullptr);
    // Starts recording after the view is made, so output from its creation would not be counted.
    CRecordingDebugOutput output;
    view.Navigate("http://127.0.0.1/adv?type=1&subtype=-1&roomid=3");
    EXPECT_EQ(Browser()->Navigations(),
              std::vector<std::string>{"http://127.0.0.1/adv?type=1&subtype=-1&roomid=3"});
    // Asking for a page writes nothing; a line comes only with the browser's report.
    EXPECT_TRUE(output.Lines().empty());

    // The reports run in this order on one browser, so stopping the engine has to come last. The
    // lambdas capture nothing and therefore convert to plain function pointers.
    const struct {
        void (*report)(HeadlessBackend::WebView&);
        const char* line;
    } cases[] = {
        {[](HeadlessBackend::WebView& browser) { browser.FinishLoad(true); },
         "loaded \"http://127.0.0.1/adv?type=1&subtype=-1&roomid=3\""},
        {[](HeadlessBackend::WebView& browser) { browser.FinishLoad(false); },
         "could not load \"http://127.0.0.1/adv?type=1&subtype=-1&roomid=3\""},
        {[](HeadlessBackend::WebView& browser) { browser.StopEngine(); },
         "the web browser stopped, the view stays empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The count is taken before each report, so one that wrote two lines, or none, would fail.
        const std::size_t before = output.Lines().size();
        c.report(*Browser());
        harness.PumpUntilIdle();
        ASSERT_EQ(output.Lines().size(), before + 1);
        // Only part of the line is compared, which leaves room for other text around it.
        EXPECT_NE(output.Lines().back().find(c.line), std::string::npos) << output.Lines().back();
    }
    EXPECT_TRUE(view.IsWindowVisible()) << "the view stays, empty";
}

TEST_F(HtmlViewTest, WithoutABrowserTheViewIsAnEmptyWindowAndNavigationSaysSo) {
    // The factory is replaced before the view is created and gives back no control, as if there
    // were no browser to host.
    harness.Backend().RegisterHostedKind(HostedKind::WebView,
                                         [](const HostedControlSpec&) { return nullptr; });
    CRecordingDebugOutput output;
    view.Navigate("http://early/"); // before the view exists
    ASSERT_TRUE(
        view.Create(nullptr, nullptr, kViewStyle, CRect(10, 10, 210, 110), &parent, kViewId));
    harness.PumpUntilIdle();
    EXPECT_EQ(harness.Backend().HostedControl(view.GetSafeHwnd()), nullptr);
    EXPECT_TRUE(view.IsWindowVisible());
    EXPECT_EQ(view.GetDlgCtrlID(), static_cast<int>(kViewId));
    view.Navigate("http://host/adv?type=-1");
    // One line for each navigation, the early one included. Creating the view without a browser
    // adds none.
    ASSERT_EQ(output.Lines().size(), 2u);
    EXPECT_NE(output.Lines()[0].find("\"http://early/\""), std::string::npos);
    EXPECT_NE(output.Lines()[1].find("\"http://host/adv?type=-1\""), std::string::npos);
    // Sized and moved like any window.
    view.MoveWindow(CRect(20, 30, 120, 90));
    harness.PumpUntilIdle();
    CRect client;
    view.GetClientRect(&client);
    // The client area starts at its own origin: 120 - 20 gives a width of 100 and 90 - 30 a height
    // of 60.
    EXPECT_EQ(client, CRect(0, 0, 100, 60));
}

} // namespace
