#include "ProxyServers.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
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

// The inodes of the sockets listening on 127.0.0.1:port.
std::vector<std::string> ListenerInodes(int port) {
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::vector<std::string> inodes;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        if (address == local && state == "0A")
            inodes.push_back(inode);
    }
    return inodes;
}

// Whether the process holds a socket listening on the port: the server is ready, and it is this
// server, not another program that took the port in the meantime.
bool ListensOn(pid_t process, int port) {
    const std::vector<std::string> inodes = ListenerInodes(port);
    if (inodes.empty())
        return false;
    std::error_code error;
    const std::filesystem::path descriptors = "/proc/" + std::to_string(process) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable);
        for (const std::string& inode : inodes)
            if (target == "socket:[" + inode + "]")
                return true;
    }
    return false;
}

} // namespace

ProxyServer::ProxyServer(Kind kind, const std::string& user, const std::string& password) {
    char pattern[] = "/tmp/junqi-proxy-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_error = "no temporary folder";
        return;
    }
    m_folder = pattern;
    const bool root = geteuid() == 0;
    const auto commandFor = [&](int port) {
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
            command = {"/usr/sbin/danted", "-f", m_folder + "/danted.conf", "-p",
                       m_folder + "/pid"};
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
        return command;
    };

    // The port is free when chosen but not reserved: another program may take it before the
    // server binds it, and the server then ends at once. It is started again on another port.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int port = FreePort();
        std::vector<std::string> command = commandFor(port);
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
        // Ready once the server itself listens; the deadline is the watchdog.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ListensOn(m_child, port)) {
                m_port = port;
                m_error.clear();
                return;
            }
            int status = 0;
            if (waitpid(m_child, &status, WNOHANG) == m_child) {
                m_child = -1;
                std::ifstream log(m_folder + "/output.log");
                m_error =
                    command[0] + " ended: " + std::string(std::istreambuf_iterator<char>(log), {});
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_child > 0) {
            m_error = command[0] + " never listened";
            return;
        }
    }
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
