#pragma once
// Real proxy servers from the distribution, started on loopback for one test each: dante
// (SOCKS4 and SOCKS5 without authentication), microsocks (SOCKS5 with a password) and tinyproxy
// (HTTP CONNECT with Basic authentication). Each runs in the foreground as a child process on a
// port of its own and is killed when the object goes.

#include <string>
#include <sys/types.h>

class ProxyServer {
public:
    enum class Kind { Dante, MicrosocksPassword, TinyproxyBasic };

    ProxyServer(Kind kind, const std::string& user = "", const std::string& password = "");
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    // 0 when the server could not be started or never listened; Error() says why.
    int Port() const { return m_port; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_folder;
    pid_t m_child = -1;
    int m_port = 0;
    std::string m_error;
};
