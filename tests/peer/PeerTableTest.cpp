// The project's records and framing at a table served by the independent Python peer: two
// clients log in, deploy the default army, move and fight; one is dropped and catches up.

#include "tests/peer/PeerProcess.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/LayoutRecord.h"
#include "model/MoveRecord.h"
#include "model/NetPersonRecord.h"
#include "model/SharedWords.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageFrame.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "protocol/ProtocolCheckValues.h"
#include "protocol/ReceiveRules.h"
#include "protocol/SequenceCounters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the packed record into a vector, so that bodies of different sizes go through the same
// Send.
template <class Record> Bytes Packed(const Record& record) {
    const auto bytes = PackBody(record);
    return Bytes(bytes.begin(), bytes.end());
}

// The body stays empty for a message whose header gives length 0.
struct ServerMessage {
    std::uint16_t type = 0;
    Bytes body;
};

// One table client: its own connection and counters. The counters are process-wide words, so
// each client puts its own in place around every frame it makes or takes in.
class TableClient {
public:
    TableClient(int port, std::int32_t userId, std::int16_t seat)
        : m_connection(port), m_userId(userId), m_seat(seat) {}

    bool IsOpen() const { return m_connection.IsOpen(); }

    bool Send(std::int16_t type, const Bytes& body) {
        Bytes frame;
        // Framing uses the counters, so it runs with this client's values in place; sending the
        // finished bytes does not need them.
        Swapped([&] { frame = FrameClientMessage(type, body); });
        return m_connection.SendAll(frame);
    }

    // The next server frame, or nothing when the peer closed or a check failed. The sequence
    // message is taken in and answered with the keep-alive, as the connection code does.
    std::optional<ServerMessage> Read() {
        const Bytes header = m_connection.ReadExactly(MessageHeaderSize);
        if (header.empty())
            return std::nullopt;
        const ReceivedHeader checked = CheckReceivedHeader(
            std::span<const std::uint8_t, MessageHeaderSize>(header.data(), MessageHeaderSize));
        // A wrong digest marks the test as failed but reading goes on. A refused length ends it,
        // since the end of the body would be unknown.
        EXPECT_TRUE(checked.digestMatches) << "type " << checked.type;
        if (!checked.lengthAccepted)
            return std::nullopt;
        ServerMessage message{checked.type, {}};
        // A body of length 0 must skip ReadExactly, whose empty result would be taken for a closed
        // connection.
        if (checked.length > 0) {
            message.body = m_connection.ReadExactly(static_cast<std::size_t>(checked.length));
            if (message.body.empty())
                return std::nullopt;
        }
        if (message.type == MSG_SEQUENCES) {
            const auto counters = ParseBody<SequenceBody>(message.body);
            if (!counters)
                return std::nullopt;
            // The counters are taken in before the keep-alive is framed, so that the answer
            // already uses them. Send stands outside this call because it swaps for itself, and a
            // nested swap would put the parked values back.
            Swapped([&] { TakeInSequences(*counters); });
            Send(MSG_KEEPALIVE, {});
        }
        return message;
    }

    // Reads frames up to one of the type, keep-alives and the types to skip passed over; every
    // other type fails.
    std::optional<ServerMessage> Until(std::uint16_t type,
                                       std::initializer_list<std::uint16_t> skip = {}) {
        for (;;) {
            auto message = Read();
            if (!message || message->type == type)
                return message;
            // The wanted type is tested before this, so only other types need to be allowed here.
            // An unexpected message is already consumed when the failure is reported.
            if (message->type != static_cast<std::uint16_t>(MSG_KEEPALIVE) &&
                std::find(skip.begin(), skip.end(), message->type) == skip.end()) {
                ADD_FAILURE() << "got " << message->type << " while waiting for " << type;
                return std::nullopt;
            }
        }
    }

    bool SendLogin() {
        const LoginBody login{m_userId, 12, m_seat, -1, 3, 1, 2};
        return Send(MSG_LOGIN, Packed(login));
    }

