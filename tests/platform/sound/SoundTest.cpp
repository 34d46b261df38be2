#include "platform/sound/Sound.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

std::vector<std::uint8_t> Wave(int rate, int bits, std::vector<std::uint8_t> data,
                               unsigned format = 1, int channels = 1) {
    std::vector<std::uint8_t> bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](unsigned v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put32(36 + static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(format);
    put16(static_cast<unsigned>(channels));
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(static_cast<unsigned>(channels * bits / 8));
    put16(static_cast<unsigned>(bits));
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<std::uint8_t> Ramp(std::size_t count) {
    std::vector<std::uint8_t> data(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    return data;
}

TEST(DecodeWave, AcceptsPcmAndRefusesTheRest) {
    WaveSound wave;
    auto good = Wave(11025, 8, Ramp(495));
    ASSERT_TRUE(DecodeWave(good.data(), good.size(), wave));
    EXPECT_EQ(wave.rate, 11025);
    EXPECT_EQ(wave.bits, 8);
    EXPECT_EQ(wave.samples, Ramp(495));

    auto odd = Wave(44100, 16, Ramp(7)); // a half frame at the end is left out
    ASSERT_TRUE(DecodeWave(odd.data(), odd.size(), wave));
    EXPECT_EQ(wave.samples.size(), 6u);

    auto compressed = Wave(8000, 8, Ramp(10), 2);
    EXPECT_FALSE(DecodeWave(compressed.data(), compressed.size(), wave));
    auto wide = Wave(8000, 24, Ramp(12));
    EXPECT_FALSE(DecodeWave(wide.data(), wide.size(), wave));
    auto cut = Wave(8000, 8, Ramp(100));
    EXPECT_FALSE(DecodeWave(cut.data(), cut.size() - 1, wave)); // data runs past the end
    EXPECT_FALSE(DecodeWave(cut.data(), 11, wave));
    std::vector<std::uint8_t> notWave(cut);
    notWave[8] = 'X';
    EXPECT_FALSE(DecodeWave(notWave.data(), notWave.size(), wave));
}

class RecordingOutput : public ISoundOutput {
public:
    void Play(std::shared_ptr<const WaveSound> wave) override {
        events.push_back("play " + std::to_string(wave->samples.size()));
    }
    void Stop() override { events.push_back("stop"); }
    std::vector<std::string> events;
};

TEST(PlaySound, RequestsReachTheOutput) {
    RecordingOutput output;
    SetSoundOutput(&output);
    auto wave = Wave(11025, 8, Ramp(40));
    EXPECT_TRUE(
        PlaySound(reinterpret_cast<const char*>(wave.data()), nullptr, SND_MEMORY | SND_ASYNC));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_MEMORY | SND_ASYNC));
    const char junk[64] = "RIFF\x10\x00\x00\x00WAVEjunk";
    EXPECT_FALSE(PlaySound(junk, nullptr, SND_MEMORY | SND_ASYNC));
    EXPECT_FALSE(PlaySound("IDW_INVALIDCLICK", nullptr, SND_ASYNC));
    SetSoundOutput(nullptr);
    EXPECT_EQ(output.events, (std::vector<std::string>{"play 40", "stop", "stop", "stop"}));
}

// ALSA's file PCM captures exactly what the output wrote.
class AlsaCapture : public ::testing::Test {
protected:
    void SetUp() override {
        m_capture = m_folder.Path() + "/played.raw";
        m_folder.Write("asoundrc", "pcm.capture {\n"
                                   "  type file\n"
                                   "  slave.pcm { type null }\n"
                                   "  file \"" +
                                       m_capture +
                                       "\"\n"
                                       "  format \"raw\"\n"
                                       "}\n");
        setenv("ALSA_CONFIG_PATH", (m_folder.Path() + "/asoundrc").c_str(), 1);
    }
    void TearDown() override { unsetenv("ALSA_CONFIG_PATH"); }

    // Waits (at most 10 s) until the capture holds `size` bytes.
    std::string WaitForCapture(std::size_t size) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string bytes;
        while (std::chrono::steady_clock::now() < deadline) {
            bytes = m_folder.Read("played.raw");
            if (bytes.size() >= size)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return bytes;
    }

    TemporaryFolder m_folder;
    std::string m_capture;
};

TEST_F(AlsaCapture, PlaysTheSamplesAsynchronously) {
    auto output = CreateAlsaSoundOutput("capture");
    SetSoundOutput(output.get());
    const auto samples = Ramp(4909);
    auto wave = Wave(44100, 8, samples);
    EXPECT_TRUE(
        PlaySound(reinterpret_cast<const char*>(wave.data()), nullptr, SND_MEMORY | SND_ASYNC));
    const std::string played = WaitForCapture(samples.size());
    EXPECT_EQ(played, std::string(samples.begin(), samples.end()));

    // The next sound, asked for once the first has been written whole, is played on its own, at
    // its own format.
    const auto second = Ramp(1000);
    auto wide = Wave(22050, 16, second);
    EXPECT_TRUE(
        PlaySound(reinterpret_cast<const char*>(wide.data()), nullptr, SND_MEMORY | SND_ASYNC));
    std::string last;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           last != std::string(second.begin(), second.end())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        last = m_folder.Read("played.raw");
    }
    EXPECT_EQ(last, std::string(second.begin(), second.end()));
    SetSoundOutput(nullptr);
    output.reset();
}

