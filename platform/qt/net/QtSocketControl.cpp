/*
 * Runs one TCP connection for a listener, directly or through a proxy handshake, and hands
 * received bytes over in blocks of exactly the size asked for. Connect sets the phase to
 * Connecting, a proxy adds the Handshake phase, and Finish ends the attempt in Connected or Idle.
 * Bytes of the target's stream collect in m_received until they can fill the count named by
 * ReadBytes. Both kinds of event go out through queued lambdas carrying the generation they were
 * made in, which lets Reset invalidate those still waiting in the event loop.
 */
#include "platform/qt/net/QtSocketControl.h"

#include "platform/base/DispatchGuard.h"

#include <QMetaObject>

QtSocketControl::QtSocketControl(ISocketControlEvents& events) : m_events(events) {
    m_connectTimer.setSingleShot(true);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] { OnTimeout(); });
}

QtSocketControl::~QtSocketControl() {
    if (m_socket) {
        // Signals are cut first, so nothing the abort emits can call a handler of an object being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void QtSocketControl::Install() {
    SetSocketControlFactory([](ISocketControlEvents& events) -> std::unique_ptr<ISocketControl> {
        return std::make_unique<QtSocketControl>(events);
    });
}

void QtSocketControl::Reset() {
    // An event queued under generation 3 finds 4 here when it runs and returns without reaching
    // the listener.
    ++m_generation;
    m_connectTimer.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // Deletion waits for the event loop, so a socket whose signal is still on the call stack
        // is not freed beneath it.
        m_socket.release()->deleteLater();
    }
    // The proxy is forgotten too: it has to be set again after a Reset and before the next
    // Connect.
    m_proxy = ProxySettings();
    m_handshake.reset();
    m_greeting.clear();
    m_phase = Phase::Idle;
    m_received.clear();
    m_wanted = 0;
    m_deliveryScheduled = false;
}

void QtSocketControl::SetProxy(std::int16_t kind, const std::string& host, std::int32_t port) {
    SetProxyWithCredentials(kind, host, port, std::string(), std::string());
}

void QtSocketControl::SetProxyWithCredentials(std::int16_t kind, const std::string& host,
                                              std::int32_t port, const std::string& user,
                                              const std::string& password) {
    m_proxy.kind = kind;
    m_proxy.host = host;
    m_proxy.port = port;
    m_proxy.user = user;
    m_proxy.password = password;
}

bool QtSocketControl::Connect(const std::string& host, std::int32_t port) {
    // False means that nothing was started, no event will follow and an existing connection is
    // untouched. The range check also keeps the later cast to 16 bits lossless.
    if (host.empty() || port < 1 || port > 65535)
        return false;
    if (m_proxy.Active() && (m_proxy.host.empty() || m_proxy.port < 1 || m_proxy.port > 65535))
        return false;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.release()->deleteLater();
    }
    m_targetHost = host;
    m_targetPort = static_cast<std::uint16_t>(port);
    m_received.clear();
    m_handshake.reset();
    m_greeting.clear();
    if (m_proxy.Active()) {
        // A target the proxy cannot be asked for fails before any connection is opened.
        m_handshake = std::make_unique<ProxyHandshake>(m_proxy, m_targetHost, m_targetPort);
        m_greeting = m_handshake->Begin();
        if (m_handshake->GetState() == ProxyHandshake::State::Failed) {
            // The attempt counts as started: the caller gets true and learns of the failure from
            // the queued event, as with a refused connection.
            Finish(false);
            return true;
        }
    }
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(m_socket.get(), &QTcpSocket::connected, this, [this] { OnConnected(); });
    QObject::connect(m_socket.get(), &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    QObject::connect(m_socket.get(), &QTcpSocket::errorOccurred, this, [this] { OnError(); });
    m_phase = Phase::Connecting;
    // One time-out covers both the TCP connection and the proxy handshake, because OnConnected
    // leaves the timer running when a proxy is active.
    m_connectTimer.start(GetSocketConnectTimeout());
    // With a proxy the socket goes to the proxy's address; the target's address is known only to
    // the handshake.
    if (m_proxy.Active())
        m_socket->connectToHost(QString::fromStdString(m_proxy.host),
                                static_cast<quint16>(m_proxy.port));
    else
        m_socket->connectToHost(QString::fromStdString(host), m_targetPort);
    return true;
}

void QtSocketControl::OnConnected() {
    if (m_phase != Phase::Connecting)
        return;
    if (!m_proxy.Active()) {
        Finish(true);
        return;
    }
    m_phase = Phase::Handshake;
    WriteRaw(m_greeting);
}

void QtSocketControl::WriteRaw(const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty() && m_socket)
        m_socket->write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qint64>(bytes.size()));
}

