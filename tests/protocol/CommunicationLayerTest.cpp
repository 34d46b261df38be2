/*
 * Sends records through CCommunicationLayer and checks the places where an effect can show: frames
 * handed to the test host, messages posted to real windows, and ticks of the keep-alive timer. An
 * online send ends in TestHost::SendFrame, which keeps the bytes for Decode to take apart. A local
 * one goes through DispatchToReceivers and reaches a window once the harness pumps. The role, the
 * local mode and the sequence counters are shared by the whole process, so the fixture resets them
 * before and after a test. Time moves by harness.Advance.
 */
#include "GameMessageWindow.h"
#include "SampleMove.h"

#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/net/SocketControl.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/MessageLoop.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "protocol/ProtocolCheckValues.h"
#include "protocol/ReceiveRules.h"
#include "protocol/ReceiverList.h"
#include "protocol/SequenceCounters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The main frame's part for the layer: the socket control records the frames, the receivers
// are real windows.
class TestHost : public ICommunicationHost {
public:
    std::vector<Bytes> frames;
    ReceiverList receivers;
    HWND window = 0;
    // False makes SendFrame refuse, which the layer reports to its caller as NoSocketControl.
    bool controlPresent = true;

    bool SendFrame(std::span<const std::uint8_t> frame) override {
        if (!controlPresent)
            return false;
        // The span belongs to the caller, so the bytes are copied to stay readable after the send.
        frames.emplace_back(frame.begin(), frame.end());
        return true;
    }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        receivers.DispatchToReceivers(header, body);
    }
    // The layer sets its timer 3 on this window, so the ticks arrive in the frame window's list.
    HWND KeepAliveWindow() const override { return window; }
};

struct SentFrame {
    ReceivedHeader header;
    Bytes body;
    Bytes trailer;
};

// Splits a frame at its fixed ends: 32 header bytes in front, 17 trailer bytes behind, the body
// between. A 69-byte frame gives a 20-byte body. The frame must hold at least 49 bytes, or the
// iterators would cross.
SentFrame Decode(const Bytes& frame) {
    SentFrame sent;
    sent.header = CheckReceivedHeader(
        std::span<const std::uint8_t, MessageHeaderSize>(frame.data(), MessageHeaderSize));
    sent.body.assign(frame.begin() + MessageHeaderSize, frame.end() - MessageTrailerSize);
    sent.trailer.assign(frame.end() - MessageTrailerSize, frame.end());
    return sent;
}

// The length given here is that of the body alone. The layer adds the trailer's 17 bytes when it
// frames the message.
MessageHeader Header(std::int16_t type, std::int32_t length) {
    MessageHeader header;
    InitMessageHeader(header);
    header.type = type;
    header.length = length;
    return header;
}

class CommunicationLayerTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the windows go before the lists they point to and
    // before the harness. Keep the harness first and the lists ahead of the windows.
    HeadlessWindowHarness harness;
    std::vector<SeenMessage> seen;
    std::vector<std::uint64_t> ticks;
    // Both windows write to the same list of seen messages, but this one alone is given the tick
    // list.
    GameMessageWindow frameWindow{&seen, &ticks};
    GameMessageWindow board{&seen};
    TestHost host;

    void SetUp() override {
        ResetSharedWords();
        LocalMode = 0; // local play is the start value; most cases here are online
        ResetSequences();
        // Players and layer are singletons that would carry an earlier test's state over, so they
        // are dropped before anything here uses them.
        CSingletonGameParas::releasePlayerManager();
        CCommunicationLayer::ReleaseInstance();
        ASSERT_TRUE(frameWindow.Open());
        ASSERT_TRUE(board.Open());
        host.window = frameWindow.GetSafeHwnd();
        host.receivers.AddReceiver(board.GetSafeHwnd());
        // The host pointer is kept apart from the instance: SendRules releases the layer for each
        // row and its sends still reach this host.
        CCommunicationLayer::SetHost(&host);
        // Drains whatever opening the windows has queued, so that a test starts from an idle loop.
        harness.PumpUntilIdle();
    }
    void TearDown() override {
        // The host is a member of the fixture and dies with it, so the static pointer to it has to
        // be cleared first.
        CCommunicationLayer::SetHost(nullptr);
        CCommunicationLayer::ReleaseInstance();
        CSingletonGameParas::releasePlayerManager();
        ResetSharedWords();
        ResetSequences();
    }

    // Fetches the instance anew on each call, because a reference kept across ReleaseInstance
    // would dangle.
    static CCommunicationLayer& Layer() { return *CCommunicationLayer::Instance(); }

    // Gives the player manager a record for the local player and marks it as "me". The early form
    // of a leave depends on this: without it the leave goes out under its ordinary type.
    void AddMe(std::uint32_t id, std::int16_t seat) {
        PlayerRecord me;
        InitPersonRecord(me);
        me.id = id;
        me.status = 4;
        me.seatno = seat;
        std::strcpy(me.username, "me");
        CPlayerManager* players = CSingletonGameParas::getPlayerManager();
        players->AddPerson(me);
        players->SetMyId(id);
    }
};

enum class Send { Move, Leave, Layout, Action, UserLeave, Chat };

