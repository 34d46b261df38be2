#include "protocol/CommunicationLayer.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/net/SocketControl.h"
#include "platform/window/Wnd.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageFrame.h"
#include "protocol/MessageTypes.h"
#include "protocol/SequenceCounters.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<CCommunicationLayer> g_instance;
ICommunicationHost* g_host = nullptr;

// What a watcher may send; everything else of his is dropped without a word.
bool WatcherMaySend(std::int16_t type) {
    constexpr std::int16_t allowed[] = {MSG_LOGIN, MSG_CHAT_EARLY, MSG_KEEPALIVE, MSG_CHAT,
                                        MSG_LEAVE, MSG_USER_LEAVE, MSG_ACTION};
    return std::find(std::begin(allowed), std::end(allowed), type) != std::end(allowed);
}

bool WatcherMayChat(std::int16_t type) {
    return type == MSG_KEEPALIVE || type == MSG_CHAT || type == MSG_LEAVE || type == MSG_USER_LEAVE;
}

void ReArmKeepAlive() {
    const HWND window = g_host ? g_host->KeepAliveWindow() : 0;
    ::KillTimer(window, KeepAliveTimerId);
    ::SetTimer(window, KeepAliveTimerId, KeepAlivePeriodMs, nullptr);
}

} // namespace

CCommunicationLayer* CCommunicationLayer::Instance() {
    if (!g_instance)
        g_instance.reset(new CCommunicationLayer());
    return g_instance.get();
}

void CCommunicationLayer::ReleaseInstance() {
    g_instance.reset();
}

void CCommunicationLayer::SetHost(ICommunicationHost* host) {
    g_host = host;
}

bool CCommunicationLayer::CanSend() const {
    return LocalMode == 0 && Reconnecting == 0;
}

SendStatus CCommunicationLayer::SendPacked(MessageHeader* header,
                                           std::span<const std::uint8_t> body) {
    if (LocalMode == 0 && !m_connected)
        return SendStatus::Dropped;
    if (PlayerRole != ROLE_PLAYER && !WatcherMaySend(header->type))
        return SendStatus::Dropped;
    if (LocalMode != 0) {
        // As if the server had sent it: length = body size, no trailer, no counter step. The
        // receivers are posted to, so the sender sees its own message only after returning.
        MessageHeader looped;
        InitMessageHeader(looped);
        looped.type = header->type;
        looped.length = header->length;
        if (g_host)
            g_host->DispatchToReceivers(looped, looped.length > 0 ? body.data() : nullptr);
        return SendStatus::LoopedBack;
    }
    if (header->type == MSG_CHAT && !SequencesReceived)
        header->type = MSG_CHAT_EARLY;
    if (header->type == MSG_LEAVE && !SequencesReceived) {
        // Before the server's counters a leave goes out in its early form, user and seat only.
        if (const PlayerRecord* me = CSingletonGameParas::getPlayerManager()->GetMe()) {
            MessageHeader early;
            InitMessageHeader(early);
            early.type = MSG_LEAVE_EARLY;
            early.length = static_cast<std::int32_t>(WireSize<UserSeatBody>);
            const UserSeatBody seat{static_cast<std::int32_t>(me->id), me->seatno};
            const SendStatus status = SendGameMessage(&early, &seat);
            *header = early;
            return status;
        }
    }
    return SendFramed(header, body.first(static_cast<std::size_t>(header->length)));
}

SendStatus CCommunicationLayer::SendFramed(MessageHeader* header,
                                           std::span<const std::uint8_t> body) {
    // The control takes a frame in one call with a 16-bit length. A cut frame would break the
    // stream for the server, so a longer one is refused before the counter is stepped: the next
    // frame then carries the value this one would have had.
    if (body.size() > static_cast<std::size_t>(ISocketControl::kMaxSendBytes) - ClientFrameOverhead)
        return SendStatus::TooLong;
    if (!g_host)
        return SendStatus::NoSocketControl;
    const std::vector<std::uint8_t> frame = FrameClientMessage(header->type, body);
    header->length = static_cast<std::int32_t>(body.size() + MessageTrailerSize);
    header->sequence = m_nSequence_Client;
    std::copy_n(frame.begin() + 12, header->digest.size(), header->digest.begin());
    if (!g_host->SendFrame(frame))
        return SendStatus::NoSocketControl;
    ReArmKeepAlive();
    return SendStatus::Sent;
}

SendStatus CCommunicationLayer::SendChatMessage(MessageHeader* header, const std::uint8_t* body,
                                                int unused) {
    (void)unused;
    if (!header || header->length < 0 || (header->length > 0 && !body))
        return SendStatus::Dropped;
    if (LocalMode != 0 || !m_connected)
        return SendStatus::Dropped;
    if (PlayerRole != ROLE_PLAYER && !WatcherMayChat(header->type))
        return SendStatus::Dropped;
    if (header->type == MSG_CHAT && !SequencesReceived)
        header->type = MSG_CHAT_EARLY;
    return SendFramed(header, std::span(body, static_cast<std::size_t>(header->length)));
}

void CCommunicationLayer::SendKeepAlive() {
    if (LocalMode != 0 || !SequencesReceived)
        return;
    MessageHeader header;
    InitMessageHeader(header);
    header.type = MSG_KEEPALIVE;
    SendFramed(&header, {});
}

void CCommunicationLayer::TakeInSequenceMessage(const SequenceBody& body) {
    TakeInSequences(body);
    SendKeepAlive();
}
