// The socket control on real TCP: against the independent test peer directly and through each
// real proxy server, with frames arriving whole, cut up and several in one write.
#include "ProxyServers.h"
#include "tests/peer/PeerProcess.h"

#include "model/SharedWords.h"
#include "platform/net/SocketControl.h"
#include "platform/qt/net/QtSocketControl.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "protocol/MessageFrame.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiveRules.h"
#include "protocol/SequenceCounters.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "socket_control_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the event loop until the condition holds or the time is up.
bool SpinUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct ReceivedMessage {
    std::uint16_t type;
    Bytes body;
};

// Reads messages the way the connection code does: a 32-byte header, then exactly its body.
class Client : public ISocketControlEvents {
public:
    Client() : m_control(CreateSocketControl(*this)) {}

    void OnSockConnect(std::int16_t status) override {
        EXPECT_FALSE(m_insideCall) << "an event was delivered inside a call";
        m_statuses.push_back(status);
        if (status == 1 && m_autoRead)
            Call([this] { m_control->ReadBytes(32); });
    }
    void OnSockReceive(const BYTE* data, std::int32_t count) override {
        EXPECT_FALSE(m_insideCall) << "an event was delivered inside a call";
        ++m_events;
        if (!m_autoRead)
            return;
        if (m_header) {
            ASSERT_EQ(count, 32);
            const ReceivedHeader header =
                CheckReceivedHeader(std::span<const std::uint8_t, 32>(data, 32));
            EXPECT_TRUE(header.digestMatches);
            m_current = {header.type, {}};
            if (header.length > 0) {
                m_header = false;
                Call([&] { m_control->ReadBytes(header.length); });
                return;
            }
            m_messages.push_back(m_current);
        } else {
            m_current.body.assign(data, data + count);
            m_messages.push_back(m_current);
            m_header = true;
        }
        Call([this] { m_control->ReadBytes(32); });
    }

    void Call(const std::function<void()>& call) {
        m_insideCall = true;
        call();
        m_insideCall = false;
    }

    std::unique_ptr<ISocketControl> m_control;
    std::vector<std::int16_t> m_statuses;
    std::vector<ReceivedMessage> m_messages;
    int m_events = 0;
    bool m_autoRead = true; // read messages as the connection code does

private:
    bool m_header = true;
    bool m_insideCall = false;
    ReceivedMessage m_current{};
};

const char* const kScript = R"([
  {"expect": 1},
  {"send": [{"type": 631, "body_hex": "0001000200030000040b0000040a001e0001"}], "mode": "whole"},
  {"send": [{"type": 3107, "body_hex": "aabbccdd"}, {"type": 660, "body_hex": ""}], "mode": "split", "cuts": [3, 31, 33, 40]},
  {"send": [{"type": 3003, "body_hex": "00000001"}, {"type": 666, "body_hex": ""}, {"type": 3026, "body_hex": "0102"}], "mode": "together"},
  {"sleep": 0.3}
])";

class SocketControl : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        QtSocketControl::Install();
        SetSocketConnectTimeout(8000);
        ResetSharedWords();
        ResetSequences();
    }
    void TearDown() override { SetSocketControlFactory(nullptr); }

    // One session with the peer, through the given proxy setting (kind 0: direct).
    void RunSession(std::int16_t kind, int proxyPort, const std::string& user = "",
                    const std::string& password = "") {
        PeerProcess peer(kScript);
        const int port = peer.WaitForPort();
        ASSERT_NE(port, 0) << peer.Error();
        Client client;
        ASSERT_TRUE(client.m_control);
        client.m_control->Reset();
        if (kind == 1)
            client.m_control->SetProxy(kind, "127.0.0.1", proxyPort);
        else if (kind != 0)
            client.m_control->SetProxyWithCredentials(kind, "127.0.0.1", proxyPort, user, password);
        ASSERT_TRUE(client.m_control->Connect("127.0.0.1", port));
        ASSERT_TRUE(SpinUntil([&] { return !client.m_statuses.empty(); }));
        ASSERT_EQ(client.m_statuses, std::vector<std::int16_t>{1});

        const Bytes body = {0, 1, 0, 2, 0, 3, 0, 0, 4, 11, 0, 0, 4, 10, 0, 30, 0, 1, 0, 0};
        const Bytes frame = FrameClientMessage(631, body);
        EXPECT_EQ(client.m_control->Send(frame.data(), static_cast<std::int16_t>(frame.size())),
                  static_cast<std::int16_t>(frame.size()));
        ASSERT_TRUE(SpinUntil([&] { return client.m_messages.size() == 6; }))
            << client.m_messages.size() << " messages";
        const std::uint16_t types[6] = {631, 3107, 660, 3003, 666, 3026};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(client.m_messages[static_cast<std::size_t>(i)].type, types[i]);
        EXPECT_EQ(client.m_messages[1].body, (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
        EXPECT_EQ(client.m_messages[5].body, (Bytes{1, 2}));
        EXPECT_EQ(client.m_messages[0].body.size(), 18u);

        int exitCode = -1;
        const std::vector<std::string> report = peer.Finish(&exitCode);
        EXPECT_EQ(exitCode, 0);
        ASSERT_FALSE(report.empty());
        EXPECT_NE(report[0].find("type=631"), std::string::npos) << report[0];
        EXPECT_NE(report[0].find("header=ok trailer=ok"), std::string::npos) << report[0];
        EXPECT_NE(report[0].find("sequence=ok"), std::string::npos) << report[0];
    }
};

} // namespace

