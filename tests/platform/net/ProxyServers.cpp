#include "ProxyServers.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

bool Accepts(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return open;
}

} // namespace

ProxyServer::ProxyServer(Kind kind, const std::string& user, const std::string& password) {
    char pattern[] = "/tmp/junqi-proxy-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_error = "no temporary folder";
        return;
    }
    m_folder = pattern;
    const int port = FreePort();
    const bool root = geteuid() == 0;
    std::vector<std::string> command;
    switch (kind) {
    case Kind::Dante: {
        std::ofstream config(m_folder + "/danted.conf");
        config << "logoutput: " << m_folder << "/danted.log\n"
               << "internal: 127.0.0.1 port = " << port << "\n"
               << "external: 127.0.0.1\n"
               << "clientmethod: none\nsocksmethod: none\n";
        if (root)
            config << "user.privileged: root\nuser.unprivileged: root\n";
        config << "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
               << "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  protocol: tcp\n}\n";
        command = {"/usr/sbin/danted", "-f", m_folder + "/danted.conf", "-p", m_folder + "/pid"};
        break;
    }
    case Kind::MicrosocksPassword:
        command = {"/usr/bin/microsocks",
                   "-i",
                   "127.0.0.1",
                   "-p",
                   std::to_string(port),
                   "-u",
                   user,
                   "-P",
                   password};
        break;
    case Kind::TinyproxyBasic: {
        std::ofstream config(m_folder + "/tinyproxy.conf");
        config << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 8\n"
               << "Allow 127.0.0.1\nLogLevel Critical\nLogFile \"" << m_folder
               << "/tinyproxy.log\"\nBasicAuth " << user << " " << password << "\n";
        if (root)
            config << "User nobody\nGroup nogroup\n";
        command = {"/usr/bin/tinyproxy", "-d", "-c", m_folder + "/tinyproxy.conf"};
        break;
    }
    }
    if (!std::filesystem::exists(command[0])) {
        m_error = command[0] + " is not installed";
        return;
    }
    std::fflush(nullptr); // the child must not repeat what the test has buffered
    m_child = fork();
    if (m_child == 0) {
        const std::string output = m_folder + "/output.log";
        freopen(output.c_str(), "w", stdout);
        freopen(output.c_str(), "a", stderr);
        std::vector<char*> arguments;
        for (std::string& argument : command)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Accepts(port)) {
            m_port = port;
            return;
        }
        int status = 0;
        if (waitpid(m_child, &status, WNOHANG) == m_child) {
            m_child = -1;
            std::ifstream log(m_folder + "/output.log");
            m_error =
                command[0] + " ended: " + std::string(std::istreambuf_iterator<char>(log), {});
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = command[0] + " never listened";
}

ProxyServer::~ProxyServer() {
    if (m_child > 0) {
        kill(m_child, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_child, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(m_child, SIGKILL);
        waitpid(m_child, &status, 0);
    }
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder);
}
