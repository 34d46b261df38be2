#pragma once
// The checked entry points between message bodies and records, the same for every record.
//
// A record type takes part by specialising WireSize and providing, as overloads found by
// argument-dependent lookup,
//   void ReadFromWire(std::span<const std::uint8_t, WireSize<R>> in, R& record);   // received
//   void WriteToWire(const R& record, std::span<std::uint8_t, WireSize<R>> out);   // sent
// Both see exactly WireSize<R> bytes, so neither can run past a body.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Size of a record on the wire; 0 for a type that has no wire form.
template <class Record> inline constexpr std::size_t WireSize = 0;

// The record at the front of a received body. A body shorter than the record is refused
// (nullopt): a receiver that needs the record drops such a message, it never reads past the
// body nor takes missing bytes as zero. Bytes after the record are left to the caller.
template <class Record> std::optional<Record> ParseBody(std::span<const std::uint8_t> body) {
    static_assert(WireSize<Record> > 0, "the record has no wire form");
    if (body.size() < WireSize<Record>)
        return std::nullopt;
    Record record;
    ReadFromWire(body.template first<WireSize<Record>>(), record);
    return record;
}

// Entry index of a body made of back-to-back records (the person list). An index whose record
// does not lie wholly inside the body is refused.
template <class Record>
std::optional<Record> ParseBodyAt(std::span<const std::uint8_t> body, std::size_t index) {
    static_assert(WireSize<Record> > 0, "the record has no wire form");
    if (index >= body.size() / WireSize<Record>)
        return std::nullopt;
    return ParseBody<Record>(body.subspan(index * WireSize<Record>));
}

// The wire bytes of a record to send; reserved bytes are 0.
template <class Record> std::array<std::uint8_t, WireSize<Record>> PackBody(const Record& record) {
    std::array<std::uint8_t, WireSize<Record>> bytes = {};
    WriteToWire(record, std::span<std::uint8_t, WireSize<Record>>(bytes));
    return bytes;
}
