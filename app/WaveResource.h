#pragma once
// The application's sound service: plays the program's wave resource of that number from memory,
// asynchronously; a new sound cuts off the one playing, and a number without a wave (504, the
// refused click) stops any sound and plays nothing. Callers test SoundOn first.

#include <cstdint>

void PlayWaveResource(std::uint16_t id);
