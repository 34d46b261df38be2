/*
 * Joins header, body and trailer into one buffer, with both digests tied to the shared client
 * counter.
 */
#include "protocol/MessageFrame.h"

#include "protocol/MessageHeader.h"
#include "protocol/SequenceCounters.h"

#include <algorithm>

std::vector<std::uint8_t> FrameClientMessage(std::int16_t type,
                                             std::span<const std::uint8_t> body) {
    // Comes before BuildMessageHeader, which reads the counter itself; stepped later, header and
    // trailer would carry different values.
    const std::int32_t sequence = StepClientSequence();
    const TrailerBytes trailer = MakeTrailerDigest(body, sequence, m_nSequence_Comm);

    MessageHeader header;
    header.type = type;
    header.length = static_cast<std::int32_t>(body.size() + MessageTrailerSize);
    const HeaderBytes headerBytes = BuildMessageHeader(header);

    // An empty body gives 49 bytes, with the trailer at byte 32.
    std::vector<std::uint8_t> frame(body.size() + ClientFrameOverhead);
    auto out = std::copy(headerBytes.begin(), headerBytes.end(), frame.begin());
    out = std::copy(body.begin(), body.end(), out);
    std::copy(trailer.begin(), trailer.end(), out);
    return frame;
}