// The send rules, one row per situation. frameType 0: nothing reaches the socket control.
TEST_F(CommunicationLayerTest, SendRules) {
    // The sizes follow from the body: headerLength is body plus 17 and frameSize is body plus 49.
    // A move of 20 bytes gives 37 and 69, a chat of 5 bytes gives 22 and 54. Rows that send no
    // frame have zeros there.
    const struct Case {
        const char* name;
        std::int16_t role;
        bool local;
        bool connected;
        bool sequences;
        bool haveMe;
        Send send;
        std::int16_t frameType;
        std::int32_t headerLength;
        std::size_t frameSize;
        std::int16_t loopedType; // 0: nothing reaches the receivers
        SendStatus status;
    } cases[] = {
        {"player's move", 4, false, true, true, true, Send::Move, MSG_MOVE, 37, 69, 0,
         SendStatus::Sent},
        {"not connected", 4, false, false, true, true, Send::Move, 0, 0, 0, 0, SendStatus::Dropped},
        {"watcher's move", 5, false, true, true, true, Send::Move, 0, 0, 0, 0, SendStatus::Dropped},
        {"watcher's leave", 5, false, true, true, true, Send::Leave, MSG_LEAVE, 25, 57, 0,
         SendStatus::Sent},
        {"watcher's user leave", 5, false, true, true, true, Send::UserLeave, MSG_USER_LEAVE, 29,
         61, 0, SendStatus::Sent},
        {"watcher's action", 5, false, true, true, true, Send::Action, MSG_ACTION, 245, 277, 0,
         SendStatus::Sent},
        {"watcher's chat", 5, false, true, true, true, Send::Chat, MSG_CHAT, 22, 54, 0,
         SendStatus::Sent},
        {"layout", 4, false, true, true, true, Send::Layout, MSG_LAYOUT, 177, 209, 0,
         SendStatus::Sent},
        {"early chat", 4, false, true, false, true, Send::Chat, MSG_CHAT_EARLY, 22, 54, 0,
         SendStatus::Sent},
        {"early leave", 4, false, true, false, true, Send::Leave, MSG_LEAVE_EARLY, 25, 57, 0,
         SendStatus::Sent},
        {"early leave without me", 4, false, true, false, false, Send::Leave, MSG_LEAVE, 25, 57, 0,
         SendStatus::Sent},
        // The early form is not on the watcher's list, so it is dropped when it starts again.
        {"watcher's early leave", 5, false, true, false, true, Send::Leave, 0, 0, 0, 0,
         SendStatus::Dropped},
        {"local move", 4, true, false, false, true, Send::Move, 0, 0, 0, MSG_MOVE,
         SendStatus::LoopedBack},
        {"local move connected", 4, true, true, true, true, Send::Move, 0, 0, 0, MSG_MOVE,
         SendStatus::LoopedBack},
        {"local chat", 4, true, true, true, true, Send::Chat, 0, 0, 0, 0, SendStatus::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSingletonGameParas::releasePlayerManager();
        // A new layer per row keeps the connected flag of the row before from leaking in. The
        // counters and both recordings are cleared for the same reason.
        CCommunicationLayer::ReleaseInstance();
        ResetSequences();
        host.frames.clear();
        seen.clear();
        PlayerRole = c.role;
        LocalMode = c.local ? 1 : 0;
        SequencesReceived = c.sequences ? 1 : 0;
        // Has to follow the release of the player manager above, which would otherwise throw the
        // record away again.
        if (c.haveMe)
            AddMe(70001, 2);
        Layer().SetConnected(c.connected);

        const MoveRecord move = SampleMove();
        SendStatus status{};
        switch (c.send) {
        case Send::Move: {
            MessageHeader header = Header(MSG_MOVE, 20);
            status = Layer().SendGameMessage(&header, &move);
            break;
        }
        case Send::Leave: {
            MessageHeader header = Header(MSG_LEAVE, 8);
            const UserStatusBody leave{70001, 2, 0};
            status = Layer().SendGameMessage(&header, &leave);
            break;
        }
        case Send::UserLeave: {
            MessageHeader header = Header(MSG_USER_LEAVE, 12);
            const UserLeaveBody leave{70001, 2, -1, 0};
            status = Layer().SendGameMessage(&header, &leave);
            break;
        }
        case Send::Layout: {
            MessageHeader header = Header(MSG_LAYOUT, 160);
            const LayoutRecord layout;
            status = Layer().SendGameMessage(&header, &layout);
            break;
        }
        case Send::Action: {
            MessageHeader header = Header(MSG_ACTION, 228);
            const ActionRequest action;
            status = Layer().SendGameMessage(&header, &action);
            break;
        }
        case Send::Chat: {
            // The chat bytes have no NUL, so the header's length of 5 is what tells the layer
            // where the text ends.
            const std::uint8_t chat[5] = {'h', 'e', 'l', 'l', 'o'};
            MessageHeader header = Header(MSG_CHAT, 5);
            status = Layer().SendChatMessage(&header, chat);
            break;
        }
        }
        EXPECT_EQ(status, c.status);
        // This check must stay ahead of PumpUntilIdle. Once the loop has run, a posted message and
        // one delivered inside the send look the same.
        EXPECT_TRUE(seen.empty()) << "a loop-back is posted, never delivered inside the send";
        harness.PumpUntilIdle();

        if (c.frameType == 0) {
            EXPECT_TRUE(host.frames.empty());
        } else {
            ASSERT_EQ(host.frames.size(), 1u);
            const SentFrame sent = Decode(host.frames[0]);
            EXPECT_EQ(sent.header.type, c.frameType);
            EXPECT_EQ(sent.header.length, c.headerLength);
            EXPECT_EQ(host.frames[0].size(), c.frameSize);
            EXPECT_TRUE(sent.header.digestMatches);
        }
        // Checked for framed rows too, so a message that went out and was also looped back would
        // fail here.
        if (c.loopedType == 0) {
            EXPECT_TRUE(seen.empty());
        } else {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].type, c.loopedType);
        }
    }
}

