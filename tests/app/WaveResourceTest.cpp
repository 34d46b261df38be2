/*
 * Requests four wave numbers through a recording ISoundOutput and compares the calls it receives,
 * kept in order as rate/bits/samples.size() strings: 501 to 503 each reach Play, while 504 gives
 * only a Stop.
 */
#include "app/WaveResource.h"

#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

namespace {

class RecordingOutput : public ISoundOutput {
public:
    void Play(std::shared_ptr<const WaveSound> wave) override {
        events.push_back(std::to_string(wave->rate) + "/" + std::to_string(wave->bits) + "/" +
                         std::to_string(wave->samples.size()));
    }
    void Stop() override { events.push_back("stop"); }
    std::vector<std::string> events;
};

TEST(PlayWaveResource, WavesByNumberAndSilenceForOthers) {
    RecordingOutput output;
    SetSoundOutput(&output);
    PlayWaveResource(501);
    PlayWaveResource(502);
    PlayWaveResource(503);
    PlayWaveResource(504);
    // Detached here because the recorder is a local object and must not stay installed after it is
    // gone.
    SetSoundOutput(nullptr);
    EXPECT_EQ(output.events,
              (std::vector<std::string>{"44100/8/4909", "44100/16/34972", "11025/8/495", "stop"}));
}

} // namespace