    // The login and its answers up to the person list.
    bool LogIn() {
        // MSG_SEQUENCES has to be in the skip list because Read returns that message even after
        // answering it. The person list itself is dropped; a test that wants to look at it calls
        // SendLogin and reads the answers one by one.
        return SendLogin() &&
               Until(MSG_PERSON_LIST, {MSG_SEQUENCES, MSG_LOGIN_RESULT, MSG_USER_ENTER});
    }

    // The default army, turned from the seat's view into the absolute frame by the board.
    LayoutRecord DefaultLayout() const {
        CArmyBoard board;
        LayoutRecord layout;
        layout.userId = m_userId;
        layout.seat = m_seat;
        for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
            const CArmyDiagram::DefaultCell& cell = CArmyDiagram::kDefaultArmy[i];
            // The default cells are given as the seat itself sees the board. Both seats use the
            // same table, and the turn by m_seat sets their points apart.
            layout.point[i] = board.RotatePoint(m_seat, 0, CBasePoint(cell.x, cell.y, 0)).GetCode();
            layout.kind[i] = cell.kind;
        }
        return layout;
    }

private:
    // Exchanges the three process-wide words with this client's copies, runs the work and
    // exchanges them back. Meanwhile the members hold the previous global values, so east's frames
    // leave west's counters untouched. Calls must not be nested: an inner swap would bring those
    // previous values back into use.
    template <class Work> void Swapped(Work work) {
        std::swap(m_client, m_nSequence_Client);
        std::swap(m_comm, m_nSequence_Comm);
        std::swap(m_received, SequencesReceived);
        work();
        std::swap(m_client, m_nSequence_Client);
        std::swap(m_comm, m_nSequence_Comm);
        std::swap(m_received, SequencesReceived);
    }

    PeerConnection m_connection;
    std::int32_t m_userId;
    std::int16_t m_seat;
    // Each new connection starts from the seeds, so a client that comes back after a drop needs a
    // new TableClient and not the old counters.
    std::int32_t m_client = ClientSequenceSeed;
    std::int32_t m_comm = CommSequenceSeed;
    std::uint8_t m_received = 0;
};

// Builds a step whose start is given in the mover's view and whose target is given in the view of
// toSeat. East's Move(0, 7, 9, 11, 8, 10, 1) starts at seat 0's (9, 11) and ends at seat 1's (8,
// 10), the point west's first move went to.
MoveRecord Move(std::int16_t seat, std::int16_t kind, std::int16_t fromX, std::int16_t fromY,
                std::int16_t toX, std::int16_t toY, std::int16_t toSeat) {
    CArmyBoard board;
    MoveRecord move;
    move.code = MOVE_STEP;
    move.seat = seat;
    // On the way to the server this field carries the piece's kind; in the relayed move it carries
    // the result.
    move.result = kind;
    move.from = board.RotatePoint(seat, 0, CBasePoint(fromX, fromY, 0)).GetCode();
    move.to = board.RotatePoint(toSeat, 0, CBasePoint(toX, toY, 0)).GetCode();
    move.time = 4;
    move.round = 1;
    return move;
}

// The shared words and counters outlive a single test, so they are reset on both sides of it.
// SeatCount is set after the resets so that they cannot undo it.
class PeerTableTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetSequences();
        SeatCount = 2;
    }
    void TearDown() override {
        ResetSharedWords();
        ResetSequences();
    }
};

