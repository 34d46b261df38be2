// One received message broadcast to the five windows that take game messages: building the
// shared message, posting it and having every window handle and release its share.

#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Wnd.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiverList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class ReleasingWindow : public CWnd {
public:
    // The message pointer travels in wParam, and each window gives back its own share after
    // reading the body; the pointer must not be used after Release. Returning 0 here keeps the
    // message from the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GAMEMSG) {
            auto* received = reinterpret_cast<CMessageRev*>(wParam);
            benchmark::DoNotOptimize(received->Body());
            received->Release();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void BroadcastMoveToFiveReceivers(benchmark::State& state) {
    // Declared before the windows, so it is destroyed after them.
    HeadlessWindowHarness harness;
    std::vector<std::unique_ptr<ReleasingWindow>> windows;
    ReceiverList receivers;
    for (int i = 0; i < 5; ++i) {
        windows.push_back(std::make_unique<ReleasingWindow>());
        windows.back()->CreateEx(0, nullptr, "receiver", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
        receivers.AddReceiver(windows.back()->GetSafeHwnd());
    }
    // Handles whatever creating the windows has queued, so that none of it counts in the first
    // timed pass.
    harness.PumpUntilIdle();
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_MOVE;
    // Equals the size of body below, whose bytes after the first six are zero.
    header.length = 20;
    const std::uint8_t body[20] = {0, 1, 0, 1, 0, 7};
    for (auto _ : state) {
        receivers.DispatchToReceivers(header, body);
        // Inside the loop on purpose: the handling and the releases are part of the measured time,
        // and no messages pile up between passes.
        harness.PumpUntilIdle();
    }
    for (auto& window : windows)
        window->DestroyWindow();
}
BENCHMARK(BroadcastMoveToFiveReceivers);

} // namespace