TEST_F(SocketControl, ExchangesFramesDirectly) {
    RunSession(0, 0);
}

TEST_F(SocketControl, ThroughDanteAsSocks4) {
    ProxyServer dante(ProxyServer::Kind::Dante);
    ASSERT_NE(dante.Port(), 0) << dante.Error();
    RunSession(1, dante.Port());
}

TEST_F(SocketControl, ThroughDanteAsSocks5) {
    ProxyServer dante(ProxyServer::Kind::Dante);
    ASSERT_NE(dante.Port(), 0) << dante.Error();
    RunSession(2, dante.Port());
}

TEST_F(SocketControl, ThroughMicrosocksWithAPassword) {
    ProxyServer microsocks(ProxyServer::Kind::MicrosocksPassword, "junqi", "pa55word");
    ASSERT_NE(microsocks.Port(), 0) << microsocks.Error();
    RunSession(3, microsocks.Port(), "junqi", "pa55word");
}

TEST_F(SocketControl, ThroughTinyproxyWithBasicAuthentication) {
    ProxyServer tinyproxy(ProxyServer::Kind::TinyproxyBasic, "junqi", "pa55word");
    ASSERT_NE(tinyproxy.Port(), 0) << tinyproxy.Error();
    RunSession(4, tinyproxy.Port(), "junqi", "pa55word");
}