TEST_F(PeerTableTest, TwoClientsPlayAndTheDroppedOneCatchesUp) {
    PeerTable table;
    table.json = R"({"seats": 2, "first": 1, "people": [
        {"id": 70001, "username": "east", "nickname": "\u4e1c\u65b9", "seat": 0},
        {"id": 70002, "username": "west", "seat": 1}]})";
    PeerProcess peer(table);
    const int port = peer.WaitForPort();
    ASSERT_NE(port, 0) << peer.Error();
    TableClient east(port, 70001, 0);
    ASSERT_TRUE(east.IsOpen());
    ASSERT_TRUE(east.SendLogin());

    // The login's answers, each read with the project's records.
    const auto sequences = east.Read();
    // Read has already taken in the counters and sent the keep-alive when it returns this message.
    ASSERT_TRUE(sequences && sequences->type == MSG_SEQUENCES);
    const auto result = east.Read();
    ASSERT_TRUE(result && result->type == MSG_LOGIN_RESULT);
    EXPECT_EQ(ParseBody<LoginResultBody>(result->body)->result, 1);
    EXPECT_EQ(ParseBody<LoginResultBody>(result->body)->userId, 70001);
    const auto enter = east.Read();
    ASSERT_TRUE(enter && enter->type == MSG_USER_ENTER);
    EXPECT_EQ(ParseBody<UserStatusBody>(enter->body), (UserStatusBody{70001, 0, 1}));
    const auto people = east.Read();
    ASSERT_TRUE(people && people->type == MSG_PERSON_LIST);
    ASSERT_EQ(PersonListCount(people->body.size()), 2u);
    const auto first = ParseBodyAt<NetPersonRecord>(people->body, 0);
    const auto second = ParseBodyAt<NetPersonRecord>(people->body, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, 70001);
    EXPECT_STREQ(first->nickname, "\xb6\xab\xb7\xbd");
    EXPECT_EQ((std::vector<int>{first->status, first->seatno, first->watchno}),
              (std::vector<int>{4, 0, -1}));
    EXPECT_STREQ(second->username, "west");
    EXPECT_EQ(second->seatno, 1);

    TableClient west(port, 70002, 1);
    ASSERT_TRUE(west.LogIn());
    for (TableClient* client : {&east, &west}) {
        // East is still connected while west logs in, so the notice of west's entry may come
        // before the start of deployment.
        const auto start = client->Until(MSG_DEPLOY_START, {MSG_USER_ENTER});
        ASSERT_TRUE(start);
        EXPECT_EQ(ParseBody<DeployStartBody>(start->body)->firstSeat, 1);
    }
    const LayoutRecord layouts[2] = {east.DefaultLayout(), west.DefaultLayout()};
    ASSERT_TRUE(east.Send(MSG_LAYOUT, Packed(layouts[0])));
    ASSERT_TRUE(west.Send(MSG_LAYOUT, Packed(layouts[1])));
    for (TableClient* client : {&east, &west}) {
        for (int i = 0; i < 2; ++i) {
            const auto layout = client->Until(MSG_LAYOUT);
            ASSERT_TRUE(layout);
            const auto record = ParseBody<LayoutRecord>(layout->body);
            ASSERT_TRUE(record);
            // The record's own seat picks the layout to compare with, so the two may arrive in
            // either order.
            EXPECT_EQ(*record, layouts[record->seat]);
        }
        const auto play = client->Until(MSG_PLAY_START);
        ASSERT_TRUE(play);
        EXPECT_EQ(ParseBody<SeatBody>(play->body), (SeatBody{1, 0}));
    }

    // West opens; east out of turn is refused; then east's officer 7 takes west's 2.
    const struct {
        TableClient* mover;
        MoveRecord move;
        // The result expected in the relayed move, in place of the kind that was sent.
        std::int16_t result;
    } moves[] = {
        {&west, Move(1, 2, 8, 11, 8, 10, 1), 0},
        {&east, Move(0, 7, 9, 11, 8, 10, 1), 2},
        {&west, Move(1, 1, 6, 11, 6, 10, 1), 0},
    };
    ASSERT_TRUE(east.Send(MSG_MOVE, Packed(moves[1].move)));
    // Waiting for the refusal makes sure that the peer judged this move while it was still west's
    // turn. Without the wait, west's opening on the other socket could be handled first and make
    // the move legal.
    EXPECT_NE(peer.WaitForEvent("error ", "move out of turn: seat 0, turn 1"), "") << peer.Error();
    std::vector<MoveRecord> relayed;
    // Both clients read each relayed move before the next one is sent, so moves from two sockets
    // reach the peer in turn order. Had the refused move been relayed, the first comparison would
    // fail.
    for (const auto& step : moves) {
        ASSERT_TRUE(step.mover->Send(MSG_MOVE, Packed(step.move)));
        for (TableClient* client : {&east, &west}) {
            const auto echoed = client->Until(MSG_MOVE);
            ASSERT_TRUE(echoed);
            const auto record = ParseBody<MoveRecord>(echoed->body);
            ASSERT_TRUE(record);
            MoveRecord expected = step.move;
            // Only the result may differ from what was sent: east's move goes out with 7 and must
            // come back with 2.
            expected.result = step.result;
            EXPECT_EQ(*record, expected);
            // One client's copy is enough, as both are compared with the same expected record;
            // this leaves three records and not six.
            if (client == &east)
                relayed.push_back(*record);
        }
    }

    // West dropped; a fresh connection under the seeds gets the round back in order.
    EXPECT_EQ(peer.Command("drop 1"), "ok");
    // The answer "ok" comes after the drop is carried out, so Read finds the connection closed and
    // returns nothing. A message still waiting for west would fail here.
    EXPECT_FALSE(west.Read());
    const auto offline = east.Until(MSG_USER_OFFLINE);
    ASSERT_TRUE(offline);
    EXPECT_EQ(ParseBody<UserStatusBody>(offline->body)->userId, 70002);
    TableClient again(port, 70002, 1);
    ASSERT_TRUE(again.LogIn());
    // LogIn stops after the person list, so these nine messages must follow directly. They are
    // taken with Read instead of Until, which would pass over a keep-alive and hide a break in the
    // order.
    const std::uint16_t order[] = {MSG_DEPLOY_START, MSG_LAYOUT,        MSG_LAYOUT,
                                   MSG_PLAY_START,   MSG_CATCHUP_BEGIN, MSG_MOVE,
                                   MSG_MOVE,         MSG_MOVE,          MSG_CATCHUP_END};
    std::vector<MoveRecord> resent;
    for (std::uint16_t type : order) {
        const auto message = again.Read();
        ASSERT_TRUE(message);
        ASSERT_EQ(message->type, type);
        if (type == MSG_MOVE)
            resent.push_back(*ParseBody<MoveRecord>(message->body));
        if (type == MSG_CATCHUP_BEGIN || type == MSG_CATCHUP_END) {
            EXPECT_TRUE(message->body.empty());
        }
    }
    // Compares the results as well, so the repeated second move must still carry 2.
    EXPECT_EQ(resent, relayed);
    EXPECT_NE(peer.WaitForEvent("catch-up ", "seat=1 layouts=2 moves=3"), "") << peer.Error();

    EXPECT_EQ(peer.Command("end 3"), "ok");
    for (TableClient* client : {&east, &again}) {
        const auto leave = client->Until(MSG_LEAVE, {MSG_USER_ENTER});
        ASSERT_TRUE(leave);
        // Both clients receive the same body: east's id and seat, with the 3 from the command as
        // the last value.
        EXPECT_EQ(ParseBody<UserStatusBody>(leave->body), (UserStatusBody{70001, 0, 3}));
    }
    // Finish leaves this untouched when it gives up, so -1 makes the next check fail and print the
    // reason.
    int exitCode = -1;
    const std::vector<std::string> report = peer.Finish(&exitCode);
    EXPECT_EQ(exitCode, 0) << peer.Error();
    int refused = 0;
    for (const std::string& line : report) {
        if (line.rfind("frame ", 0) != 0)
            continue;
        // This holds for the refused move too: its frame was sound and only the turn was wrong.
        EXPECT_NE(line.find("header=ok trailer=ok trailer_zero=ok sequence=ok"), std::string::npos)
            << line;
        refused += line.find("verdict=refused:move-out-of-turn") != std::string::npos;
    }
    // East's move was sent twice, and only the early one may be refused.
    EXPECT_EQ(refused, 1);
}

} // namespace