void QtSocketControl::OnReadyRead() {
    const QByteArray data = m_socket->readAll();
    if (m_phase == Phase::Handshake) {
        // Feed returns the next bytes to send, and WriteRaw skips an empty answer.
        WriteRaw(m_handshake->Feed(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                   static_cast<std::size_t>(data.size())));
        if (m_handshake->GetState() == ProxyHandshake::State::Failed) {
            Finish(false);
        } else if (m_handshake->GetState() == ProxyHandshake::State::Done) {
            // Bytes behind the proxy's last reply already belong to the target's stream, so they
            // are buffered before success is reported. If they overflow, Buffer has called
            // Finish(false) itself and Finish(true) must not follow.
            const auto leftover = m_handshake->TakeLeftover();
            if (Buffer(reinterpret_cast<const char*>(leftover.data()),
                       static_cast<qsizetype>(leftover.size())))
                Finish(true);
        }
        return;
    }
    if (m_phase != Phase::Connected)
        return;
    if (Buffer(data.constData(), data.size()))
        ScheduleDelivery();
}

bool QtSocketControl::Buffer(const char* data, qsizetype size) {
    m_received.append(data, size);
    // Exactly kMaxBufferedBytes is still accepted; one byte more breaks the connection.
    if (m_received.size() <= kMaxBufferedBytes)
        return true;
    // Nobody reads while the peer goes on sending: rather than hold an ever-growing backlog,
    // the connection is given up and reported like a failed one. A delivery already queued
    // belongs to the broken connection and is dropped with it.
    ++m_generation;
    m_received.clear();
    m_wanted = 0;
    m_deliveryScheduled = false;
    // Called after the generation was bumped, so the failure event captures the new number and is
    // not dropped with the older ones.
    Finish(false);
    return false;
}

void QtSocketControl::OnError() {
    // A connection lost once it was made is not reported: the game notices silence by its
    // watchdog.
    if (m_phase == Phase::Connecting || m_phase == Phase::Handshake)
        Finish(false);
}

void QtSocketControl::OnTimeout() {
    if (m_phase == Phase::Connecting || m_phase == Phase::Handshake)
        Finish(false);
}

// Ends an attempt and queues its result. A failed socket is only disconnected and aborted, not
// deleted, because this can run inside one of its own signals; the next Connect or Reset disposes
// of it.
void QtSocketControl::Finish(bool connected) {
    m_connectTimer.stop();
    m_handshake.reset();
    if (connected) {
        m_phase = Phase::Connected;
    } else {
        m_phase = Phase::Idle;
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->abort();
        }
    }
    const unsigned generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, connected] {
            if (generation != m_generation)
                return;
            CallGuarded("socket event", [&] { m_events.OnSockConnect(connected ? 1 : 0); });
            // The listener may have called Reset in its handler; m_wanted is then 0 and this does
            // nothing.
            if (connected)
                ScheduleDelivery(); // bytes that came with the proxy's reply
        },
        Qt::QueuedConnection);
}

std::int16_t QtSocketControl::Send(const BYTE* data, std::int16_t length) {
    if (m_phase != Phase::Connected || !m_socket || !data || length <= 0)
        return 0;
    // All or nothing for the caller: the full length or 0. Acceptance means the socket has
    // buffered the bytes, not that the peer has received them.
    return m_socket->write(reinterpret_cast<const char*>(data), length) == length ? length : 0;
}

bool QtSocketControl::ReadBytes(std::int32_t count) {
    if (count < 1 || count > kMaxReadBytes)
        return false;
    // Only one request is kept, so a new count replaces one not yet answered.
    m_wanted = count;
    ScheduleDelivery();
    return true;
}

void QtSocketControl::ScheduleDelivery() {
    // The flag keeps a single delivery queued. With 10 wanted and 6 buffered nothing happens; when
    // 8 more arrive, the 14 allow a delivery of 10 and 4 stay for the next request.
    if (m_deliveryScheduled || m_wanted <= 0 || m_received.size() < m_wanted)
        return;
    m_deliveryScheduled = true;
    const unsigned generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != m_generation)
                return;
            m_deliveryScheduled = false;
            Deliver();
        },
        Qt::QueuedConnection);
}

void QtSocketControl::Deliver() {
    // Tested again because ReadBytes may have raised the count after this delivery was queued.
    if (m_wanted <= 0 || m_received.size() < m_wanted)
        return;
    const std::int32_t count = m_wanted;
    // A copy of its own, so the handler can call Reset, which clears m_received, and still read
    // its block.
    const QByteArray block = m_received.left(count);
    m_received.remove(0, count);
    // Zeroed before the call; doing it afterwards would erase a request made inside the handler.
    m_wanted = 0; // the handler asks again for what it wants next
    CallGuarded("socket event", [&] {
        m_events.OnSockReceive(reinterpret_cast<const BYTE*>(block.constData()), count);
    });
}