// The target is a live peer, so the password is the only reason a connect can fail: the same
// proxy with the right password reaches the peer right after. The peer takes one client only, so
// had the refused attempt got through, the second one could not.
TEST_F(SocketControl, WrongProxyCredentialsFailTheConnect) {
    const struct Case {
        std::int16_t kind;
        ProxyServer::Kind server;
    } cases[] = {{PROXY_SOCKS5_PASSWORD, ProxyServer::Kind::MicrosocksPassword},
                 {PROXY_HTTP_CONNECT, ProxyServer::Kind::TinyproxyBasic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        ProxyServer proxy(c.server, "junqi", "pa55word");
        ASSERT_NE(proxy.Port(), 0) << proxy.Error();
        PeerProcess peer(R"([{"expect": 1}, {"send": [{"type": 3003, "body_hex": "00000001"}]}])");
        const int port = peer.WaitForPort();
        ASSERT_NE(port, 0) << peer.Error();

        Client wrong;
        wrong.m_control->SetProxyWithCredentials(c.kind, "127.0.0.1", proxy.Port(), "junqi",
                                                 "pa55wore");
        ASSERT_TRUE(wrong.m_control->Connect("127.0.0.1", port));
        ASSERT_TRUE(SpinUntil([&] { return !wrong.m_statuses.empty(); }));
        EXPECT_EQ(wrong.m_statuses, std::vector<std::int16_t>{0});

        Client right;
        right.m_control->SetProxyWithCredentials(c.kind, "127.0.0.1", proxy.Port(), "junqi",
                                                 "pa55word");
        ASSERT_TRUE(right.m_control->Connect("127.0.0.1", port));
        ASSERT_TRUE(SpinUntil([&] { return !right.m_statuses.empty(); }));
        ASSERT_EQ(right.m_statuses, std::vector<std::int16_t>{1});
        const Bytes frame = FrameClientMessage(MSG_KEEPALIVE, {});
        EXPECT_EQ(right.m_control->Send(frame.data(), static_cast<std::int16_t>(frame.size())),
                  static_cast<std::int16_t>(frame.size()));
        ASSERT_TRUE(SpinUntil([&] { return right.m_messages.size() == 1; }));
        EXPECT_EQ(right.m_messages[0].type, 3003);
        int exitCode = -1;
        const std::vector<std::string> report = peer.Finish(&exitCode);
        EXPECT_EQ(exitCode, 0);
        ASSERT_FALSE(report.empty());
        EXPECT_NE(report[0].find("type=3011"), std::string::npos) << report[0];
    }
}

TEST_F(SocketControl, ARefusedConnectIsReported) {
    // A port bound but not listening refuses connections, and stays reserved for the test: a
    // closed port could be taken by another program before the connect.
    const int bound = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(bound, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int port = ntohs(address.sin_port);
    Client client;
    ASSERT_TRUE(client.m_control->Connect("127.0.0.1", port));
    ASSERT_TRUE(SpinUntil([&] { return !client.m_statuses.empty(); }));
    EXPECT_EQ(client.m_statuses, std::vector<std::int16_t>{0});
    EXPECT_FALSE(client.m_control->Connect("", port));
    EXPECT_FALSE(client.m_control->Connect("127.0.0.1", 70000));
    EXPECT_FALSE(client.m_control->ReadBytes(0));
    EXPECT_FALSE(client.m_control->ReadBytes(ISocketControl::kMaxReadBytes + 1));
    EXPECT_EQ(client.m_control->Send(reinterpret_cast<const BYTE*>("x"), 1), 0);
    close(bound);
}

TEST_F(SocketControl, AProxyThatNeverAnswersTimesOut) {
    SetSocketConnectTimeout(300);
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Client client;
    client.m_control->SetProxy(2, "127.0.0.1", silent.serverPort());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.m_control->Connect("127.0.0.1", 9));
    ASSERT_TRUE(SpinUntil([&] { return !client.m_statuses.empty(); }, 5000));
    EXPECT_EQ(client.m_statuses, std::vector<std::int16_t>{0});
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
}

// A SOCKS5 request cannot name a target of more than 255 bytes: such a connect fails with nothing
// sent to the proxy, while a name of 255 bytes goes out whole.
TEST_F(SocketControl, ASocks5TargetNameTooLongFailsWithNothingSent) {
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    Client client;
    client.m_control->SetProxy(PROXY_SOCKS5, "127.0.0.1", proxy.serverPort());
    ASSERT_TRUE(client.m_control->Connect(std::string(256, 'n'), 80));
    ASSERT_TRUE(SpinUntil([&] { return !client.m_statuses.empty(); }));
    EXPECT_EQ(client.m_statuses, std::vector<std::int16_t>{0});

    // The first connection the proxy sees must be the next one, and its first bytes the greeting.
    const std::string longest(255, 'n');
    ASSERT_TRUE(client.m_control->Connect(longest, 80));
    ASSERT_TRUE(SpinUntil([&] { return proxy.hasPendingConnections(); }));
    QTcpSocket* seen = proxy.nextPendingConnection();
    ASSERT_TRUE(SpinUntil([&] { return seen->bytesAvailable() >= 3; }));
    EXPECT_EQ(seen->read(3), QByteArray("\x05\x01\x00", 3));
    seen->write(QByteArray("\x05\x00", 2));
    const qint64 requestSize = 4 + 1 + 255 + 2;
    ASSERT_TRUE(SpinUntil([&] { return seen->bytesAvailable() >= requestSize; }));
    const QByteArray request = seen->read(requestSize);
    EXPECT_EQ(static_cast<std::uint8_t>(request[4]), 255);
    EXPECT_EQ(request.mid(5, 255).toStdString(), longest);
    EXPECT_FALSE(proxy.hasPendingConnections());
}

TEST_F(SocketControl, DataIsHandedOverOnlyFromTheEventLoop) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Client client;
    client.m_autoRead = false;
    ASSERT_TRUE(client.m_control->Connect("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(
        SpinUntil([&] { return server.hasPendingConnections() && !client.m_statuses.empty(); }));
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write(QByteArray(64, 'z'));
    peer->flush();
    SpinUntil([] { return false; }, 200); // the bytes are buffered; nobody asked for them

    // Asked for while the bytes are there: still delivered later, from the loop.
    client.Call([&] { client.m_control->ReadBytes(32); });
    EXPECT_EQ(client.m_events, 0);
    ASSERT_TRUE(SpinUntil([&] { return client.m_events == 1; }));

    // A reset drops a delivery that is queued but not yet made.
    client.Call([&] { client.m_control->ReadBytes(32); });
    client.m_control->Reset();
    SpinUntil([] { return false; }, 200);
    EXPECT_EQ(client.m_events, 1);
}

// A peer that floods a client that reads nothing: the control keeps up to kMaxBufferedBytes
// waiting, and one byte more breaks the connection, reported as a failed connect, after which
// nothing more is handed over and a new connect works.
TEST_F(SocketControl, AFloodPastTheBufferBreaksTheConnection) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Client client;
    client.m_autoRead = false;
    auto* control = dynamic_cast<QtSocketControl*>(client.m_control.get());
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(client.m_control->Connect("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(
        SpinUntil([&] { return server.hasPendingConnections() && !client.m_statuses.empty(); }));
    QTcpSocket* peer = server.nextPendingConnection();
    bool peerSawTheEnd = false;
    QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerSawTheEnd = true; });

    const qsizetype limit = ISocketControl::kMaxBufferedBytes;
    peer->write(QByteArray(limit, 'f'));
    ASSERT_TRUE(SpinUntil([&] { return control->BufferedBytes() == limit; }, 30000))
        << control->BufferedBytes() << " bytes waiting";
    EXPECT_EQ(client.m_statuses, std::vector<std::int16_t>{1}) << "the limit itself is kept";

    peer->write("f", 1);
    ASSERT_TRUE(SpinUntil([&] { return client.m_statuses.size() == 2; }));
    EXPECT_EQ(client.m_statuses, (std::vector<std::int16_t>{1, 0}));
    EXPECT_EQ(control->BufferedBytes(), 0);
    EXPECT_TRUE(SpinUntil([&] { return peerSawTheEnd; }));

    client.Call([&] { EXPECT_TRUE(client.m_control->ReadBytes(32)); });
    EXPECT_EQ(client.m_control->Send(reinterpret_cast<const BYTE*>("x"), 1), 0);
    ASSERT_TRUE(client.m_control->Connect("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(SpinUntil([&] { return client.m_statuses.size() == 3; }));
    EXPECT_EQ(client.m_statuses.back(), 1);
    EXPECT_EQ(client.m_events, 0) << "no byte of the broken connection may be handed over";
}

TEST_F(SocketControl, AnEventHandlerThatThrowsIsTracedAndTheControlGoesOn) {
    // The exceptions stop at the control's delivery: they reach neither Qt's event loop nor this
    // test, and every later event still arrives.
    struct ThrowingEvents : ISocketControlEvents {
        std::unique_ptr<ISocketControl> control = CreateSocketControl(*this);
        int connects = 0;
        int receives = 0;
        void OnSockConnect(std::int16_t) override {
            ++connects;
            control->ReadBytes(4);
            throw std::runtime_error("connect handler broke");
        }
        void OnSockReceive(const BYTE*, std::int32_t) override {
            ++receives;
            control->ReadBytes(4);
            throw std::runtime_error("receive handler broke");
        }
    } events;
    CRecordingDebugOutput trace;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(events.control->Connect("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(SpinUntil([&] { return server.hasPendingConnections() && events.connects == 1; }));
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write(QByteArray(8, 'z'));
    peer->flush();
    ASSERT_TRUE(SpinUntil([&] { return events.receives == 2; }));
    ASSERT_EQ(trace.Lines().size(), 3u);
    EXPECT_NE(trace.Lines()[0].find("socket event"), std::string::npos) << trace.Lines()[0];
    EXPECT_NE(trace.Lines()[0].find("connect handler broke"), std::string::npos);
    EXPECT_NE(trace.Lines()[2].find("receive handler broke"), std::string::npos);
}

TEST_F(SocketControl, WithoutAFactoryNoControlIsMade) {
    SetSocketControlFactory(nullptr);
    Client client;
    EXPECT_EQ(client.m_control, nullptr);
}
