// Fuzz entry point: received bytes as a stream of server frames, read the way the connection
// code reads them: check and decode each header, stop at a length the rules refuse, then hand
// the body to the record its type names.

#include "tests/fuzz/FuzzCheck.h"

#include "protocol/BodyRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "protocol/ReceiveRules.h"
#include "protocol/SequenceCounters.h"

#include <algorithm>
#include <cstring>

namespace {

// Widening each byte before the shift keeps a top byte of 0x80 or more out of an int's sign bit.
// The result is the same on any host: 00 00 01 02 gives 258.
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Parsing must succeed exactly when the body holds at least the record's wire size: a longer body
// is accepted, a shorter one yields no record.
template <class Record> void Take(std::span<const std::uint8_t> body) {
    const auto record = ParseBody<Record>(body);
    FUZZ_CHECK(record.has_value() == (body.size() >= WireSize<Record>));
}

// The type is compared as a signed 16-bit value, so 0xFFFF is looked up as -1. A type without a
// case is ignored, and the caller still steps over its body.
void TakeBody(std::uint16_t type, std::span<const std::uint8_t> body) {
    switch (static_cast<std::int16_t>(type)) {
    case MSG_NEW_ROUND:
        return Take<NewRoundBody>(body);
    case MSG_DEPLOY_START:
        return Take<DeployStartBody>(body);
    case MSG_LAYOUT:
        return Take<LayoutRecord>(body);
    case MSG_AGREE:
    case MSG_PLAY_START:
    case MSG_TIMEOUT_OUT:
        return Take<SeatBody>(body);
    case MSG_MOVE:
        return Take<MoveRecord>(body);
    case MSG_DRAW_OFFER:
    case MSG_DRAW_ANSWER:
        return Take<DrawBody>(body);
    case MSG_SHOW_PIECE:
        return Take<ShowPieceBody>(body);
    case MSG_GAME_END:
        return Take<GameEndBody>(body);
    case MSG_SCORE:
        return Take<ScoreRecord>(body);
    case MSG_RESUME_GAME:
        return Take<ResumeRecord>(body);
    case MSG_USER_ENTER:
    case MSG_USER_OFFLINE:
    case MSG_LEAVE:
    case MSG_QUIT_REQUEST:
        return Take<UserStatusBody>(body);
    case MSG_LOGIN_RESULT:
        return Take<LoginResultBody>(body);
    case MSG_SEQUENCES:
        return Take<SequenceBody>(body);
    case MSG_USER_LEAVE:
        return Take<UserLeaveBody>(body);
    case MSG_QUIT_ANSWER:
        return Take<QuitAnswerBody>(body);
    case MSG_QUIT_WARNING:
        return Take<QuitWarningBody>(body);
    case MSG_ACTION:
        return Take<ActionRequest>(body);
    case MSG_ACTION_RESULT:
        return Take<ActionSendResult>(body);
    case MSG_PERSON_ENTER:
        return Take<NetPersonRecord>(body);
    case MSG_PERSON_LIST:
        FUZZ_CHECK(PersonListCount(body.size()) <= body.size() / WireSize<NetPersonRecord>);
        // Runs one index past the last whole record: in a body of two records and a few spare
        // bytes, indexes 0 and 1 must parse and 2 must not.
        for (std::size_t i = 0; i <= body.size() / WireSize<NetPersonRecord>; ++i)
            FUZZ_CHECK(ParseBodyAt<NetPersonRecord>(body, i).has_value() ==
                       (i < body.size() / WireSize<NetPersonRecord>));
        return;
    default:
        return;
    }
}

// The caller must have MessageHeaderSize readable bytes at data. The digest may well be wrong
// here; the checks ask only that the verdict is consistent.
void CheckHeader(const std::uint8_t* data) {
    const std::span<const std::uint8_t, MessageHeaderSize> bytes(data, MessageHeaderSize);
    const ReceivedHeader header = CheckReceivedHeader(bytes);

    // Decoding agrees with a plain reading of the big-endian fields.
    FUZZ_CHECK(header.type == (data[0] << 8 | data[1]));
    const auto length = static_cast<std::int32_t>(BigEndian32(data + 4));
    FUZZ_CHECK(header.length == length);
    FUZZ_CHECK(header.sequence == static_cast<std::int32_t>(BigEndian32(data + 8)));
    FUZZ_CHECK(header.lengthAccepted == (length >= 0 && length <= MaxReceivedBodyLength));

    // The verdict depends on the covered bytes only.
    const MD5Digest digest = ComputeHeaderDigest(bytes);
    FUZZ_CHECK(header.digestMatches == std::equal(digest.begin(), digest.end(), data + 12));
    HeaderBytes cleared;
    std::copy_n(data, MessageHeaderSize, cleared.begin());
    // Bytes 2 to 3 and 28 to 31 lie outside the digest, so zeroing them must not change the
    // verdict. Type, length, sequence and the digest itself stay as received.
    std::fill_n(cleared.begin() + 2, 2, 0);
    std::fill_n(cleared.begin() + 28, 4, 0);
    FUZZ_CHECK(CheckReceivedHeader(cleared).digestMatches == header.digestMatches);

    // A header built from the decoded fields verifies and reads back the same.
    const std::int32_t saved = m_nSequence_Client;
    // BuildMessageHeader takes the sequence from this global, not from the MessageHeader, so the
    // decoded value is lent to it for one call and the old one put back afterwards.
    m_nSequence_Client = header.sequence;
    MessageHeader rebuilt;
    rebuilt.type = static_cast<std::int16_t>(header.type);
    rebuilt.length = header.length;
    const HeaderBytes built = BuildMessageHeader(rebuilt);
    m_nSequence_Client = saved;
    const ReceivedHeader again = CheckReceivedHeader(built);
    FUZZ_CHECK(again.digestMatches);
    FUZZ_CHECK(again.type == header.type && again.length == header.length &&
               again.sequence == header.sequence);
}

} // namespace

// Walks the input frame by frame. The offset never passes size, because a header or body is
// stepped over only once it is known to fit; otherwise size - offset would wrap to a huge value. A
// digest that does not match does not end the walk, so bodies are reached without a valid digest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t offset = 0;
    while (size - offset >= MessageHeaderSize) {
        CheckHeader(data + offset);
        const ReceivedHeader header = CheckReceivedHeader(
            std::span<const std::uint8_t, MessageHeaderSize>(data + offset, MessageHeaderSize));
        offset += MessageHeaderSize;
        if (!header.lengthAccepted)
            break; // the connection is broken here
        // A negative length never gets here: CheckHeader has verified that lengthAccepted means 0
        // to MaxReceivedBodyLength, so the cast keeps the value.
        const auto length = static_cast<std::size_t>(header.length);
        if (length > size - offset)
            break; // the rest of the body has not arrived
        // A length of 0 hands on an empty body, which the record parsers must refuse like any
        // other short one.
        TakeBody(header.type, std::span(data + offset, length));
        offset += length;
    }
    return 0;
}
