/*
 * Moves the fields of the body records between host values and fixed byte offsets. The functions
 * share no state and are overloads told apart by record type, with the block length as part of the
 * span's type, so a block of another fixed size does not compile. The reader and writer of one
 * record must use the same offsets. No reader checks a range; ActionRequest's text length is the
 * one value adjusted on the way in.
 */
#include "protocol/BodyRecords.h"

#include "protocol/WireBytes.h"

#include <cstring>

void ReadFromWire(std::span<const std::uint8_t, 4> in, SeatBody& record) {
    record.seat = GetInt16(in, 0);
    record.value = GetInt16(in, 2);
}

void WriteToWire(const SeatBody& record, std::span<std::uint8_t, 4> out) {
    PutInt16(out, 0, record.seat);
    PutInt16(out, 2, record.value);
}

void ReadFromWire(std::span<const std::uint8_t, 6> in, NewRoundBody& record) {
    for (int i = 0; i < 3; ++i)
        record.words[i] = GetInt16(in, 2 * i);
}

void WriteToWire(const NewRoundBody& record, std::span<std::uint8_t, 6> out) {
    for (int i = 0; i < 3; ++i)
        PutInt16(out, 2 * i, record.words[i]);
}

// Bytes 4 and 5 are not kept, so a record read and written again carries 0 there whatever arrived.
void ReadFromWire(std::span<const std::uint8_t, 6> in, GameEndBody& record) {
    record.hasWinner = GetInt16(in, 0);
    record.winnerSeat = GetInt16(in, 2);
}

void WriteToWire(const GameEndBody& record, std::span<std::uint8_t, 6> out) {
    PutInt16(out, 0, record.hasWinner);
    PutInt16(out, 2, record.winnerSeat);
    PutInt16(out, 4, 0);
}

void ReadFromWire(std::span<const std::uint8_t, 6> in, DrawBody& record) {
    record.seat = GetInt16(in, 0);
    record.round = GetInt16(in, 2);
    record.agree = GetInt16(in, 4);
}

void WriteToWire(const DrawBody& record, std::span<std::uint8_t, 6> out) {
    PutInt16(out, 0, record.seat);
    PutInt16(out, 2, record.round);
    PutInt16(out, 4, record.agree);
}

void ReadFromWire(std::span<const std::uint8_t, 8> in, UserStatusBody& record) {
    record.userId = GetInt32(in, 0);
    record.first = GetInt16(in, 4);
    record.second = GetInt16(in, 6);
}

void WriteToWire(const UserStatusBody& record, std::span<std::uint8_t, 8> out) {
    PutInt32(out, 0, record.userId);
    PutInt16(out, 4, record.first);
    PutInt16(out, 6, record.second);
}

void ReadFromWire(std::span<const std::uint8_t, 8> in, ShowPieceBody& record) {
    record.point = GetInt32(in, 0);
    record.kind = GetInt16(in, 4);
    record.seat = GetInt16(in, 6);
}

void ReadFromWire(std::span<const std::uint8_t, 8> in, UserSeatBody& record) {
    record.userId = GetInt32(in, 0);
    record.seat = GetInt16(in, 4);
}

void WriteToWire(const UserSeatBody& record, std::span<std::uint8_t, 8> out) {
    PutInt32(out, 0, record.userId);
    PutInt16(out, 4, record.seat);
    PutInt16(out, 6, 0);
}

void ReadFromWire(std::span<const std::uint8_t, 10> in, DeployStartBody& record) {
    // The four unread values take offsets 0, 2, 4 and 6, which puts firstSeat at 8.
    for (int i = 0; i < 4; ++i)
        record.notRead[i] = GetInt16(in, 2 * i);
    record.firstSeat = GetInt16(in, 8);
}

void ReadFromWire(std::span<const std::uint8_t, 12> in, UserLeaveBody& record) {
    record.userId = GetInt32(in, 0);
    record.seatno = GetInt16(in, 4);
    record.watchno = GetInt16(in, 6);
    // Kept as received and not checked to be 0; the writer sends whatever the field holds.
    record.zero = GetInt16(in, 8);
}

void WriteToWire(const UserLeaveBody& record, std::span<std::uint8_t, 12> out) {
    PutInt32(out, 0, record.userId);
    PutInt16(out, 4, record.seatno);
    PutInt16(out, 6, record.watchno);
    PutInt16(out, 8, record.zero);
    PutInt16(out, 10, 0);
}

void ReadFromWire(std::span<const std::uint8_t, 12> in, LoginResultBody& record) {
    record.notRead0 = GetInt16(in, 0);
    record.result = GetInt16(in, 2);
    record.notRead4 = GetInt16(in, 4);
    // Bytes 6 and 7 are skipped, so the id starts at 8 rather than right after notRead4.
    record.userId = GetInt32(in, 8);
}

