#include "protocol/ReceiverList.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"
#include "protocol/MessageRev.h"

ReceiverList::ReceiverList() {
    SetDiscardedMessageHandler(WM_GAMEMSG, [](const MSG& message) {
        if (message.wParam != 0)
            reinterpret_cast<CMessageRev*>(message.wParam)->Release();
    });
}

void ReceiverList::AddReceiver(HWND window) {
    m_receivers.push_back(window);
}

void ReceiverList::DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) {
    auto* message = new CMessageRev(header, body);
    if (m_receivers.empty()) {
        delete message;
        return;
    }
    // The count covers every receiver before the first post, so a failed post's release can
    // never free the message while other posts are still to come.
    message->SetRefCount(static_cast<std::int32_t>(m_receivers.size()));
    for (HWND receiver : m_receivers)
        if (!::PostMessage(receiver, WM_GAMEMSG, reinterpret_cast<WPARAM>(message), 0))
            message->Release();
}
