// One 20-byte move message: packing and framing it as the client sends it, and the receiving
// side's header check and record parse.

#include "model/SharedWords.h"
#include "protocol/MessageFrame.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "protocol/ReceiveRules.h"
#include "protocol/SequenceCounters.h"
#include "tests/protocol/SampleMove.h"

#include <benchmark/benchmark.h>

namespace {

// Times the sending half, the receiving half and the round trip of one move message separately, so
// the cost of each half can be read against the whole. All three rest on the process-wide sequence
// counters, so each resets them before its first frame. The two that frame inside their loop reset
// them once more afterwards, leaving no advanced count to the next benchmark.
void FrameMove(benchmark::State& state) {
    ResetSequences();
    SequencesReceived = 1;
    const MoveRecord move = SampleMove();
    for (auto _ : state) {
        const auto body = PackBody(move);
        auto frame = FrameClientMessage(MSG_MOVE, body);
        benchmark::DoNotOptimize(frame.data());
    }
    ResetSequences();
}
BENCHMARK(FrameMove);

void VerifyMove(benchmark::State& state) {
    ResetSequences();
    // Framed once, outside the timed loop, so each pass checks and parses the same bytes and no
    // framing cost enters the figure.
    const auto frame = FrameClientMessage(MSG_MOVE, PackBody(SampleMove()));
    const std::span<const std::uint8_t> bytes(frame);
    for (auto _ : state) {
        const ReceivedHeader header = CheckReceivedHeader(bytes.first<MessageHeaderSize>());
        // subspan does not check its bounds: the frame must hold at least MessageHeaderSize + 20
        // bytes.
        auto move = ParseBody<MoveRecord>(bytes.subspan(MessageHeaderSize, 20));
        benchmark::DoNotOptimize(header);
        benchmark::DoNotOptimize(move);
    }
}
BENCHMARK(VerifyMove);

void FrameAndVerifyMove(benchmark::State& state) {
    ResetSequences();
    SequencesReceived = 1;
    const MoveRecord move = SampleMove();
    for (auto _ : state) {
        const auto frame = FrameClientMessage(MSG_MOVE, PackBody(move));
        const std::span<const std::uint8_t> bytes(frame);
        const ReceivedHeader header = CheckReceivedHeader(bytes.first<MessageHeaderSize>());
        auto parsed = ParseBody<MoveRecord>(bytes.subspan(MessageHeaderSize, 20));
        benchmark::DoNotOptimize(header);
        benchmark::DoNotOptimize(parsed);
    }
    ResetSequences();
}
BENCHMARK(FrameAndVerifyMove);

} // namespace
