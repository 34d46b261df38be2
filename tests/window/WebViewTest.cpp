// The advert pane: its address from the hall's advert address and the table words, and its one
// navigation, on the headless browser double.

#include "window/WebView.h"
#include "app/HostSettings.h"
#include "model/SharedWords.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetHostSettings();
    }
    void TearDown() override {
        ResetSharedWords();
        ResetHostSettings();
    }
};

TEST_F(WebViewTest, AddressIsTheHallsAdvertAddressWithTheTableQueryAppended) {
    const std::string longest(99, 'a');
    const struct {
        std::string advertAddress; // GameAdvUrl as the hall left it
        std::int16_t gameType, subType, roomId;
        std::string expected;
    } cases[] = {
        {"http://adv.example/game.asp", 3, 2, 107,
         "http://adv.example/game.asp?type=3&subtype=2&roomid=107"},
        // Appended as it stands, whatever the address holds already.
        {"http://adv.example/a?x=1", 0, 0, 0, "http://adv.example/a?x=1?type=0&subtype=0&roomid=0"},
        // The 16-bit words widened with their sign.
        {"u", -32768, 32767, -1, "u?type=-32768&subtype=32767&roomid=-1"},
        // The longest address the hall can leave, never cut.
        {longest, 1, 1, 1, longest + "?type=1&subtype=1&roomid=1"},
        {"http://广告.example/页", 1, 0, 5, "http://广告.example/页?type=1&subtype=0&roomid=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::memcpy(GameAdvUrl, c.advertAddress.c_str(), c.advertAddress.size() + 1);
        GameType = c.gameType;
        SubType = c.subType;
        RoomId = c.roomId;
        EXPECT_EQ(CWebView::AdvertAddress(), c.expected);
        EXPECT_STREQ(GameAdvUrl, c.advertAddress.c_str()) << "the hall's address is kept";
    }
}

TEST_F(WebViewTest, WithoutAnAdvertAddressTheDefaultIsCopiedInFirst) {
    // Before the hall's SetSubType the words keep their start values.
    EXPECT_EQ(CWebView::AdvertAddress(), "about:blank?type=-1&subtype=-1&roomid=0");
    EXPECT_STREQ(GameAdvUrl, kDefaultAdvertAddress);
}

TEST_F(WebViewTest, FieldFilledWithoutTerminatorIsReadWithinItsSize) {
    std::memset(GameAdvUrl, 'b', sizeof GameAdvUrl);
    EXPECT_EQ(CWebView::AdvertAddress(),
              std::string(sizeof GameAdvUrl, 'b') + "?type=-1&subtype=-1&roomid=0");
}

TEST_F(WebViewTest, ViewNavigatesOnceAsItsWindowIsCreated) {
    HeadlessWindowHarness harness;
    CWnd mainView;
    ASSERT_TRUE(mainView.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1023, 768),
                                  nullptr, 0));
    std::strcpy(GameAdvUrl, "http://adv.example/junqi");
    GameType = 12;
    SubType = 1;
    RoomId = 33;
    CWebView view;
    ASSERT_TRUE(view.Create(nullptr, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            CRect(0, 0, 0, 0), &mainView, 12234));
    HeadlessBackend::WebView* browser = harness.Backend().HostedWebView(view.GetSafeHwnd());
    ASSERT_NE(browser, nullptr);
    const std::vector<std::string> once = {"http://adv.example/junqi?type=12&subtype=1&roomid=33"};
    EXPECT_EQ(browser->Navigations(), once);

    // A later advert address, a move and a resize change nothing about the page.
    std::strcpy(GameAdvUrl, "http://other.example/");
    view.MoveWindow(CRect(757, 530, 1007, 730));
    view.ShowWindow(SW_SHOWNORMAL);
    harness.PumpUntilIdle();
    EXPECT_EQ(browser->Navigations(), once);
    EXPECT_EQ(CRect(harness.Backend().HostedRecordOf(view.GetSafeHwnd())->rect),
              CRect(757, 530, 1007, 730));
}

} // namespace
