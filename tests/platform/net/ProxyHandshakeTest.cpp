#include "platform/net/ProxyHandshake.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = ProxyHandshake::Bytes;

ProxySettings Proxy(std::int16_t kind, std::string user = "", std::string password = "") {
    ProxySettings proxy;
    proxy.kind = kind;
    proxy.host = "127.0.0.1";
    proxy.port = 1080;
    proxy.user = std::move(user);
    proxy.password = std::move(password);
    return proxy;
}

Bytes Feed(ProxyHandshake& handshake, const Bytes& bytes) {
    return handshake.Feed(bytes.data(), bytes.size());
}

// Feeds byte by byte: a reply cut anywhere must still be understood.
Bytes FeedSlowly(ProxyHandshake& handshake, const Bytes& bytes) {
    Bytes answer;
    for (const std::uint8_t byte : bytes) {
        const Bytes part = handshake.Feed(&byte, 1);
        answer.insert(answer.end(), part.begin(), part.end());
    }
    return answer;
}

} // namespace

TEST(ProxyHandshake, Socks4) {
    ProxyHandshake handshake(Proxy(PROXY_SOCKS4), "10.1.2.3", 0x1F90);
    EXPECT_EQ(handshake.Begin(), (Bytes{4, 1, 0x1F, 0x90, 10, 1, 2, 3, 0}));
    EXPECT_TRUE(FeedSlowly(handshake, {0, 0x5A, 0, 0, 0, 0, 0, 0, 'x', 'y'}).empty());
    EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Done);
    EXPECT_EQ(handshake.TakeLeftover(), (Bytes{'x', 'y'}));

    ProxyHandshake byName(Proxy(PROXY_SOCKS4), "game.example", 80);
    Bytes expected{4, 1, 0, 80, 0, 0, 0, 1, 0};
    for (const char c : std::string("game.example"))
        expected.push_back(static_cast<std::uint8_t>(c));
    expected.push_back(0);
    EXPECT_EQ(byName.Begin(), expected);

    ProxyHandshake refused(Proxy(PROXY_SOCKS4), "10.1.2.3", 80);
    refused.Begin();
    Feed(refused, {0, 0x5B, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(refused.GetState(), ProxyHandshake::State::Failed);
}

TEST(ProxyHandshake, Socks5WithoutAuthentication) {
    ProxyHandshake handshake(Proxy(PROXY_SOCKS5), "127.0.0.1", 4000);
    EXPECT_EQ(handshake.Begin(), (Bytes{5, 1, 0}));
    EXPECT_EQ(FeedSlowly(handshake, {5, 0}), (Bytes{5, 1, 0, 1, 127, 0, 0, 1, 0x0F, 0xA0}));
    EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Running);
    // A reply bound to a domain name: its length comes from the reply itself.
    FeedSlowly(handshake, {5, 0, 0, 3, 3, 'a', 'b', 'c', 0, 1, 0xEE});
    EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Done);
    EXPECT_EQ(handshake.TakeLeftover(), (Bytes{0xEE}));

    ProxyHandshake byName(Proxy(PROXY_SOCKS5), "srv", 1);
    byName.Begin();
    EXPECT_EQ(Feed(byName, {5, 0}), (Bytes{5, 1, 0, 3, 3, 's', 'r', 'v', 0, 1}));
    Feed(byName, {5, 1, 0, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(byName.GetState(), ProxyHandshake::State::Failed);
}

TEST(ProxyHandshake, Socks5WithPassword) {
    ProxyHandshake handshake(Proxy(PROXY_SOCKS5_PASSWORD, "user", "s3cret"), "127.0.0.1", 80);
    EXPECT_EQ(handshake.Begin(), (Bytes{5, 1, 2}));
    EXPECT_EQ(Feed(handshake, {5, 2}),
              (Bytes{1, 4, 'u', 's', 'e', 'r', 6, 's', '3', 'c', 'r', 'e', 't'}));
    EXPECT_EQ(Feed(handshake, {1, 0}), (Bytes{5, 1, 0, 1, 127, 0, 0, 1, 0, 80}));
    Feed(handshake, {5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Done);

    ProxyHandshake wrong(Proxy(PROXY_SOCKS5_PASSWORD, "user", "s3cret"), "127.0.0.1", 80);
    wrong.Begin();
    Feed(wrong, {5, 2});
    Feed(wrong, {1, 1});
    EXPECT_EQ(wrong.GetState(), ProxyHandshake::State::Failed);
    EXPECT_EQ(wrong.Failure().find("s3cret"), std::string::npos);

    ProxyHandshake noMethod(Proxy(PROXY_SOCKS5_PASSWORD, "u", "p"), "127.0.0.1", 80);
    noMethod.Begin();
    Feed(noMethod, {5, 0xFF});
    EXPECT_EQ(noMethod.GetState(), ProxyHandshake::State::Failed);
}

// A SOCKS5 request carries a target name's length in one byte: 255 bytes is the longest name
// it can ask for; a longer one is refused before the first byte, never cut. The other kinds
// carry names of any length.
TEST(ProxyHandshake, TargetNameLengths) {
    const struct Case {
        std::int16_t kind;
        std::size_t length;
        bool refused;
    } cases[] = {
        {PROXY_SOCKS5, 255, false},          {PROXY_SOCKS5, 256, true},
        {PROXY_SOCKS5_PASSWORD, 255, false}, {PROXY_SOCKS5_PASSWORD, 1000, true},
        {PROXY_SOCKS4, 1000, false},         {PROXY_HTTP_CONNECT, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.length << " bytes");
        const std::string name(c.length, 'n');
        ProxyHandshake handshake(Proxy(c.kind, "u", "p"), name, 80);
        const Bytes greeting = handshake.Begin();
        if (c.refused) {
            EXPECT_TRUE(greeting.empty());
            EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Failed);
            EXPECT_TRUE(Feed(handshake, {5, 0}).empty());
            continue;
        }
        EXPECT_FALSE(greeting.empty());
        EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Running);
        if (c.kind == PROXY_SOCKS5 || c.kind == PROXY_SOCKS5_PASSWORD) {
            if (c.kind == PROXY_SOCKS5_PASSWORD)
                Feed(handshake, {5, 2});
            const Bytes request =
                Feed(handshake, c.kind == PROXY_SOCKS5 ? Bytes{5, 0} : Bytes{1, 0});
            ASSERT_EQ(request.size(), 4 + 1 + c.length + 2);
            EXPECT_EQ(request[3], 3);
            EXPECT_EQ(request[4], c.length);
        }
    }
}

