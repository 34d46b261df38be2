#include "GameMessageWindow.h"

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/MessageLoop.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiverList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReceiverListTest : public testing::Test {
protected:
    HeadlessWindowHarness harness;
    std::vector<SeenMessage> seen;
    ReceiverList list;

    MessageHeader Header(std::int16_t type, std::int32_t length) {
        MessageHeader header;
        InitMessageHeader(header);
        header.type = type;
        header.length = length;
        return header;
    }
};

TEST_F(ReceiverListTest, EveryMessageReachesEveryReceiverInRegistrationOrder) {
    std::vector<std::unique_ptr<GameMessageWindow>> windows;
    for (int i = 0; i < 5; ++i) {
        windows.push_back(std::make_unique<GameMessageWindow>(&seen));
        ASSERT_TRUE(windows.back()->Open());
    }
    // Registered in another order than created: the list decides.
    const int order[] = {2, 0, 4, 1, 3};
    for (int index : order)
        list.AddReceiver(windows[static_cast<std::size_t>(index)]->GetSafeHwnd());
    harness.PumpUntilIdle();

    const std::uint8_t move[20] = {0, 1, 0, 2};
    list.DispatchToReceivers(Header(MSG_MOVE, 20), move);
    list.DispatchToReceivers(Header(MSG_CATCHUP_BEGIN, 0), nullptr);
    EXPECT_TRUE(seen.empty()) << "dispatch must only post";
    harness.PumpUntilIdle();

    ASSERT_EQ(seen.size(), 10u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].window, windows[static_cast<std::size_t>(order[i % 5])]->GetSafeHwnd());
        EXPECT_EQ(seen[i].type, i < 5 ? MSG_MOVE : MSG_CATCHUP_BEGIN);
    }
    EXPECT_EQ(seen[0].length, 20);
    EXPECT_EQ(seen[0].body, std::vector<std::uint8_t>(move, move + 20));
    // A bodiless message comes with length 0 and no body.
    EXPECT_EQ(seen[5].length, 0);
    EXPECT_TRUE(seen[5].body.empty());
    // One shared object per message.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(seen[i].message, seen[0].message);
}

// Reports its destruction, to see a message freed exactly by the last of its shares.
struct ProbeMessage : CMessageRev {
    using CMessageRev::CMessageRev;
    ~ProbeMessage() override { ++destroyed; }
    static inline int destroyed = 0;
};

TEST_F(ReceiverListTest, TheLastReleaseFreesTheMessage) {
    ProbeMessage::destroyed = 0;
    const std::uint8_t body[4] = {1, 2, 3, 4};
    auto* probe = new ProbeMessage(Header(MSG_SCORE, 4), body);
    EXPECT_EQ(std::vector<std::uint8_t>(probe->Body(), probe->Body() + 4),
              std::vector<std::uint8_t>(body, body + 4));
    probe->SetRefCount(5);
    for (int i = 0; i < 4; ++i) {
        probe->Release();
        EXPECT_EQ(ProbeMessage::destroyed, 0) << "release " << i + 1;
    }
    probe->Release();
    EXPECT_EQ(ProbeMessage::destroyed, 1);
}

TEST(ReceiverListDeathTest, AReleaseBeyondTheCountedReceiversStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_MOVE;
    // Not counted for any receiver: its one release is one too many.
    EXPECT_DEATH((new CMessageRev(header, nullptr))->Release(),
                 "check failed: m_refCount > 0 \\(0 vs 0\\): message type 631 released");
}

TEST_F(ReceiverListTest, SharesComeBackInAnyOrder) {
    // Each window keeps its share until the end, then they give them back last to first; a
    // message freed too early shows as a use after free under AddressSanitizer.
    std::vector<std::unique_ptr<GameMessageWindow>> windows;
    std::vector<CMessageRev*> held;
    for (int i = 0; i < 5; ++i) {
        windows.push_back(std::make_unique<GameMessageWindow>(&seen));
        windows.back()->keepShare = &held;
        ASSERT_TRUE(windows.back()->Open());
        list.AddReceiver(windows.back()->GetSafeHwnd());
    }
    list.DispatchToReceivers(Header(MSG_MOVE, 0), nullptr);
    harness.PumpUntilIdle();
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0]->RefCount(), 5);
    for (std::size_t i = 5; i-- > 1;) {
        held[i]->Release();
        EXPECT_EQ(held[0]->RefCount(), static_cast<std::int32_t>(i));
    }
    held[0]->Release();
}

TEST_F(ReceiverListTest, AMessageWithoutReceiversIsFreedAndNeverSeen) {
    list.DispatchToReceivers(Header(MSG_MOVE, 3), reinterpret_cast<const std::uint8_t*>("abc"));
    EXPECT_EQ(PendingPostedMessages(), 0u);
    harness.PumpUntilIdle();
    EXPECT_TRUE(seen.empty());
}

TEST_F(ReceiverListTest, GoneWindowsGiveBackTheirShare) {
    GameMessageWindow kept(&seen);
    auto gone = std::make_unique<GameMessageWindow>(&seen);
    auto goneLater = std::make_unique<GameMessageWindow>(&seen);
    ASSERT_TRUE(kept.Open() && gone->Open() && goneLater->Open());
    list.AddReceiver(gone->GetSafeHwnd());
    list.AddReceiver(goneLater->GetSafeHwnd());
    list.AddReceiver(kept.GetSafeHwnd());
    gone->DestroyWindow(); // its post fails
    list.DispatchToReceivers(Header(MSG_MOVE, 0), nullptr);
    goneLater->DestroyWindow(); // its queued copy is dropped
    harness.PumpUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    // The kept window's release was the last one: under AddressSanitizer a leak or a second
    // free of the message fails this test.
    EXPECT_EQ(seen[0].window, kept.GetSafeHwnd());
}

} // namespace
