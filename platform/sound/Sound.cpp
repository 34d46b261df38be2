/*
 * Turns a play request into a decoded wave and hands it to the current output. PlaySound checks
 * the flags and header, DecodeWave walks the chunks, and Output picks the installed object or else
 * one shared ALSA output. Each refused request stops the old sound first.
 */
#include "platform/sound/Sound.h"

#include <cstdlib>
#include <cstring>

namespace {

ISoundOutput* installed = nullptr;

std::uint32_t Little32(const std::uint8_t* p) {
    // The top byte is widened to unsigned before the shift, as 0x80 << 24 does not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
unsigned Little16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

constexpr std::size_t kMaximumWaveBytes = 16u << 20;

ISoundOutput& Output() {
    if (installed)
        return *installed;
    // Made on first need, so no player thread starts while an installed output serves every
    // request.
    static std::unique_ptr<ISoundOutput> alsa = [] {
        const char* device = std::getenv("JUNQI_ALSA_DEVICE");
        return CreateAlsaSoundOutput(device && *device ? device : "default");
    }();
    return *alsa;
}

} // namespace

bool DecodeWave(const std::uint8_t* data, std::size_t size, WaveSound& wave) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t offset = 12;
    while (offset + 8 <= size) {
        const std::uint8_t* chunk = data + offset;
        const std::uint32_t length = Little32(chunk + 4);
        // Subtracting from size cannot wrap, given the loop condition, whereas adding length to
        // offset might.
        if (length > size - offset - 8)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || Little16(chunk + 8) != 1)
                return false;
            wave.channels = static_cast<int>(Little16(chunk + 10));
            wave.rate = static_cast<int>(Little32(chunk + 12));
            wave.bits = static_cast<int>(Little16(chunk + 22));
            if ((wave.channels != 1 && wave.channels != 2) || (wave.bits != 8 && wave.bits != 16) ||
                wave.rate < 1000 || wave.rate > 192000)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without a format the frame size would be 0 and the remainder below undefined.
            if (!haveFormat)
                return false;
            const std::size_t frame = static_cast<std::size_t>(wave.channels * wave.bits / 8);
            // Cuts a trailing partial frame: 10 bytes of 4-byte frames keep 8.
            const std::size_t whole = length - length % frame;
            wave.samples.assign(chunk + 8, chunk + 8 + whole);
            return true;
        }
        // Chunks are padded to even length: 5 bytes of data advance by 8 + 5 + 1 = 14.
        offset += 8 + length + (length & 1);
    }
    return false;
}

void SetSoundOutput(ISoundOutput* output) {
    installed = output;
}

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) {
    if (!sound) {
        Output().Stop();
        return TRUE;
    }
    if (!(flags & SND_MEMORY)) {
        Output().Stop();
        return FALSE;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sound);
    if (std::memcmp(bytes, "RIFF", 4) != 0) {
        Output().Stop();
        return FALSE;
    }
    // The RIFF length leaves out the first eight bytes.
    const std::size_t size = std::size_t{8} + Little32(bytes + 4);
    auto wave = std::make_shared<WaveSound>();
    if (size > kMaximumWaveBytes || !DecodeWave(bytes, size, *wave)) {
        Output().Stop();
        return FALSE;
    }
    Output().Play(std::move(wave));
    return TRUE;
}