// The sequences have not been received and "me" is known, so the leave changes to its early type.
// The last field is given as 1 so that a plain copy would show; it goes out as 0, while the body
// keeps its 8 bytes. The user 70001 is 0x00011171, sent high byte first.
TEST_F(CommunicationLayerTest, EarlyLeaveCarriesOnlyUserAndSeat) {
    AddMe(70001, 2);
    Layer().SetConnected(true);
    MessageHeader header = Header(MSG_LEAVE, 8);
    const UserStatusBody leave{70001, 2, 1};
    Layer().SendGameMessage(&header, &leave);
    ASSERT_EQ(host.frames.size(), 1u);
    const SentFrame sent = Decode(host.frames[0]);
    EXPECT_EQ(sent.header.type, MSG_LEAVE_EARLY);
    EXPECT_EQ(sent.body, (Bytes{0x00, 0x01, 0x11, 0x71, 0x00, 0x02, 0x00, 0x00}));
}

TEST_F(CommunicationLayerTest, LocalLoopBackIsTheWireFormWithoutAFrame) {
    LocalMode = 1;
    // With the server's counters taken in, a framed send would step the counter: the loop-back
    // must not.
    SequencesReceived = 1;
    const MoveRecord move = SampleMove();
    MessageHeader header = Header(MSG_MOVE, 20);
    Layer().SendGameMessage(&header, &move);
    harness.PumpUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, board.GetSafeHwnd());
    // The looped header keeps the body's own length of 20, where a framed move would say 37, since
    // no trailer is added.
    EXPECT_EQ(seen[0].length, 20);
    const auto wire = PackBody(move);
    EXPECT_EQ(seen[0].body, Bytes(wire.begin(), wire.end()));
    EXPECT_TRUE(host.frames.empty());
    EXPECT_EQ(m_nSequence_Client, ClientSequenceSeed);
    // Timer 3 was never set: nothing ticks however long we wait.
    harness.Advance(100000);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(CommunicationLayerTest, SenderSeesItsOwnLoopBackOnlyAfterTheSendReturned) {
    LocalMode = 1;
    std::vector<std::string> events;
    board.onGameMessage = [&](const CMessageRev& message) {
        events.push_back("handled " + std::to_string(message.Header().type));
    };
    frameWindow.onGameMessage = nullptr;
    // The board sends from inside its own handling of another message.
    host.receivers.AddReceiver(frameWindow.GetSafeHwnd());
    // The frame window does the nested send while the board records. The frame window is a
    // receiver as well and gets its own 627 back, so the type check is needed: without it each
    // handling would post another message and the pump would never become idle.
    frameWindow.onGameMessage = [&](const CMessageRev& message) {
        if (message.Header().type != MSG_NEW_ROUND)
            return;
        MessageHeader header = Header(MSG_PLAY_START, 4);
        const SeatBody first{0, 0};
        Layer().SendGameMessage(&header, &first);
        events.push_back("returned");
    };
    MessageHeader header = Header(MSG_NEW_ROUND, 6);
    const NewRoundBody round;
    Layer().SendGameMessage(&header, &round);
    events.push_back("sent");
    harness.PumpUntilIdle();
    // "returned" stands before "handled 627", so the nested send was finished before the board saw
    // its message. "sent" in front shows the same for the outer send.
    EXPECT_EQ(events, (std::vector<std::string>{"sent", "handled 601", "returned", "handled 627"}));
}

