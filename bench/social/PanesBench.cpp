// The social panes on the real Qt widgets, offscreen: one line appended to a chat control that
// already holds its 1,000 lines (each repetition one append; the median is the figure), and a
// person list of 200 people received into an empty info view (the whole message: conversion,
// registry, rows). This file is UTF-8 (it includes Qt); game texts are made GBK at run time.

#include "app/ChatRecords.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/ui/ChatCtrl.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiverList.h"
#include "social/BaseGameinfoView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times two social panes inside one shared parent window that is built on first use. The chat
// benchmark fills its control once and then measures single appends. The person list benchmark
// packs a message body by hand and sends it through a ReceiverList to the info view, which is
// emptied, untimed, before each pass. Each benchmark keeps its control in a function static, so
// the control outlives the single call that the library makes for a repetition.
struct Environment {
    QtWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CWnd parent;
    Environment() {
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr,
                        0);
    }
};

Environment& Shared() {
    static Environment* environment = new Environment;
    return *environment;
}

void BM_ChatAppendToFullControl(benchmark::State& state) {
    Environment& environment = Shared();
    // The lambda runs only on the first call, so the 1,000 lines are added once and the later
    // repetitions append to the same control.
    static CChatCtrl* chat = [&] {
        auto* control = new CChatCtrl;
        control->Create(WS_VISIBLE, RECT{0, 0, 360, 420}, &environment.parent, 0x8010);
        ChatFontInfo font;
        InitChatFontInfo(font);
        for (int i = 0; i < 1000; ++i) {
            const std::string line = Utf8ToGbk("甲(a1)说：第" + std::to_string(i) + "行，大家好");
            control->AddLine(&font, 0, line.c_str());
        }
        // Finishes the painting caused by the fill, which would otherwise be charged to the first
        // timed append.
        environment.harness.PumpUntilIdle();
        return control;
    }();
    ChatFontInfo font;
    InitChatFontInfo(font);
    font.colour = 255;
    const std::string line = Utf8ToGbk("乙(b2)说：这一行加在一千行之后");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        chat->AddLine(&font, 0, line.c_str());
        // Inside the timed part, so the figure covers the repaint and not just the call that
        // stores the line.
        environment.harness.PumpUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
// Each repetition is a single append, so one slow append shows in the maximum while the median
// stays put.
BENCHMARK(BM_ChatAppendToFullControl)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMicrosecond);

// Packs count records of 256 bytes; 200 people make 51,200. The body starts as zeros, so fields
// not written here are zero and the copied names end in a zero byte without one being added.
std::vector<std::uint8_t> PersonList(int count) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(count) * 256, 0);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* record = body.data() + 256 * i;
        const std::uint32_t id = 1000 + static_cast<std::uint32_t>(i);
        // The id goes in with its high byte first: person 5 has id 1005, 0x3ED, stored as 00 00 03
        // ED.
        for (int b = 0; b < 4; ++b)
            record[b] = static_cast<std::uint8_t>(id >> (24 - 8 * b));
        const std::string user = "user" + std::to_string(i);
        const std::string nick = Utf8ToGbk("玩家" + std::to_string(i));
        // The user name has the 34 bytes from 4 to 37 before the nickname begins. "user199" takes
        // 7, and the nickname, two GBK characters of 2 bytes and up to three digits, also takes at
        // most 7.
        std::memcpy(record + 4, user.data(), user.size());
        std::memcpy(record + 38, nick.data(), nick.size());
        record[73] = static_cast<std::uint8_t>(i % 2);
        // One byte holds the index only up to 255, which is enough for 200 people.
        record[195] = static_cast<std::uint8_t>(i);
        record[217] = 5; // watchers
        // The index again, as 16 bits with the high byte first: 199 gives 0 and 199, 300 would
        // give 1 and 44.
        record[222] = static_cast<std::uint8_t>(i >> 8);
        record[223] = static_cast<std::uint8_t>(i);
    }
    return body;
}

void BM_PersonListOf200IntoQtList(benchmark::State& state) {
    Environment& environment = Shared();
    ResetSharedWords();
    static CBaseGameinfoView* view = [&] {
        auto* info = new CBaseGameinfoView;
        info->Create(&environment.parent);
        info->MoveWindow(400, 0, 400, 600);
        return info;
    }();
    ReceiverList receivers;
    // Registered by window handle, so the view must have been created first, as the static above
    // does.
    receivers.AddReceiver(view->GetSafeHwnd());
    const std::vector<std::uint8_t> body = PersonList(200);
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_PERSON_LIST;
    // The length counts the body alone, without the header.
    header.length = static_cast<std::int32_t>(body.size());
    for (auto _ : state) {
        // Both the rows and the player registry are emptied; otherwise a second pass would meet
        // ids 1000 to 1199 already present and measure something other than a first arrival. The
        // pump runs what the clearing left pending before the clock starts again.
        state.PauseTiming();
        view->GetListImp().Clear();
        CSingletonGameParas::releasePlayerManager();
        environment.harness.PumpUntilIdle();
        state.ResumeTiming();
        receivers.DispatchToReceivers(header, body.data());
        environment.harness.PumpUntilIdle();
    }
}
BENCHMARK(BM_PersonListOf200IntoQtList)->Unit(benchmark::kMillisecond);

} // namespace