// The capture is a pipe that the test reads only after the next request, so the output is held
// inside a long sound, its first bytes waiting in the pipe, when the next request arrives: the
// long one is cut off, the new one plays whole. PlaySound returning while the output is held is
// what shows it asynchronous.
TEST_F(AlsaCapture, ANewSoundCutsTheOldOne) {
    const std::string pipe = m_folder.Path() + "/pipe.raw";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    m_folder.Write("asoundrc-pipe", "pcm.capture {\n"
                                    "  type file\n"
                                    "  slave.pcm { type null }\n"
                                    "  file \"" +
                                        pipe +
                                        "\"\n"
                                        "  format \"raw\"\n"
                                        "}\n");
    setenv("ALSA_CONFIG_PATH", (m_folder.Path() + "/asoundrc-pipe").c_str(), 1);
    // Opened before the output opens it for writing, so neither open waits for the other.
    const int capture = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(capture, 0);

    std::vector<std::uint8_t> longSamples(300000);
    for (std::size_t i = 0; i < longSamples.size(); ++i)
        longSamples[i] = static_cast<std::uint8_t>(i % 251);
    const auto shortSamples = Ramp(495);
    const std::string whole(longSamples.begin(), longSamples.end());
    const std::string last(shortSamples.begin(), shortSamples.end());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20); // watchdog

    auto output = CreateAlsaSoundOutput("capture");
    SetSoundOutput(output.get());
    auto longWave = Wave(44100, 16, longSamples);
    auto shortWave = Wave(11025, 8, shortSamples);
    EXPECT_TRUE(
        PlaySound(reinterpret_cast<const char*>(longWave.data()), nullptr, SND_MEMORY | SND_ASYNC));
    // The long sound is under way once bytes of it wait in the pipe; it is longer than the pipe
    // holds, so it cannot end before the pipe is read.
    int waiting = 0;
    while (waiting == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd poller{capture, POLLIN, 0};
        poll(&poller, 1, 20);
        ASSERT_EQ(ioctl(capture, FIONREAD, &waiting), 0);
    }
    ASSERT_GT(waiting, 0) << "the long sound never started";
    EXPECT_TRUE(PlaySound(reinterpret_cast<const char*>(shortWave.data()), nullptr,
                          SND_MEMORY | SND_ASYNC));

    // Everything written to the pipe, across the output's reopenings, up to the short sound's end.
    std::string captured;
    while (std::chrono::steady_clock::now() < deadline &&
           !(captured.size() >= last.size() &&
             captured.compare(captured.size() - last.size(), last.size(), last) == 0)) {
        pollfd poller{capture, POLLIN, 0};
        poll(&poller, 1, 20);
        char buffer[4096];
        const ssize_t count = read(capture, buffer, sizeof buffer);
        if (count > 0)
            captured.append(buffer, static_cast<std::size_t>(count));
    }
    close(capture);
    SetSoundOutput(nullptr);
    output.reset();

    // A part of the long sound, then the whole short one.
    ASSERT_GE(captured.size(), last.size());
    const std::size_t cutAt = captured.size() - last.size();
    EXPECT_TRUE(captured.compare(cutAt, last.size(), last) == 0) << "the short sound is missing";
    EXPECT_GT(cutAt, 0u);
    EXPECT_LT(cutAt, whole.size() / 2) << "the long sound was not cut";
    EXPECT_TRUE(captured.compare(0, cutAt, whole, 0, cutAt) == 0) << "not the long sound's start";
}

TEST_F(AlsaCapture, NoDeviceIsSilence) {
    auto output = CreateAlsaSoundOutput("no_such_device");
    auto wave = std::make_shared<WaveSound>();
    wave->rate = 8000;
    wave->channels = 1;
    wave->bits = 8;
    wave->samples = Ramp(100);
    output->Play(wave);
    output->Stop();
    output->Play(wave);
    output.reset(); // joins the player without hanging
    SUCCEED();
}

} // namespace