void ReadFromWire(std::span<const std::uint8_t, 12> in, QuitWarningBody& record) {
    record.notRead0 = GetInt16(in, 0);
    record.userId = GetInt32(in, 4);
    record.notRead8 = GetInt16(in, 8);
}

// One int32 and six int16 fill the 16 bytes exactly, so there is no reserved gap to clear.
void WriteToWire(const LoginBody& record, std::span<std::uint8_t, 16> out) {
    PutInt32(out, 0, record.userId);
    PutInt16(out, 4, record.deskNo);
    PutInt16(out, 6, record.seat);
    PutInt16(out, 8, record.watchNo);
    PutInt16(out, 10, record.serviceType);
    PutInt16(out, 12, record.gameType);
    PutInt16(out, 14, record.subType);
}

void ReadFromWire(std::span<const std::uint8_t, 16> in, QuitAnswerBody& record) {
    record.userId = GetInt32(in, 0);
    record.seat = GetInt16(in, 4);
    record.askerId = GetInt32(in, 8);
    record.askerSeat = GetInt16(in, 12);
    record.refused = GetInt16(in, 14);
}

void WriteToWire(const QuitAnswerBody& record, std::span<std::uint8_t, 16> out) {
    PutInt32(out, 0, record.userId);
    PutInt16(out, 4, record.seat);
    // The record has no field for these two bytes, so they are cleared here; they keep askerId at
    // offset 8.
    PutInt16(out, 6, 0);
    PutInt32(out, 8, record.askerId);
    PutInt16(out, 12, record.askerSeat);
    PutInt16(out, 14, record.refused);
}

void ReadFromWire(std::span<const std::uint8_t, 20> in, ActionSendResult& record) {
    record.notRead0 = GetInt16(in, 0);
    for (int i = 0; i < 3; ++i)
        record.notRead4[i] = GetInt32(in, 4 + 4 * i);
    record.resultCode = GetInt32(in, 16);
}

// Takes the 4-byte values at 8, 16 and 24; the bytes around them are dropped, so this record
// cannot rebuild the block it came from.
void ReadFromWire(std::span<const std::uint8_t, 28> in, SequenceBody& record) {
    record.comm = GetInt32(in, 8);
    record.client = GetInt32(in, 16);
    record.server = GetInt32(in, 24);
}

void ReadFromWire(std::span<const std::uint8_t, 112> in, ScoreRecord& record) {
    // Row by row, four seats to a row: row 2, seat 3 lies at 4 * (4 * 2 + 3) = 44, and the last
    // value, at 108, ends the 112 bytes.
    for (int row = 0; row < ScoreRecord::Rows; ++row)
        for (int seat = 0; seat < ScoreRecord::Seats; ++seat)
            record.values[row][seat] = GetInt32(in, 4 * (ScoreRecord::Seats * row + seat));
}

void ReadFromWire(std::span<const std::uint8_t, 228> in, ActionRequest& record) {
    record.serial = GetInt16(in, 0);
    record.category = GetInt32(in, 4);
    record.actionId = GetInt32(in, 8);
    record.zero12 = GetInt16(in, 12);
    record.senderId = GetInt32(in, 16);
    record.receiverId = GetInt32(in, 20);
    record.zero24 = GetInt16(in, 24);
    // Read before the length, although it lies behind it on the wire, because the length is cut to
    // what is stored here.
    GetTextField(in, 28, record.text, ActionRequest::TextSize);
    const std::int16_t announced = GetInt16(in, 26);
    const auto stored = static_cast<std::int16_t>(std::strlen(record.text));
    // With "hello" stored, an announced 300 becomes 5, 3 stays 3 and -1 becomes 0. A shorter
    // length does not shorten the text itself.
    record.textLength = announced < 0 ? 0 : (announced > stored ? stored : announced);
}

void WriteToWire(const ActionRequest& record, std::span<std::uint8_t, 228> out) {
    PutInt16(out, 0, record.serial);
    PutInt16(out, 2, 0);
    PutInt32(out, 4, record.category);
    PutInt32(out, 8, record.actionId);
    PutInt16(out, 12, record.zero12);
    PutInt16(out, 14, 0);
    PutInt32(out, 16, record.senderId);
    PutInt32(out, 20, record.receiverId);
    PutInt16(out, 24, record.zero24);
    // Sent as the record holds it: nothing here compares it with the text, so the caller sets both
    // to match.
    PutInt16(out, 26, record.textLength);
    PutTextField(out, 28, record.text, ActionRequest::TextSize);
}

void ReadFromWire(std::span<const std::uint8_t, 800> in, ResumeRecord& record) {
    // Three parallel arrays, one after the other: entry 99 takes point from 396, first from 598
    // and second from 798, ending at 800.
    for (int i = 0; i < ResumeRecord::Count; ++i) {
        record.point[i] = GetInt32(in, 4 * i);
        record.first[i] = GetInt16(in, 400 + 2 * i);
        record.second[i] = GetInt16(in, 600 + 2 * i);
    }
}
