// Fuzz entry point: every body record's wire conversion. The first byte picks the record, the
// rest is the body. Records that travel both ways must survive read, write and read again
// unchanged; every record must refuse a body shorter than itself and terminate its texts.

#include "tests/fuzz/FuzzCheck.h"

#include "platform/base/Gbk.h"
#include "protocol/BodyRecords.h"
#include "protocol/ModelRecordWire.h"
#include "protocol/WireBytes.h"

#include <cstring>

namespace {

template <class Record> std::optional<Record> Read(std::span<const std::uint8_t> body) {
    const auto record = ParseBody<Record>(body);
    FUZZ_CHECK(record.has_value() == (body.size() >= WireSize<Record>));
    return record;
}

template <class Record> void BothWays(std::span<const std::uint8_t> body) {
    const auto record = Read<Record>(body);
    if (!record)
        return;
    const auto packed = PackBody(*record);
    FUZZ_CHECK(ParseBody<Record>(packed) == record);
}

template <class Record> void Received(std::span<const std::uint8_t> body) {
    Read<Record>(body);
}

void Action(std::span<const std::uint8_t> body) {
    BothWays<ActionRequest>(body);
    if (const auto action = ParseBody<ActionRequest>(body)) {
        const std::size_t stored = BoundedLength(action->text);
        FUZZ_CHECK(stored < ActionRequest::TextSize);
        FUZZ_CHECK(action->textLength >= 0 &&
                   static_cast<std::size_t>(action->textLength) <= stored);
    }
}

void Person(std::span<const std::uint8_t> body) {
    if (const auto person = Read<NetPersonRecord>(body)) {
        FUZZ_CHECK(BoundedLength(person->username) < sizeof person->username);
        FUZZ_CHECK(BoundedLength(person->nickname) < sizeof person->nickname);
        FUZZ_CHECK(
            std::memcmp(person->username, body.data() + 4, BoundedLength(person->username)) == 0);
    }
}

// The login body is only ever sent: its fields cover all 16 bytes, so fields read plainly from
// the input must pack back to exactly those bytes.
void Login(std::span<const std::uint8_t> body) {
    if (body.size() < WireSize<LoginBody>)
        return;
    const auto word = [&body](std::size_t offset) {
        return static_cast<std::int16_t>(body[offset] << 8 | body[offset + 1]);
    };
    LoginBody login;
    login.userId =
        static_cast<std::int32_t>(std::uint32_t{body[0]} << 24 | std::uint32_t{body[1]} << 16 |
                                  std::uint32_t{body[2]} << 8 | body[3]);
    login.deskNo = word(4);
    login.seat = word(6);
    login.watchNo = word(8);
    login.serviceType = word(10);
    login.gameType = word(12);
    login.subType = word(14);
    const auto packed = PackBody(login);
    FUZZ_CHECK(std::memcmp(packed.data(), body.data(), packed.size()) == 0);
}

using Entry = void (*)(std::span<const std::uint8_t>);
constexpr Entry kEntries[] = {
    BothWays<SeatBody>,
    BothWays<NewRoundBody>,
    BothWays<GameEndBody>,
    BothWays<DrawBody>,
    BothWays<UserStatusBody>,
    Received<ShowPieceBody>,
    BothWays<UserSeatBody>,
    Received<DeployStartBody>,
    BothWays<UserLeaveBody>,
    Received<LoginResultBody>,
    Received<QuitWarningBody>,
    Login,
    BothWays<QuitAnswerBody>,
    BothWays<MoveRecord>,
    Received<ActionSendResult>,
    Received<SequenceBody>,
    Received<ScoreRecord>,
    BothWays<LayoutRecord>,
    Action,
    Person,
    Received<ResumeRecord>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    kEntries[data[0] % std::size(kEntries)](std::span(data + 1, size - 1));
    return 0;
}
