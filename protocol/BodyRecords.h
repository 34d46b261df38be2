#pragma once
// The body records of the messages that have no model type of their own, in host order, with
// their wire forms. Every number is big-endian on the wire; bytes marked reserved are written as
// 0 and skipped when read; fields marked "not read" keep their value so that positions and
// widths survive, and no code gives them a meaning.
//
// Per record: WireSize<Record> (RecordWire.h) is its size on the wire; ReadFromWire converts
// received bytes into the record (receivers call ParseBody, which checks the size first);
// WriteToWire gives the bytes to send (senders call PackBody). A record has only the
// directions its messages travel in.

#include "protocol/RecordWire.h"

#include <cstdint>
#include <span>

// 602, 626, 627, 653: 0 int16 seat | 2 int16 value (its meaning per message).
struct SeatBody {
    std::int16_t seat = 0;
    std::int16_t value = 0;
    bool operator==(const SeatBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<SeatBody> = 4;
void ReadFromWire(std::span<const std::uint8_t, 4> in, SeatBody& record);
void WriteToWire(const SeatBody& record, std::span<std::uint8_t, 4> out);

// 601: three int16 that no receiver reads; the local 601 goes out all zero.
struct NewRoundBody {
    std::int16_t words[3] = {};
    bool operator==(const NewRoundBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<NewRoundBody> = 6;
void ReadFromWire(std::span<const std::uint8_t, 6> in, NewRoundBody& record);
void WriteToWire(const NewRoundBody& record, std::span<std::uint8_t, 6> out);

// 651: 0 int16 winner flag (1 a winner, 0 none) | 2 int16 winner's seat (-1 none) | 4 reserved(2)
struct GameEndBody {
    std::int16_t hasWinner = 0;
    std::int16_t winnerSeat = -1;
    bool operator==(const GameEndBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<GameEndBody> = 6;
void ReadFromWire(std::span<const std::uint8_t, 6> in, GameEndBody& record);
void WriteToWire(const GameEndBody& record, std::span<std::uint8_t, 6> out);

// 641, 642: 0 int16 sender's seat | 2 int16 round | 4 int16 agree (642: 1 agrees, 0 refuses)
struct DrawBody {
    std::int16_t seat = 0;
    std::int16_t round = 0;
    std::int16_t agree = 0;
    bool operator==(const DrawBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<DrawBody> = 6;
void ReadFromWire(std::span<const std::uint8_t, 6> in, DrawBody& record);
void WriteToWire(const DrawBody& record, std::span<std::uint8_t, 6> out);

// 3002, 3016, 3026, 3031: 0 int32 user id | 4 int16 first value | 6 int16 second value
struct UserStatusBody {
    std::int32_t userId = 0;
    std::int16_t first = 0;
    std::int16_t second = 0;
    bool operator==(const UserStatusBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<UserStatusBody> = 8;
void ReadFromWire(std::span<const std::uint8_t, 8> in, UserStatusBody& record);
void WriteToWire(const UserStatusBody& record, std::span<std::uint8_t, 8> out);

// 650: 0 int32 point code | 4 int16 piece kind | 6 int16 owner seat
struct ShowPieceBody {
    std::int32_t point = 0;
    std::int16_t kind = 0;
    std::int16_t seat = 0;
    bool operator==(const ShowPieceBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<ShowPieceBody> = 8;
void ReadFromWire(std::span<const std::uint8_t, 8> in, ShowPieceBody& record);

// 3005: 0 int32 user id | 4 int16 seat | 6 reserved(2)
struct UserSeatBody {
    std::int32_t userId = 0;
    std::int16_t seat = 0;
    bool operator==(const UserSeatBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<UserSeatBody> = 8;
void ReadFromWire(std::span<const std::uint8_t, 8> in, UserSeatBody& record);
void WriteToWire(const UserSeatBody& record, std::span<std::uint8_t, 8> out);

// 606: five int16 of which only the fifth (offset 8, the seat that moves first) is read.
struct DeployStartBody {
    std::int16_t notRead[4] = {};
    std::int16_t firstSeat = 0;
    bool operator==(const DeployStartBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<DeployStartBody> = 10;
void ReadFromWire(std::span<const std::uint8_t, 10> in, DeployStartBody& record);

// 3027: 0 int32 user id | 4 int16 seatno | 6 int16 watchno | 8 int16 (sent 0) | 10 reserved(2)
struct UserLeaveBody {
    std::int32_t userId = 0;
    std::int16_t seatno = 0;
    std::int16_t watchno = 0;
    std::int16_t zero = 0;
    bool operator==(const UserLeaveBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<UserLeaveBody> = 12;
void ReadFromWire(std::span<const std::uint8_t, 12> in, UserLeaveBody& record);
void WriteToWire(const UserLeaveBody& record, std::span<std::uint8_t, 12> out);

// 3003: 0 int16 not read | 2 int16 result (0 = failed) | 4 int16 not read | 6 reserved(2)
//       | 8 int32 the user id the result concerns
struct LoginResultBody {
    std::int16_t notRead0 = 0;
    std::int16_t result = 0;
    std::int16_t notRead4 = 0;
    std::int32_t userId = 0;
    bool operator==(const LoginResultBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<LoginResultBody> = 12;
void ReadFromWire(std::span<const std::uint8_t, 12> in, LoginResultBody& record);

// 3033: 0 int16 not read | 2 reserved(2) | 4 int32 warned user id | 8 int16 not read
//       | 10 reserved(2)
struct QuitWarningBody {
    std::int16_t notRead0 = 0;
    std::int32_t userId = 0;
    std::int16_t notRead8 = 0;
    bool operator==(const QuitWarningBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<QuitWarningBody> = 12;
void ReadFromWire(std::span<const std::uint8_t, 12> in, QuitWarningBody& record);

// 3001: 0 int32 user id | 4 int16 desk | 6 int16 seat | 8 int16 watcher number
//       | 10 int16 service type | 12 int16 game type | 14 int16 sub type
struct LoginBody {
    std::int32_t userId = 0;
    std::int16_t deskNo = 0;
    std::int16_t seat = 0;
    std::int16_t watchNo = 0;
    std::int16_t serviceType = 0;
    std::int16_t gameType = 0;
    std::int16_t subType = 0;
    bool operator==(const LoginBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<LoginBody> = 16;
void WriteToWire(const LoginBody& record, std::span<std::uint8_t, 16> out);

// 3032: 0 int32 answering user | 4 int16 his seat | 6 reserved(2) | 8 int32 asking user
//       | 12 int16 asker's seat | 14 int16 refused (1 refuses, 0 agrees)
struct QuitAnswerBody {
    std::int32_t userId = 0;
    std::int16_t seat = 0;
    std::int32_t askerId = 0;
    std::int16_t askerSeat = 0;
    std::int16_t refused = 0;
    bool operator==(const QuitAnswerBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<QuitAnswerBody> = 16;
void ReadFromWire(std::span<const std::uint8_t, 16> in, QuitAnswerBody& record);
void WriteToWire(const QuitAnswerBody& record, std::span<std::uint8_t, 16> out);

// 3041: 0 int16 not read | 2 reserved(2) | 4 int32 x3 not read | 16 int32 result code
struct ActionSendResult {
    std::int16_t notRead0 = 0;
    std::int32_t notRead4[3] = {};
    std::int32_t resultCode = 0;
    bool operator==(const ActionSendResult&) const = default;
};
template <> inline constexpr std::size_t WireSize<ActionSendResult> = 20;
void ReadFromWire(std::span<const std::uint8_t, 20> in, ActionSendResult& record);

// 3010: 0 8 bytes not read | 8 int32 comm | 12 4 bytes not read | 16 int32 client
//       | 20 4 bytes not read | 24 int32 server
struct SequenceBody {
    std::int32_t comm = 0;
    std::int32_t client = 0;
    std::int32_t server = 0;
    bool operator==(const SequenceBody&) const = default;
};
template <> inline constexpr std::size_t WireSize<SequenceBody> = 28;
void ReadFromWire(std::span<const std::uint8_t, 28> in, SequenceBody& record);

// 656: 28 int32 in seven rows of four, row r and seat s at offset (4 r + s) 4. Rows: 0 not read,
// 1 this round's score, 2 total score, 3 wins, 4 losses, 5 draws, 6 not read.
struct ScoreRecord {
    static constexpr int Rows = 7;
    static constexpr int Seats = 4;
    std::int32_t values[Rows][Seats] = {};
    bool operator==(const ScoreRecord&) const = default;
};
template <> inline constexpr std::size_t WireSize<ScoreRecord> = 112;
void ReadFromWire(std::span<const std::uint8_t, 112> in, ScoreRecord& record);

// 3040: 0 int16 serial | 2 reserved(2) | 4 int32 category | 8 int32 action id | 12 int16 (0)
//       | 14 reserved(2) | 16 int32 sender id | 20 int32 receiver id (0 everyone)
//       | 24 int16 (0) | 26 int16 text length | 28 char[200] text
struct ActionRequest {
    static constexpr std::size_t TextSize = 200;
    std::int16_t serial = 0;
    std::int32_t category = 0;
    std::int32_t actionId = 0;
    std::int16_t zero12 = 0;
    std::int32_t senderId = 0;
    std::int32_t receiverId = 0;
    std::int16_t zero24 = 0;
    // Received records hold at most the stored text's length (0..199): a length from the wire
    // that is negative or beyond the terminated text is cut to it, so it can size nothing wrongly.
    std::int16_t textLength = 0;
    char text[TextSize] = {};
    bool operator==(const ActionRequest&) const = default;
};
template <> inline constexpr std::size_t WireSize<ActionRequest> = 228;
void ReadFromWire(std::span<const std::uint8_t, 228> in, ActionRequest& record);
void WriteToWire(const ActionRequest& record, std::span<std::uint8_t, 228> out);

// 670: 0 int32 point[100] | 400 int16 first[100] | 600 int16 second[100]; converted, not used.
struct ResumeRecord {
    static constexpr int Count = 100;
    std::int32_t point[Count] = {};
    std::int16_t first[Count] = {};
    std::int16_t second[Count] = {};
    bool operator==(const ResumeRecord&) const = default;
};
template <> inline constexpr std::size_t WireSize<ResumeRecord> = 800;
void ReadFromWire(std::span<const std::uint8_t, 800> in, ResumeRecord& record);
