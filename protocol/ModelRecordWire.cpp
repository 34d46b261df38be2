/*
 * Converts the model's records between host-order fields and fixed big-endian blocks, one field at
 * a time at explicit offsets. ParseBody and PackBody reach these overloads through
 * argument-dependent lookup, and each span's fixed extent equals the record's WireSize, so length
 * checks are done before control gets here. The reader and writer of a record must keep the same
 * offsets; the person record has a reader only.
 */
#include "protocol/ModelRecordWire.h"

#include "protocol/WireBytes.h"

void ReadFromWire(std::span<const std::uint8_t, 20> in, MoveRecord& record) {
    record.code = GetInt16(in, 0);
    record.seat = GetInt16(in, 2);
    record.result = GetInt16(in, 4);
    record.from = GetInt32(in, 8);
    record.to = GetInt32(in, 12);
    record.time = GetInt16(in, 16);
    record.round = GetInt16(in, 18);
}

void WriteToWire(const MoveRecord& record, std::span<std::uint8_t, 20> out) {
    PutInt16(out, 0, record.code);
    PutInt16(out, 2, record.seat);
    PutInt16(out, 4, record.result);
    // The reader skips these two bytes, but they are still written because out need not come from
    // PackBody's zeroed array.
    PutInt16(out, 6, 0);
    PutInt32(out, 8, record.from);
    PutInt32(out, 12, record.to);
    PutInt16(out, 16, record.time);
    PutInt16(out, 18, record.round);
}

void ReadFromWire(std::span<const std::uint8_t, 160> in, LayoutRecord& record) {
    record.userId = GetInt32(in, 0);
    record.seat = GetInt16(in, 4);
    // Points and kinds are parallel tables with entries of four and two bytes: piece 24 has its
    // point at 8 + 4 * 24 = 104 and its kind at 108 + 2 * 24 = 156, which ends just before the
    // reserved bytes at 158.
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        record.point[i] = GetInt32(in, 8 + 4 * i);
        record.kind[i] = GetInt16(in, 108 + 2 * i);
    }
}

void WriteToWire(const LayoutRecord& record, std::span<std::uint8_t, 160> out) {
    PutInt32(out, 0, record.userId);
    PutInt16(out, 4, record.seat);
    PutInt16(out, 6, 0);
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        PutInt32(out, 8 + 4 * i, record.point[i]);
        PutInt16(out, 108 + 2 * i, record.kind[i]);
    }
    PutInt16(out, 158, 0);
}

void ReadFromWire(std::span<const std::uint8_t, 256> in, NetPersonRecord& record) {
    record.id = GetInt32(in, 0);
    // The array's size is also the width taken from the wire, so both name arrays must stay 34
    // bytes: 4 + 34 = 38 starts the nickname, and 38 + 34 = 72 the next field.
    GetTextField(in, 4, record.username, sizeof record.username);
    GetTextField(in, 38, record.nickname, sizeof record.nickname);
    record.sex = GetInt16(in, 72);
    record.headpicid = GetInt16(in, 74);
    record.ismember = GetInt16(in, 76);
    record.level = GetInt16(in, 78);
    record.priority = GetInt16(in, 80);
    record.forbidtype = GetInt16(in, 82);
    record.wealth = GetInt32(in, 84);
    record.money = GetInt32(in, 88);
    record.groupid = GetInt32(in, 92);
    // 96..143 not read
    record.ip = GetInt32(in, 144);
    // 148..159 not read
    record.proxyip = GetInt32(in, 160);
    // Bytes 166..167 are skipped, as are 190..191 and 210..211 below, so the 32-bit field that
    // follows starts at a multiple of four.
    record.networkspeed = GetInt16(in, 164);
    record.link_num = GetInt32(in, 168);
    record.break_num = GetInt32(in, 172);
    record.startgame_num = GetInt32(in, 176);
    record.forceexit_num = GetInt32(in, 180);
    record.value184 = GetInt32(in, 184);
    record.is_permit_watch = GetInt16(in, 188);
    record.gamescore = GetInt32(in, 192);
    record.winnum = GetInt32(in, 196);
    record.losenum = GetInt32(in, 200);
    record.equalnum = GetInt32(in, 204);
    record.score_level = GetInt16(in, 208);
    record.value212 = GetInt32(in, 212);
    record.status = GetInt16(in, 216);
    record.value218 = GetInt16(in, 218);
    record.seatno = GetInt16(in, 220);
    record.watchno = GetInt16(in, 222);
    for (int i = 0; i < 3; ++i)
        record.value224[i] = GetInt32(in, 224 + 4 * i);
    // 236..255 not read
}
