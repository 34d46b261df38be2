#pragma once
// The broadcast of received messages: an ordered list of the windows that take game messages,
// and the posting of one shared, reference-counted CMessageRev to each of them. The main frame
// owns the list (its AddReceiver and DispatchToReceivers are these operations); the
// communication layer's local loop-back dispatches through it too. Game thread only.

#include "platform/base/WinTypes.h"
#include "protocol/MessageHeader.h"

#include <cstdint>
#include <vector>

class ReceiverList {
public:
    // Installs the window system's handler for dropped WM_GAMEMSG (its window destroyed first,
    // or the queue cleared), so that a message that never reaches its window still gives back
    // its share.
    ReceiverList();

    // Appends a window; the list is never shortened, and a window registers once.
    void AddReceiver(HWND window);
    const std::vector<HWND>& Receivers() const { return m_receivers; }

    // Builds one CMessageRev from the header's type and length (host order) and `length` bytes of
    // body (none for length 0), and posts WM_GAMEMSG with it to every receiver in list order;
    // the caller returns before any window has seen it. Without receivers the message is freed at
    // once. A post that fails (the window is gone) counts as that receiver's release, so every
    // message is freed exactly once.
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body);

private:
    std::vector<HWND> m_receivers;
};
