#pragma once
// The hall's socket control: the game's only network transport. The game code calls the
// control's operations and receives its two events; every event is delivered asynchronously on
// the game thread, from the event loop, never from inside one of the calls. A data event hands
// over exactly the number of bytes the last ReadBytes asked for, however TCP cut them up.
//
// Received bytes wait in the control until they are asked for, up to kMaxBufferedBytes. Past
// that the game has stopped reading while the peer goes on sending, and the control breaks the
// connection: the waiting bytes are dropped and OnSockConnect(0) is reported, so the game treats
// it as a failed connection and reconnects. A connection the peer closes or the network loses is
// not reported; the game notices the silence by its receive watchdog.
//
// Proxies. The control knows them by kind:
//   kind 1  SOCKS4 (no credentials; a target given by name is sent the SOCKS4a way)
//   kind 2  SOCKS5 without authentication
//   kind 3  SOCKS5 with user name and password
//   kind 4  HTTP CONNECT, with Basic authentication when credentials are given
// Any other kind means a direct connection. The proxy password is kept in memory only: it is
// never written to the debugger output or into an error text.
//
// The hall describes a proxy by three flags of its connect settings (use-proxy, the one it calls
// "SOCKS4", authentication); the connection code, building the proxy set-up from them before
// every connect, turns them into a call and a kind:
//   use-proxy  "SOCKS4"  authentication  call                                        kind
//   0          any       any             none: a direct connection
//   not 0      0         any             SetProxy                                    1 SOCKS4
//   not 0      1         0               SetProxyWithCredentials, empty credentials  2 SOCKS5
//   not 0      1         not 0           SetProxyWithCredentials, user and password  3 SOCKS5
//   not 0      other     0               SetProxy                                    4 HTTP
//   not 0      other     not 0           SetProxyWithCredentials, user and password  4 HTTP
// Despite its name the "SOCKS4" flag is the proxy's type: 0 SOCKS4, 1 SOCKS5, anything else HTTP.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

class ISocketControlEvents {
public:
    virtual ~ISocketControlEvents() = default;
    // 1 connected (through the proxy, when one is set); 0 the connect failed or timed out, or
    // the control broke the connection because too many received bytes were waiting.
    virtual void OnSockConnect(std::int16_t status) = 0;
    // The bytes asked for; valid during the call only.
    virtual void OnSockReceive(const BYTE* data, std::int32_t count) = 0;
};

class ISocketControl {
public:
    virtual ~ISocketControl() = default;
    // Drops the connection, the proxy setting, buffered bytes and any event not yet delivered.
    virtual void Reset() = 0;
    // Starts connecting; the outcome arrives as OnSockConnect. False when the call itself is
    // refused (no host, a port outside 1..65535). A target the proxy set cannot be asked for (a
    // name over 255 bytes through SOCKS5) fails that way too, with nothing sent to the proxy.
    virtual bool Connect(const std::string& host, std::int32_t port) = 0;
    // Queues one whole block of 1..kMaxSendBytes bytes for sending; returns the length queued, 0
    // when not connected. A caller with a longer block must not cut it to fit: the length is a
    // 16-bit number, so nothing longer can be said.
    virtual std::int16_t Send(const BYTE* data, std::int16_t length) = 0;
    virtual void SetProxy(std::int16_t kind, const std::string& host, std::int32_t port) = 0;
    virtual void SetProxyWithCredentials(std::int16_t kind, const std::string& host,
                                         std::int32_t port, const std::string& user,
                                         const std::string& password) = 0;
    // Asks for the next `count` received bytes (1..kMaxReadBytes); false otherwise.
    virtual bool ReadBytes(std::int32_t count) = 0;

    static constexpr std::int32_t kMaxSendBytes = std::numeric_limits<std::int16_t>::max();
    static constexpr std::int32_t kMaxReadBytes = 1 << 20;
    // Four of the largest reads: a frame the game accepts (a 32-byte header, then a body of at
    // most 1 MiB) fits with room for the frames that arrive behind it while it is being read.
    static constexpr std::int32_t kMaxBufferedBytes = 4 * kMaxReadBytes;
};

// How controls are made: the Qt backend installs its factory at start-up. Without one no
// control can be created (as when the hall's control is not installed): nullptr.
using SocketControlFactory =
    std::function<std::unique_ptr<ISocketControl>(ISocketControlEvents& events)>;
void SetSocketControlFactory(SocketControlFactory factory);
std::unique_ptr<ISocketControl> CreateSocketControl(ISocketControlEvents& events);

// The time a connect may take, proxy handshake included, before it is reported as failed.
void SetSocketConnectTimeout(std::int32_t milliseconds);
std::int32_t GetSocketConnectTimeout();
