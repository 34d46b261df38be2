#pragma once
// The client side of the proxy handshakes, as byte exchanges with no I/O of its own: the socket
// control writes what Begin and Feed return and feeds whatever the proxy sends, until the
// handshake is done (the tunnel to the target is open) or failed. Bytes that follow the proxy's
// final reply already belong to the target's stream (Leftover).

#include <cstdint>
#include <string>
#include <vector>

enum ProxyKind : std::int16_t {
    PROXY_NONE = 0,
    PROXY_SOCKS4 = 1,
    PROXY_SOCKS5 = 2,
    PROXY_SOCKS5_PASSWORD = 3,
    PROXY_HTTP_CONNECT = 4,
};

struct ProxySettings {
    std::int16_t kind = PROXY_NONE;
    std::string host;
    std::int32_t port = 0;
    std::string user;
    std::string password; // never traced

    bool Active() const { return kind >= PROXY_SOCKS4 && kind <= PROXY_HTTP_CONNECT; }
};

class ProxyHandshake {
public:
    using Bytes = std::vector<std::uint8_t>;
    enum class State { Running, Done, Failed };

    ProxyHandshake(const ProxySettings& proxy, const std::string& targetHost,
                   std::uint16_t targetPort);

    // The first bytes to send once the connection to the proxy is open. Nothing, and the state
    // Failed, when the target cannot be asked for at all (a SOCKS5 target name over 255 bytes):
    // the caller then sends nothing and reports the connect as failed.
    Bytes Begin();
    // Takes bytes from the proxy; returns what to send next (often nothing).
    Bytes Feed(const std::uint8_t* data, std::size_t size);

    State GetState() const { return m_state; }
    // Why the handshake failed, for diagnostics; never holds a credential.
    const std::string& Failure() const { return m_failure; }
    Bytes TakeLeftover();

private:
    enum class Step { Start, Socks4Reply, Socks5Method, Socks5Auth, Socks5Reply, HttpReply };

    Bytes Fail(const std::string& why);
    Bytes Socks5Request() const;
    static bool IsIpv4(const std::string& host, std::uint8_t address[4]);

    ProxySettings m_proxy;
    std::string m_targetHost;
    std::uint16_t m_targetPort;
    Step m_step = Step::Start;
    State m_state = State::Running;
    std::string m_failure;
    Bytes m_input;
};
