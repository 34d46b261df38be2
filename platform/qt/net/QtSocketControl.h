#pragma once
// The socket control on QTcpSocket: real TCP, the proxy handshakes of net/ProxyHandshake.h,
// a connect time-out, and bytes buffered until a whole read request can be answered. Signals
// arrive from the Qt event loop on the game thread; every event reaches the game through a
// queued call, so none is ever delivered inside one of the control's operations.

#include "platform/net/ProxyHandshake.h"
#include "platform/net/SocketControl.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class QtSocketControl final : public QObject, public ISocketControl {
public:
    explicit QtSocketControl(ISocketControlEvents& events);
    ~QtSocketControl() override;

    void Reset() override;
    bool Connect(const std::string& host, std::int32_t port) override;
    std::int16_t Send(const BYTE* data, std::int16_t length) override;
    void SetProxy(std::int16_t kind, const std::string& host, std::int32_t port) override;
    void SetProxyWithCredentials(std::int16_t kind, const std::string& host, std::int32_t port,
                                 const std::string& user, const std::string& password) override;
    bool ReadBytes(std::int32_t count) override;

    // Makes the Qt backend's controls the ones CreateSocketControl returns.
    static void Install();

    // Bytes received and not yet handed over (at most kMaxBufferedBytes).
    std::int32_t BufferedBytes() const { return static_cast<std::int32_t>(m_received.size()); }

private:
    enum class Phase { Idle, Connecting, Handshake, Connected };

    void OnConnected();
    void OnReadyRead();
    void OnError();
    void OnTimeout();
    void Finish(bool connected);
    // Takes bytes of the target's stream; false when they overflow the buffer and the
    // connection was broken.
    bool Buffer(const char* data, qsizetype size);
    void ScheduleDelivery();
    void Deliver();
    void WriteRaw(const std::vector<std::uint8_t>& bytes);

    ISocketControlEvents& m_events;
    std::unique_ptr<QTcpSocket> m_socket;
    QTimer m_connectTimer;
    ProxySettings m_proxy;
    std::unique_ptr<ProxyHandshake> m_handshake;
    std::vector<std::uint8_t> m_greeting; // the handshake's first bytes, made at Connect
    std::string m_targetHost;
    std::uint16_t m_targetPort = 0;
    Phase m_phase = Phase::Idle;
    QByteArray m_received;
    std::int32_t m_wanted = 0;
    bool m_deliveryScheduled = false;
    // Bumped by every Reset: a queued event of an earlier connection is dropped.
    unsigned m_generation = 0;
};
