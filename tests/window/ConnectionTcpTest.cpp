// The frame's connection code over real TCP: the Qt socket control against the test game server,
// directly and through the proxy servers of the socket tests. Compiled as UTF-8, as the peer's and
// the proxies' helpers are: the frame's GBK lines are compared converted.
#include "MainWindowOverTcp.h"
#include "tests/peer/PeerProcess.h"
#include "tests/platform/net/ProxyServers.h"

namespace {

constexpr const char* proxyUser = "junqi";
constexpr const char* proxyPassword = "pa55word";

class ConnectionOverTcp : public MainWindowOverTcp {
protected:
    void SetUp() override {
        MainWindowOverTcp::SetUp();
        CMainView::SetPaneMakers(ChatMakers());
        LocalMode = 0;
        SeatCount = 2;
        AddPlayer(70001, 0, "east", "east");
        AddPlayer(70002, 1, "west", "west");
        Players().SetMyId(70001);
    }
    // Connects with the settings as they stand and waits for the login's answers.
    void LogsIn(PeerProcess& peer) {
        m_frame->ConnectGameServer();
        ASSERT_TRUE(SpinUntil([&] { return Seen(MSG_PERSON_LIST); }))
            << "chat: " << ::testing::PrintToString(chat)
            << " events: " << ::testing::PrintToString(peer.Events()) << " seen: " << seen.size()
            << " boxes: " << m_boxes.Boxes().size()
            << " connected: " << CCommunicationLayer::Instance()->IsConnected();
        EXPECT_TRUE(Seen(MSG_SEQUENCES));
        EXPECT_TRUE(Seen(MSG_LOGIN_RESULT));
        EXPECT_TRUE(Seen(MSG_USER_ENTER));
        EXPECT_FALSE(peer.WaitForEvent("login").empty()) << peer.Error();
        EXPECT_EQ(Reconnecting, 0);
        EXPECT_EQ(SequencesReceived, 1);
        EXPECT_TRUE(m_boxes.Boxes().empty()); // every header digest matched
        EXPECT_TRUE(chat.empty());
        EXPECT_FALSE(m_frame->IsCloseAllowed());
    }

    static PeerTable Table() {
        PeerTable table;
        table.json = R"({"seats": 2, "first": 0, "people": [
            {"id": 70001, "username": "east", "seat": 0},
            {"id": 70002, "username": "west", "seat": 1}]})";
        return table;
    }
};

TEST_F(ConnectionOverTcp, LogsInDirectly) {
    PeerProcess peer(Table());
    const int port = peer.WaitForPort();
    ASSERT_NE(port, 0) << peer.Error();
    OpenFrame(port);
    LogsIn(peer);
}

struct ProxyCase {
    const char* name;
    ProxyServer::Kind kind;
    std::int16_t socks4;
    std::int32_t authentication;
};

class ConnectionThroughProxy : public ConnectionOverTcp,
                               public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ConnectionThroughProxy, LogsIn) {
    const ProxyCase& c = GetParam();
    ProxyServer proxy(c.kind, proxyUser, proxyPassword);
    ASSERT_NE(proxy.Port(), 0) << proxy.Error();
    PeerProcess peer(Table());
    const int port = peer.WaitForPort();
    ASSERT_NE(port, 0) << peer.Error();
    OpenFrame(port);
    ConnectSettings.useProxy = 1;
    ConnectSettings.socks4 = c.socks4;
    ConnectSettings.proxyAuthentication = c.authentication;
    ConnectSettings.proxyAddress = "127.0.0.1";
    ConnectSettings.proxyPort = proxy.Port();
    ConnectSettings.proxyUser = proxyUser;
    ConnectSettings.proxyPassword = proxyPassword;
    LogsIn(peer);
}

INSTANTIATE_TEST_SUITE_P(
    Connection, ConnectionThroughProxy,
    ::testing::Values(ProxyCase{"DanteSocks4", ProxyServer::Kind::Dante, 0, 0},
                      ProxyCase{"DanteSocks5", ProxyServer::Kind::Dante, 1, 0},
                      ProxyCase{"MicrosocksPassword", ProxyServer::Kind::MicrosocksPassword, 1, 1},
                      ProxyCase{"TinyproxyBasic", ProxyServer::Kind::TinyproxyBasic, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionOverTcp, AWrongProxyPasswordRunsTheFailureLadder) {
    ProxyServer proxy(ProxyServer::Kind::MicrosocksPassword, proxyUser, proxyPassword);
    ASSERT_NE(proxy.Port(), 0) << proxy.Error();
    PeerProcess peer(Table());
    const int port = peer.WaitForPort();
    ASSERT_NE(port, 0) << peer.Error();
    OpenFrame(port);
    ConnectSettings.useProxy = 1;
    ConnectSettings.socks4 = 1;
    ConnectSettings.proxyAuthentication = 1;
    ConnectSettings.proxyAddress = "127.0.0.1";
    ConnectSettings.proxyPort = proxy.Port();
    ConnectSettings.proxyUser = proxyUser;
    ConnectSettings.proxyPassword = "wrong";

    const std::string failLine = "没能成功连上游戏服务器！！";
    const std::string retryLine = "正在断线重连，请稍后……";
    m_frame->ConnectGameServer();
    for (std::size_t failures = 1; failures <= 3; ++failures) {
        ASSERT_TRUE(SpinUntil([&] { return chat.size() == 2 * failures - 1; }))
            << ::testing::PrintToString(chat);
        EXPECT_EQ(chat.back(), failLine);
        // The retry waits on the frame's timer, moved on by the clock.
        m_harness.Advance(5000);
        ASSERT_EQ(chat.size(), 2 * failures);
        EXPECT_EQ(chat.back(), retryLine);
    }
    EXPECT_TRUE(m_frame->IsCloseAllowed());
    EXPECT_EQ(GameState, 3);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    for (const std::string& event : peer.Events())
        EXPECT_NE(event.rfind("login", 0), 0u) << event;
}

} // namespace
