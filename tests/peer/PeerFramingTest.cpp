// The project's framing checked by the independent Python peer over real loopback TCP, and the
// peer's server frames taken in by the project's receive rules.

#include "tests/peer/PeerProcess.h"
#include "tests/protocol/SampleMove.h"

#include "model/SharedWords.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Wnd.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageFrame.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "protocol/ProtocolCheckValues.h"
#include "protocol/ReceiveRules.h"
#include "protocol/SequenceCounters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives two lower-case digits a byte, high half first, so 0x1f becomes "1f". The same text is put
// into the peer's script as a body and searched for in the peer's report, so its case and lack of
// separators must match what the peer prints.
std::string HexOf(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Turns the result of PackBody into a vector, the form that FrameClientMessage, HexOf and the body
// comparisons here share.
template <class Record> Bytes Packed(const Record& record) {
    const auto bytes = PackBody(record);
    return Bytes(bytes.begin(), bytes.end());
}

// An empty body means the header announced length 0; a body that could not be read never gets this
// far, because ReadServerMessage returns nullopt for it.
struct ServerMessage {
    ReceivedHeader header;
    Bytes body;
};

// One server frame read the way the connection code will: the header, its checks, then exactly
// the announced body.
std::optional<ServerMessage> ReadServerMessage(PeerProcess& peer) {
    // Server frames are header plus body with nothing after, unlike client frames, which also end
    // in a trailer. Reading one byte too many or too few would shift every later frame of the
    // stream.
    const Bytes header = peer.ReadExactly(MessageHeaderSize);
    // ReadExactly reports failure as an empty vector. This test must come before the fixed-size
    // span below, which needs MessageHeaderSize bytes behind its pointer.
    if (header.empty())
        return std::nullopt;
    ServerMessage message;
    message.header = CheckReceivedHeader(
        std::span<const std::uint8_t, MessageHeaderSize>(header.data(), MessageHeaderSize));
    // The length is judged before it is used as a read size. A wrong digest does not stop the
    // read: digestMatches is left for the caller to check, which the settings test relies on.
    if (!message.header.lengthAccepted)
        return std::nullopt;
    // A message without a body, such as MSG_CATCHUP_BEGIN, skips the read; otherwise its empty
    // result would be taken for a failed read.
    if (message.header.length > 0) {
        message.body = peer.ReadExactly(static_cast<std::size_t>(message.header.length));
        if (message.body.empty())
            return std::nullopt;
    }
    return message;
}

// The sequence counters and shared words are process-wide, so they are reset on both sides of each
// test. TearDown also runs after a failed ASSERT, which keeps counters taken from one peer out of
// the next test.
class PeerFramingTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetSequences();
    }
    void TearDown() override {
        ResetSharedWords();
        ResetSequences();
    }
};

