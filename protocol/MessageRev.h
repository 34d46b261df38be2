#pragma once
// CMessageRev: one received (or locally looped-back) message on its way to the windows that
// registered for game messages, and WM_GAMEMSG, the window message that carries it.

#include "platform/window/Messages.h"
#include "protocol/MessageHeader.h"

#include <cstdint>
#include <memory>
#include <span>

// wParam: the CMessageRev pointer; lParam 0. Every handler calls Release exactly once on every
// path, the types it ignores included.
inline constexpr UINT WM_GAMEMSG = WM_USER + 199;

class CMessageRev {
public:
    // Takes the type and the length of the header (host order) and copies `length` body bytes,
    // exactly as received (network order); no body for a length of 0 or less. The receiver
    // count starts at 0.
    CMessageRev(const MessageHeader& header, const std::uint8_t* body);
    CMessageRev(const CMessageRev&) = delete;
    CMessageRev& operator=(const CMessageRev&) = delete;
    virtual ~CMessageRev();

    void SetRefCount(std::int32_t count) { m_refCount = count; }
    // One receiver is done: the count goes down by one, and the message deletes itself when it
    // reaches 0. The object must not be touched after the call that frees it. A release while
    // the count is 0 or below (no receivers counted) fails a check.
    void Release();
    std::int32_t RefCount() const { return m_refCount; }

    // Type and body length in host order; the other header fields are not used.
    const MessageHeader& Header() const { return m_header; }
    // nullptr when there is no body.
    const std::uint8_t* Body() const { return m_body.get(); }
    std::span<const std::uint8_t> BodyBytes() const {
        return {m_body.get(), m_body ? static_cast<std::size_t>(m_header.length) : 0};
    }

private:
    MessageHeader m_header;
    std::unique_ptr<std::uint8_t[]> m_body;
    std::int32_t m_refCount = 0;
};