TEST_F(CommunicationLayerTest, CountersBeforeAndAfterTheServersSequences) {
    Layer().SetConnected(true);
    const MoveRecord move = SampleMove();
    for (int i = 0; i < 2; ++i) {
        MessageHeader header = Header(MSG_MOVE, 20);
        Layer().SendGameMessage(&header, &move);
    }
    // Before the sequences the keep-alive sends nothing.
    Layer().SendKeepAlive();
    // Two moves and no third frame: the keep-alive was held back. Both moves carry the seed, as
    // the counter does not step until the server's values are in.
    ASSERT_EQ(host.frames.size(), 2u);
    EXPECT_EQ(Decode(host.frames[0]).header.sequence, ClientSequenceSeed);
    EXPECT_EQ(Decode(host.frames[1]).header.sequence, ClientSequenceSeed);

    // Taking in the sequences sends a keep-alive at once, which is why four frames are expected
    // after one more move. The counter steps before it is used: from 41 the keep-alive takes 42
    // and the move 43.
    Layer().TakeInSequenceMessage(SequenceBody{900, 41, 7});
    MessageHeader header = Header(MSG_MOVE, 20);
    Layer().SendGameMessage(&header, &move);
    ASSERT_EQ(host.frames.size(), 4u);
    const SentFrame keepAlive = Decode(host.frames[2]);
    EXPECT_EQ(keepAlive.header.type, MSG_KEEPALIVE);
    EXPECT_EQ(keepAlive.header.length, 17);
    // A keep-alive has no body, so the frame is the 32-byte header and the 17-byte trailer.
    EXPECT_EQ(host.frames[2].size(), 49u);
    EXPECT_EQ(keepAlive.header.sequence, 42);
    EXPECT_EQ(Decode(host.frames[3]).header.sequence, 43);
    // The send writes the number it used back into the caller's header.
    EXPECT_EQ(header.sequence, 43);
    // The trailer uses the server's comm value.
    const TrailerBytes expected = MakeTrailerDigest(Decode(host.frames[3]).body, 43, 900);
    EXPECT_EQ(Decode(host.frames[3]).trailer, Bytes(expected.begin(), expected.end()));
}

TEST_F(CommunicationLayerTest, EverySendReArmsTheKeepAliveTimer) {
    Layer().SetConnected(true);
    SequencesReceived = 1;
    const std::uint64_t start = harness.Clock().NowMs();
    const MoveRecord move = SampleMove();
    MessageHeader header = Header(MSG_MOVE, 20);
    Layer().SendGameMessage(&header, &move);
    harness.Advance(20000);
    // The header is built afresh because the first send has written into it.
    header = Header(MSG_MOVE, 20);
    Layer().SendGameMessage(&header, &move);
    harness.Advance(29999);
    EXPECT_TRUE(ticks.empty()) << "the second send must have pushed the tick back";
    harness.Advance(1);
    ASSERT_EQ(ticks.size(), 1u);
    // The second send came at 20000 ms and the period is 30000 ms, so the tick falls at 50000.
    // Without re-arming it would have come at 30000.
    EXPECT_EQ(ticks[0], start + 50000);
    // The keep-alive itself re-arms it too: sent 10 s after that tick, it pushes the next one
    // back by those 10 s.
    harness.Advance(10000);
    Layer().SendKeepAlive();
    EXPECT_EQ(host.frames.size(), 3u);
    harness.Advance(29999);
    EXPECT_EQ(ticks.size(), 1u) << "the keep-alive must have pushed the tick back";
    harness.Advance(1);
    ASSERT_EQ(ticks.size(), 2u);
    // The keep-alive went out at 60000, which moves the next tick to 90000. A timer left running
    // from the tick at 50000 would have fired at 80000.
    EXPECT_EQ(ticks[1], start + 90000);
}

// All four combinations of the two flags. A false answer in local mode does not stop
// SendGameMessage, which loops a move back there.
TEST_F(CommunicationLayerTest, CanSendOnlyOnlineAndNotReconnecting) {
    const struct {
        std::int16_t local;
        std::int16_t reconnecting;
        bool expected;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, false}};
    for (const auto& c : cases) {
        LocalMode = c.local;
        Reconnecting = c.reconnecting;
        EXPECT_EQ(Layer().CanSend(), c.expected) << c.local << " " << c.reconnecting;
    }
}

