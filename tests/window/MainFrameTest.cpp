#include "GameMessageWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/MessageLoop.h"
#include "protocol/MessageTypes.h"
#include "window/MainFrame.h"

#include <gtest/gtest.h>

TEST(MainFrame, BroadcastsToItsReceiversInRegistrationOrder) {
    HeadlessWindowHarness harness;
    std::vector<SeenMessage> seen;
    GameMessageWindow view(&seen), buttons(&seen), board(&seen);
    ASSERT_TRUE(view.Open() && buttons.Open() && board.Open());
    CMainFrame frame;
    frame.AddReceiver(view.GetSafeHwnd());
    frame.AddReceiver(buttons.GetSafeHwnd());
    frame.AddReceiver(board.GetSafeHwnd());
    ASSERT_EQ(frame.Receivers().size(), 3u);

    MessageHeader header{};
    header.type = MSG_MOVE;
    header.length = 4;
    const std::uint8_t body[4] = {1, 2, 3, 4};
    frame.DispatchToReceivers(header, body);
    EXPECT_TRUE(seen.empty()); // posted, not sent
    harness.PumpUntilIdle();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].window, view.GetSafeHwnd());
    EXPECT_EQ(seen[1].window, buttons.GetSafeHwnd());
    EXPECT_EQ(seen[2].window, board.GetSafeHwnd());
    EXPECT_EQ(seen[2].message, seen[0].message); // one shared message
    EXPECT_EQ(seen[1].body, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}