TEST_F(PeerFramingTest, PeerVerifiesEveryClientFrameAndTheClientReadsEveryServerFrame) {
    const MoveRecord move = SampleMove();
    // Left at its defaults, which must equal the all-zero score body in the script: 224 hex
    // digits, or 112 bytes.
    ScoreRecord noScore;
    const std::string moveHex = HexOf(Packed(move));
    const std::string server = "[{\"type\": 631, \"body_hex\": \"" + moveHex +
                               "\"}, {\"type\": 660}, {\"type\": 656, \"body_hex\": \"" +
                               std::string(224, '0') + "\"}]";
    // Each "expect" is a running total of client frames, not a further number: 2, then 5 after
    // three more, then 6 after the draw offer. The sends here must keep step with it, or both
    // sides wait for each other.
    const std::string script = "["
                               "{\"expect\": 2},"
                               "{\"send\": [{\"sequences\": {\"comm\": 9000, \"client\": 500, "
                               "\"server\": 77}}]},"
                               "{\"expect\": 5},"
                               "{\"send\": " +
                               server +
                               ", \"mode\": \"split\"},"
                               "{\"send\": " +
                               server +
                               ", \"mode\": \"together\"},"
                               "{\"expect\": 6}"
                               "]";
    PeerProcess peer(script);
    ASSERT_TRUE(peer.Connect()) << peer.Error();

    // Before the server's counters: the login and a leave both carry the seed.
    LoginBody login{70001, 12, 1, -1, 3, 1, 2};
    ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_LOGIN, Packed(login))));
    ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_LEAVE_EARLY, Packed(UserSeatBody{70001, 1}))));

    const auto sequences = ReadServerMessage(peer);
    ASSERT_TRUE(sequences.has_value()) << peer.Error();
    EXPECT_TRUE(sequences->header.digestMatches);
    ASSERT_EQ(sequences->header.type, MSG_SEQUENCES);
    const auto counters = ParseBody<SequenceBody>(sequences->body);
    ASSERT_TRUE(counters.has_value());
    EXPECT_EQ(*counters, (SequenceBody{9000, 500, 77}));
    // From here client frames count on from 500, stepping before use, so the keep-alive carries
    // 501 and the draw offer, fourth in line, 504.
    TakeInSequences(*counters);

    // Under the server's counters: keep-alive first, then a move and a layout.
    LayoutRecord layout;
    layout.userId = 70001;
    layout.seat = 1;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        layout.point[i] = 1500 + i;
        // Runs through -2 to 8, so negative 16-bit values cross the wire as well.
        layout.kind[i] = static_cast<std::int16_t>(i % 11 - 2);
    }
    ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_KEEPALIVE, {})));
    ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_MOVE, Packed(move))));
    ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_LAYOUT, Packed(layout))));

    // The same three frames byte by byte, then all in one write.
    for (int round = 0; round < 2; ++round) {
        const auto first = ReadServerMessage(peer);
        const auto second = ReadServerMessage(peer);
        const auto third = ReadServerMessage(peer);
        // Stops before the optionals are dereferenced below. Round 0 is the split delivery and
        // round 1 the joined one, in the order of the script.
        ASSERT_TRUE(first && second && third) << "round " << round;
        EXPECT_TRUE(first->header.digestMatches && second->header.digestMatches &&
                    third->header.digestMatches);
        EXPECT_EQ(first->header.type, MSG_MOVE);
        // ParseBody returns an optional, and an empty one never equals a record, so a body that
        // fails to parse fails here too.
        EXPECT_EQ(ParseBody<MoveRecord>(first->body), move);
        EXPECT_EQ(second->header.type, MSG_CATCHUP_BEGIN);
        EXPECT_EQ(second->header.length, 0);
        EXPECT_EQ(third->header.type, MSG_SCORE);
        EXPECT_EQ(ParseBody<ScoreRecord>(third->body), noScore);
    }
    ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_DRAW_OFFER, Packed(DrawBody{1, 4, 0}))));

    int exitCode = -1;
    const std::vector<std::string> report = peer.Finish(&exitCode);
    EXPECT_EQ(exitCode, 0) << peer.Error();
    ASSERT_EQ(report.size(), 6u);
    const std::string seed = std::to_string(ClientSequenceSeed);
    // Lengths count the whole frame: 17 bytes around the body, as the bodiless keep-alive shows,
    // so the 16-byte login gives 33 and the 20-byte move 37. The closing space keeps 501 from
    // matching 5010.
    const std::string expectedStarts[] = {
        "frame type=3001 length=33 sequence=" + seed + " ",
        "frame type=3005 length=25 sequence=" + seed + " ",
        "frame type=3011 length=17 sequence=501 ",
        "frame type=631 length=37 sequence=502 ",
        "frame type=609 length=177 sequence=503 ",
        "frame type=641 length=23 sequence=504 ",
    };
    for (std::size_t i = 0; i < report.size(); ++i) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        EXPECT_EQ(report[i].rfind(expectedStarts[i], 0), 0u) << report[i];
        EXPECT_NE(report[i].find("header=ok trailer=ok trailer_zero=ok sequence=ok"),
                  std::string::npos)
            << report[i];
    }
    // Entry 3 is the move; its bytes must come back exactly as they were packed.
    EXPECT_NE(report[3].find("body=" + moveHex), std::string::npos) << report[3];
}

