#pragma once
// Sounds: in-memory RIFF waves (PCM, 8 or 16 bits, mono or stereo) played asynchronously on the
// installed sound output. One sound plays at a time: a new one cuts off the one playing, and a
// play request without data stops any sound. Where no output device opens, sound is silently off.
// The default output is ALSA's "default" PCM (or the PCM named by $JUNQI_ALSA_DEVICE).

#include "platform/base/WinTypes.h"
#include "platform/files/Module.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_PURGE = 0x0040;

// One decoded wave: interleaved little-endian samples as the file holds them.
struct WaveSound {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::uint8_t> samples;
};

// Reads a RIFF wave of at most size bytes; false for anything else (compressed formats, other
// sample sizes, truncated or inconsistent chunks). Never reads past size.
bool DecodeWave(const std::uint8_t* data, std::size_t size, WaveSound& wave);

// What plays the sounds. Play and Stop are called on the game thread and must return at once.
class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    virtual void Play(std::shared_ptr<const WaveSound> wave) = 0;
    virtual void Stop() = 0;
};

// Installs an output (not owned); nullptr restores the default ALSA output.
void SetSoundOutput(ISoundOutput* output);

// With SND_MEMORY, sound points to a RIFF wave in memory (its length is taken from its RIFF
// header, at most 16 MiB). A null sound stops the sound that plays. Named sounds and files are
// not played. Returns FALSE for data that is not a playable wave, after stopping the old sound.
// SND_SYNC is played asynchronously too: nothing in the game waits for a sound.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);

// The ALSA output, for the program and for tests that point it at a file PCM.
std::unique_ptr<ISoundOutput> CreateAlsaSoundOutput(const char* deviceName);