TEST_F(CommunicationLayerTest, AMissingSocketControlIsReportedToTheSenderAsAStatus) {
    // No host at all, or a host without its control: the sender gets a status, nothing goes out
    // and the keep-alive is not armed by the attempt.
    Layer().SetConnected(true);
    SequencesReceived = 1;
    const LoginBody login{70001};
    const std::uint8_t chat[4] = {1, 2, 3, 4};
    // The first round has no host at all. The second has one whose SendFrame returns false. Both
    // must give the sender the same status.
    for (const bool hostSet : {false, true}) {
        CCommunicationLayer::SetHost(hostSet ? &host : nullptr);
        host.controlPresent = false;
        MessageHeader header = Header(MSG_LOGIN, 16);
        EXPECT_EQ(Layer().SendGameMessage(&header, &login), SendStatus::NoSocketControl) << hostSet;
        header = Header(MSG_CHAT, 4);
        EXPECT_EQ(Layer().SendChatMessage(&header, chat), SendStatus::NoSocketControl) << hostSet;
        Layer().SendKeepAlive();
    }
    harness.Advance(KeepAlivePeriodMs);
    EXPECT_TRUE(host.frames.empty());
    EXPECT_TRUE(ticks.empty()) << "a failed send must not arm the keep-alive";
    host.controlPresent = true;
    MessageHeader header = Header(MSG_LOGIN, 16);
    EXPECT_EQ(Layer().SendGameMessage(&header, &login), SendStatus::Sent);
    // One frame in total: the login that succeeded. The failed attempts were not queued for later.
    EXPECT_EQ(host.frames.size(), 1u);
}

// The socket control sends a frame in one call of at most kMaxSendBytes: a longer frame is refused
// whole. The refusal must leave no trace in the session: no bytes, no counter step (the server
// would see a gap), no re-armed keep-alive.
TEST_F(CommunicationLayerTest, AFrameLongerThanTheControlCanSendIsRefusedWhole) {
    Layer().SetConnected(true);
    SequencesReceived = 1;
    m_nSequence_Client = 500;
    // The largest body whose frame still fits, once header and trailer are counted. The text is
    // one byte longer, so the two sends below lie on either side of the limit.
    const std::size_t largest = ISocketControl::kMaxSendBytes - ClientFrameOverhead;
    const Bytes text(largest + 1, 'x');

    MessageHeader tooLong = Header(MSG_CHAT, static_cast<std::int32_t>(largest + 1));
    const MessageHeader asGiven = tooLong;
    EXPECT_EQ(Layer().SendChatMessage(&tooLong, text.data()), SendStatus::TooLong);
    EXPECT_TRUE(host.frames.empty());
    EXPECT_EQ(m_nSequence_Client, 500);
    // The caller's header keeps its length after a refusal, so the caller can still tell what it
    // asked to send.
    EXPECT_EQ(tooLong.length, asGiven.length);
    harness.Advance(KeepAlivePeriodMs);
    EXPECT_TRUE(ticks.empty()) << "a refused frame must not arm the keep-alive";

    MessageHeader fits = Header(MSG_CHAT, static_cast<std::int32_t>(largest));
    EXPECT_EQ(Layer().SendChatMessage(&fits, text.data()), SendStatus::Sent);
    ASSERT_EQ(host.frames.size(), 1u);
    // A frame of exactly kMaxSendBytes is accepted, so the limit is inclusive.
    EXPECT_EQ(host.frames[0].size(), static_cast<std::size_t>(ISocketControl::kMaxSendBytes));
    const SentFrame sent = Decode(host.frames[0]);
    EXPECT_EQ(sent.header.sequence, 501) << "the frame after a refusal takes the next value";
    EXPECT_EQ(sent.body, Bytes(text.begin(), text.end() - 1));
}

// The header claims 4000 bytes but a SeatBody is 4 on the wire. The layer goes by the record's
// size, so 4 plus the trailer's 17 gives 21 and nothing past the record is read.
TEST_F(CommunicationLayerTest, ALengthBeyondTheRecordIsCutToIt) {
    Layer().SetConnected(true);
    const SeatBody seat{1, 1};
    MessageHeader header = Header(MSG_NEW_ROUND_ACK, 4000);
    Layer().SendGameMessage(&header, &seat);
    ASSERT_EQ(host.frames.size(), 1u);
    EXPECT_EQ(Decode(host.frames[0]).header.length, 21);
}

} // namespace
