#pragma once
// CCommunicationLayer: the one way out of the table client. Senders hand it a header and a body
// record; it applies the send rules, frames the message (header | body | trailer) and gives the
// frame to the socket control, or, in local mode, loops game messages back to the module's own
// windows as if the server had sent them. It also sends the keep-alive. Game thread only.

#include "platform/base/WinTypes.h"
#include "protocol/MessageHeader.h"
#include "protocol/RecordWire.h"

#include <algorithm>
#include <cstdint>
#include <span>

struct SequenceBody;

// What the layer needs of the main frame, which hosts the socket control and the receivers.
class ICommunicationHost {
public:
    virtual ~ICommunicationHost() = default;
    // The socket control's send (its method 5) with one whole frame, never longer than the
    // control's send length (ISocketControl::kMaxSendBytes). False when the control's interface
    // is missing; the send's own result is not looked at.
    virtual bool SendFrame(std::span<const std::uint8_t> frame) = 0;
    // The main frame's broadcast (ReceiverList::DispatchToReceivers).
    virtual void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) = 0;
    // The window whose timer KeepAliveTimerId is the keep-alive (the main frame's).
    virtual HWND KeepAliveWindow() const = 0;
};

// What became of a message handed to the layer. Senders may ignore it: the send rules drop
// messages without a report, and the transport's own losses are noticed by the receive watchdog.
enum class SendStatus {
    Sent,       // framed and handed to the socket control
    LoopedBack, // local mode: posted to the receivers as if received
    Dropped,    // a send rule dropped it (no header or body, not connected, a watcher's type,
                // chat in local mode)
    TooLong,    // the frame would be longer than the socket control can send in one call: refused
                // whole, nothing sent, the counter not stepped and the keep-alive not re-armed
    NoSocketControl, // the socket control's interface is missing (no host set, or the host
                     // reports none): nothing sent and the keep-alive not re-armed; the login
                     // road reports it to the user
};

inline constexpr UINT_PTR KeepAliveTimerId = 3;
inline constexpr UINT KeepAlivePeriodMs = 30000;

class CCommunicationLayer {
public:
    // The process-wide object, created on first use; ReleaseInstance deletes it (the board
    // pane's teardown) and a later Instance makes a fresh one, not connected.
    static CCommunicationLayer* Instance();
    static void ReleaseInstance();
    // The main frame sets itself as the host when it creates the socket control; the host
    // outlives every send, and nullptr clears it. The setting survives ReleaseInstance.
    static void SetHost(ICommunicationHost* host);

    virtual ~CCommunicationLayer() = default;

    // Set at every successful connect; nothing clears it while the object lives.
    void SetConnected(bool connected) { m_connected = connected; }
    bool IsConnected() const { return m_connected; }
    // Not local and not reconnecting: the chat pane asks before sending.
    bool CanSend() const;

    // Sends one game message. The header carries the type and, as length, the body size (in
    // host order); the record is in host order and is not changed. No header or no record:
    // nothing happens. The rules, in order: not local and not connected, nothing; a watcher
    // (PlayerRole not ROLE_PLAYER) sends only login, chat, keep-alive, leave, user-leave and
    // action; in local mode the record goes to the receivers in wire form, with the header as given
    // and no frame; otherwise chat turns into its early form and a leave into the early leave while
    // the server's sequences have not arrived, and the framed message goes to the socket control
    // and re-arms the keep-alive timer. On return the header holds the length, sequence and digest
    // of the frame sent. A length above the record's size is cut to it.
    template <class Record>
    SendStatus SendGameMessage(MessageHeader* header, const Record* record, int unused = 0) {
        (void)unused;
        if (!header || !record)
            return SendStatus::Dropped;
        const auto body = PackBody(*record);
        header->length =
            std::clamp<std::int32_t>(header->length, 0, static_cast<std::int32_t>(body.size()));
        return SendPacked(header, std::span<const std::uint8_t>(body.data(), body.size()));
    }

    // The chat pane's send of its packed chat message (body already in wire form, header length
    // = its size): the same rules, but the watcher may send only keep-alive, chat, leave and
    // user-leave, nothing happens in local mode (chat is never looped back) and there is no
    // early-leave substitution. A body too long for one frame of the socket control is refused
    // (TooLong), never cut.
    SendStatus SendChatMessage(MessageHeader* header, const std::uint8_t* body, int unused = 0);

    // Local mode, or the server's sequences not yet arrived: nothing. Otherwise the counter is
    // stepped, the 49-byte keep-alive frame is sent and the timer re-armed. Neither the
    // connected flag nor the role is tested.
    void SendKeepAlive();

    // Takes in the server's sequence message (TakeInSequences) and answers it at once with the
    // keep-alive, the first frame stepped under the new counters.
    void TakeInSequenceMessage(const SequenceBody& body);

private:
    CCommunicationLayer() = default;
    SendStatus SendPacked(MessageHeader* header, std::span<const std::uint8_t> body);
    SendStatus SendFramed(MessageHeader* header, std::span<const std::uint8_t> body);

    bool m_connected = false;
};
