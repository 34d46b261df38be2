#pragma once
// Framing of one client message: header | body | trailer, in one block.

#include <cstdint>
#include <span>
#include <vector>

// Makes the frame of a message that is going out now, in the order the server checks it: the
// client counter is stepped (StepClientSequence: only once the server's values have arrived),
// the trailer digest is computed over the body with the counters, and the header is built with
// the same counter value and length body + 17. Returns 49 + body.size() bytes.
//
// The send rules around it (who may send what, the early forms, the keep-alive timer) belong to
// the communication layer; this is only the part every frame shares.
std::vector<std::uint8_t> FrameClientMessage(std::int16_t type, std::span<const std::uint8_t> body);
