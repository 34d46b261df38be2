#include "protocol/MessageRev.h"

#include "platform/base/Check.h"

#include <cstring>

CMessageRev::CMessageRev(const MessageHeader& header, const std::uint8_t* body) {
    InitMessageHeader(m_header);
    m_header.type = header.type;
    m_header.length = header.length;
    if (header.length > 0) {
        m_body = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(header.length));
        if (body)
            std::memcpy(m_body.get(), body, static_cast<std::size_t>(header.length));
    }
}

CMessageRev::~CMessageRev() = default;

void CMessageRev::Release() {
    // A release beyond the receivers counted would free the message under a receiver that has
    // yet to read it.
    JUNQI_CHECK_GT(m_refCount, 0) << "message type " << m_header.type << " released once too often";
    if (--m_refCount == 0)
        delete this;
}
