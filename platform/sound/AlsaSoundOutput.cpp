// The ALSA sound output: one player thread that opens the PCM for each sound at the sound's own
// format, writes it in short periods and drops it at once when a newer request arrives.

#include "platform/sound/Sound.h"

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Without a sound device ALSA would print its complaints on every sound; sound is then just off.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// The caller's thread and the player thread share m_pending, m_generation and m_quit, all guarded
// by m_mutex. Requests only replace the pending wave and raise the generation, so callers never
// wait for the device.
class AlsaSoundOutput : public ISoundOutput {
public:
    explicit AlsaSoundOutput(std::string device) : m_device(std::move(device)) {
        snd_lib_error_set_handler(QuietAlsaErrors);
        m_thread = std::thread([this] { Run(); });
    }
    ~AlsaSoundOutput() override {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
            // Makes a sound still being written count as superseded, so the join below need not
            // wait for all of it.
            ++m_generation;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void Play(std::shared_ptr<const WaveSound> wave) override {
        {
            std::lock_guard lock(m_mutex);
            // Replaces a wave the player has not fetched yet, so of several quick requests only
            // the latest is heard.
            m_pending = std::move(wave);
            ++m_generation;
        }
        m_changed.notify_all();
    }

    void Stop() override {
        {
            std::lock_guard lock(m_mutex);
            m_pending.reset();
            ++m_generation;
        }
        m_changed.notify_all();
    }

private:
    bool Superseded(unsigned generation) {
        std::lock_guard lock(m_mutex);
        return generation != m_generation;
    }

    void Run() {
        for (;;) {
            std::shared_ptr<const WaveSound> wave;
            unsigned generation = 0;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested before sleeping, so a request made while a sound was
                // playing is not missed.
                m_changed.wait(lock, [this] { return m_quit || m_pending; });
                if (m_quit)
                    return;
                wave = std::move(m_pending);
                m_pending.reset();
                // Read under the same lock that took the wave: a later Play or Stop then always
                // gives a different number.
                generation = m_generation;
            }
            // The lock is released by now; holding it here would block Play and Stop for the whole
            // sound.
            PlayOne(*wave, generation);
        }
    }

    void PlayOne(const WaveSound& wave, unsigned generation) {
        snd_pcm_t* pcm = nullptr;
        // No device: silently no sound.
        if (snd_pcm_open(&pcm, m_device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0)
            return;
        const snd_pcm_format_t format = wave.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(wave.channels),
                               static_cast<unsigned>(wave.rate), 1, 100000) < 0) {
            snd_pcm_close(pcm);
            return;
        }
        // 16-bit stereo gives 2 * 16 / 8 = 4 bytes. The division below needs this nonzero, which
        // holds for waves accepted by DecodeWave.
        const std::size_t frameBytes = static_cast<std::size_t>(wave.channels * wave.bits / 8);
        const std::size_t frames = wave.samples.size() / frameBytes;
        // 10 ms periods, so a newer sound cuts in quickly.
        const std::size_t chunk = static_cast<std::size_t>(wave.rate / 100 + 1);
        std::size_t done = 0;
        bool cut = false;
        while (done < frames) {
            if (Superseded(generation)) {
                cut = true;
                break;
            }
            const std::size_t count = std::min(chunk, frames - done);
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, wave.samples.data() + done * frameBytes,
                                                       static_cast<snd_pcm_uframes_t>(count));
            // A successful recovery returns 0, so done stays put and the same frames are written
            // again; a negative result ends the sound.
            if (written < 0)
                written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
            if (written < 0)
                break;
            // ALSA may take fewer frames than offered; the next round continues after those it
            // took.
            done += static_cast<std::size_t>(written);
        }
        // Dropping discards what is still buffered, while draining blocks until it has been heard.
        if (cut)
            snd_pcm_drop(pcm);
        else
            snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
    }

    std::string m_device;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<const WaveSound> m_pending;
    // Compared only for inequality, so wrapping around does no harm.
    unsigned m_generation = 0;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace

std::unique_ptr<ISoundOutput> CreateAlsaSoundOutput(const char* deviceName) {
    return std::make_unique<AlsaSoundOutput>(deviceName ? deviceName : "default");
}
