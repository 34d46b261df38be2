#pragma once
// CMainFrame: the game's top-level frame. It owns the list of windows that take the received
// game messages and broadcasts each message to them, in the order they registered (main view,
// button bar, board, chat view, info view). Its window, the hosted socket control and the
// connection code come with the frame's window.

#include "platform/window/Wnd.h"
#include "protocol/ReceiverList.h"

class CMainFrame : public CWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    // Appends the window; each window registers once, for the life of the frame.
    void AddReceiver(HWND window) { m_receivers.AddReceiver(window); }
    // Posts one shared message (type and length from the header, host order; the body as
    // received) to every receiver; see ReceiverList for the reference count.
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) {
        m_receivers.DispatchToReceivers(header, body);
    }
    const std::vector<HWND>& Receivers() const { return m_receivers.Receivers(); }

private:
    ReceiverList m_receivers;
};