// The communication layer's own send path to the peer: before the server's counters the login
// and an early chat carry the seed; the keep-alive that answers the counters, a move, a chat and
// a leave are stepped one by one.
TEST_F(PeerFramingTest, CommunicationLayerFramesVerifyAtThePeer) {
    // Joins the layer to the peer's socket. It holds a reference to the peer and must be detached
    // from the layer before either goes out of scope.
    class SocketHost : public ICommunicationHost {
    public:
        SocketHost(PeerProcess& peer, HWND window) : m_peer(peer), m_window(window) {}
        bool SendFrame(std::span<const std::uint8_t> frame) override {
            return m_peer.SendAll(Bytes(frame.begin(), frame.end()));
        }
        // Nothing is dispatched in this test: it reads the server's frame itself and hands the
        // counters to TakeInSequenceMessage.
        void DispatchToReceivers(const MessageHeader&, const std::uint8_t*) override {}
        HWND KeepAliveWindow() const override { return m_window; }

    private:
        PeerProcess& m_peer;
        HWND m_window;
    };

    HeadlessWindowHarness harness;
    CWnd frameWindow;
    ASSERT_TRUE(
        frameWindow.CreateEx(0, nullptr, "frame", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    PeerProcess peer("[{\"expect\": 2},"
                     "{\"send\": [{\"sequences\": {\"comm\": 31, \"client\": -7, "
                     "\"server\": 1}}], \"mode\": \"split\"},"
                     "{\"expect\": 6}]");
    ASSERT_TRUE(peer.Connect()) << peer.Error();
    SocketHost host(peer, frameWindow.GetSafeHwnd());
    CCommunicationLayer::SetHost(&host);
    CCommunicationLayer& layer = *CCommunicationLayer::Instance();
    LocalMode = 0;
    layer.SetConnected(true);

    const auto chat = [&layer] {
        // The closing zero is part of the three-byte body, so the frame is 17 + 3 = 20 bytes long.
        const std::uint8_t text[3] = {'h', 'i', 0};
        MessageHeader header;
        InitMessageHeader(header);
        header.type = MSG_CHAT;
        header.length = 3;
        layer.SendChatMessage(&header, text);
    };
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_LOGIN;
    // The length is that of the body on the wire, without header or trailer. The layer is handed
    // the record itself here, not bytes from Packed.
    header.length = 16;
    const LoginBody login{70001, 12, 1, -1, 3, 1, 2};
    layer.SendGameMessage(&header, &login);
    chat();

    const auto sequences = ReadServerMessage(peer);
    ASSERT_TRUE(sequences.has_value()) << peer.Error();
    const auto counters = ParseBody<SequenceBody>(sequences->body);
    ASSERT_TRUE(counters.has_value());
    // This call also sends the keep-alive, which is why the test sends only five messages itself
    // while the peer expects six. The client counter starts at -7, so the keep-alive carries -6.
    layer.TakeInSequenceMessage(*counters);

    const MoveRecord move = SampleMove();
    InitMessageHeader(header);
    header.type = MSG_MOVE;
    header.length = 20;
    layer.SendGameMessage(&header, &move);
    chat();
    const UserStatusBody leave{70001, 1, 0};
    InitMessageHeader(header);
    header.type = MSG_LEAVE;
    header.length = 8;
    layer.SendGameMessage(&header, &leave);

    const std::vector<std::string> report = peer.Finish();
    // The layer is reached through a static instance and would keep a pointer to the local host.
    // Detaching comes before the ASSERT on the report, since a failing ASSERT returns from the
    // test at once.
    CCommunicationLayer::SetHost(nullptr);
    CCommunicationLayer::ReleaseInstance();
    frameWindow.DestroyWindow();
    ASSERT_EQ(report.size(), 6u) << peer.Error();
    const std::string seed = std::to_string(ClientSequenceSeed);
    // The same chat call is expected as type 3009 before the counters arrive and as 3021
    // afterwards. The sequences run up through negative numbers, from -6 to -3.
    const std::string expectedStarts[] = {
        "frame type=3001 length=33 sequence=" + seed + " ",
        "frame type=3009 length=20 sequence=" + seed + " ",
        "frame type=3011 length=17 sequence=-6 ",
        "frame type=631 length=37 sequence=-5 ",
        "frame type=3021 length=20 sequence=-4 ",
        "frame type=3026 length=25 sequence=-3 ",
    };
    for (std::size_t i = 0; i < report.size(); ++i) {
        EXPECT_EQ(report[i].rfind(expectedStarts[i], 0), 0u) << report[i];
        EXPECT_NE(report[i].find("header=ok trailer=ok trailer_zero=ok sequence=ok"),
                  std::string::npos)
            << report[i];
    }
}

// A peer whose settings differ from the client's in one value flags exactly what that value
// protects, and the client flags the peer's header digest in turn when the text differs.
TEST_F(PeerFramingTest, PeerFlagsWhatDiffersWhenSettingsDiffer) {
    // Picks a text that is sure to differ from the client's own, whichever that is; the XOR and
    // the + 1 below do the same for the numbers.
    const std::string otherText = std::string(HeaderDigestText) == "ZZZZ" ? "YYYY" : "ZZZZ";
    const struct {
        std::string override;
        const char* verdicts;
        // False only for the header text, the one value here that also goes into the server's
        // header digest as the client checks it.
        bool clientSeesDigest;
    } cases[] = {
        {"HeaderDigestText=" + otherText, "header=bad trailer=ok trailer_zero=ok sequence=ok",
         false},
        {"TrailerDigestConstant=" + std::to_string(TrailerDigestConstant ^ 0x5A5A),
         "header=ok trailer=bad trailer_zero=ok sequence=ok", true},
        {"CommSequenceSeed=" + std::to_string(CommSequenceSeed + 1),
         "header=ok trailer=bad trailer_zero=ok sequence=ok", true},
        // The peer judges a trailer by the sequence its frame carries, so only the sequence is
        // flagged here.
        {"ClientSequenceSeed=" + std::to_string(ClientSequenceSeed + 1),
         "header=ok trailer=ok trailer_zero=ok sequence=bad", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override);
        ResetSequences();
        // The body is three big-endian 32-bit groups: 1, 0 and 0x11171, which is 70001. The first
        // and last are the result and user id checked below.
        PeerProcess peer("[{\"expect\": 1}, {\"send\": [{\"type\": 3003, \"body_hex\": "
                         "\"000000010000000000011171\"}]}, {\"expect\": 2}]",
                         {c.override});
        ASSERT_TRUE(peer.Connect()) << peer.Error();
        ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_LOGIN, Packed(LoginBody{70001}))));
        const auto result = ReadServerMessage(peer);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->header.digestMatches, c.clientSeesDigest);
        // A wrong digest is reported, the message is still taken.
        const auto body = ParseBody<LoginResultBody>(result->body);
        ASSERT_TRUE(body.has_value());
        EXPECT_EQ(body->result, 1);
        EXPECT_EQ(body->userId, 70001);
        // No counters were sent, so this frame carries the seed like the login, and both report
        // lines must show the same verdicts.
        ASSERT_TRUE(peer.SendAll(FrameClientMessage(MSG_KEEPALIVE, {})));
        const std::vector<std::string> report = peer.Finish();
        ASSERT_EQ(report.size(), 2u) << peer.Error();
        for (const std::string& line : report)
            EXPECT_NE(line.find(c.verdicts), std::string::npos) << line;
    }
}

} // namespace
