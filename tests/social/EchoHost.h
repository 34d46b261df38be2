#pragma once
// The server's part for the send layer in the panes' tests: every chat frame sent comes back to
// the frame's receivers as the server's MSG_CHAT, with the body as sent.

#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "window/MainFrame.h"

#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct SentChat {
    std::int16_t type;
    std::int32_t headerLength;
    Bytes body;
};

class EchoHost : public ICommunicationHost {
public:
    CMainFrame* frame = nullptr;
    std::vector<SentChat> sent;

    bool SendFrame(std::span<const std::uint8_t> frame) override {
        const Bytes bytes(frame.begin(), frame.end());
        const auto type = static_cast<std::int16_t>(bytes[0] << 8 | bytes[1]);
        const std::int32_t length = bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7];
        Bytes body(bytes.begin() + 32, bytes.end() - 17);
        sent.push_back({type, length, body});
        if (type == MSG_CHAT || type == MSG_CHAT_EARLY) {
            // The server answers the early form with the regular one.
            MessageHeader echo;
            InitMessageHeader(echo);
            echo.type = MSG_CHAT;
            echo.length = static_cast<std::int32_t>(body.size());
            this->frame->DispatchToReceivers(echo, body.data());
        }
        return true;
    }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        frame->DispatchToReceivers(header, body);
    }
    HWND KeepAliveWindow() const override { return frame->GetSafeHwnd(); }
};