TEST(ProxyHandshake, HttpConnect) {
    ProxyHandshake handshake(Proxy(PROXY_HTTP_CONNECT, "Aladdin", "open sesame"), "10.0.0.5", 443);
    const Bytes request = handshake.Begin();
    EXPECT_EQ(std::string(request.begin(), request.end()),
              "CONNECT 10.0.0.5:443 HTTP/1.1\r\nHost: 10.0.0.5:443\r\n"
              "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
    const std::string reply = "HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\nDATA";
    FeedSlowly(handshake, Bytes(reply.begin(), reply.end()));
    EXPECT_EQ(handshake.GetState(), ProxyHandshake::State::Done);
    EXPECT_EQ(handshake.TakeLeftover(), (Bytes{'D', 'A', 'T', 'A'}));

    ProxyHandshake anonymous(Proxy(PROXY_HTTP_CONNECT), "h", 1);
    const Bytes plain = anonymous.Begin();
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "CONNECT h:1 HTTP/1.1\r\nHost: h:1\r\n\r\n");
    const std::string denied = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n";
    Feed(anonymous, Bytes(denied.begin(), denied.end()));
    EXPECT_EQ(anonymous.GetState(), ProxyHandshake::State::Failed);

    ProxyHandshake endless(Proxy(PROXY_HTTP_CONNECT), "h", 1);
    endless.Begin();
    Feed(endless, Bytes(20000, 'a'));
    EXPECT_EQ(endless.GetState(), ProxyHandshake::State::Failed);
}
