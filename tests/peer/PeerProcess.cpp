#include "tests/peer/PeerProcess.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// <chrono> cannot be used here: its literal suffixes do not survive the GBK execution charset.
constexpr double kStartLimitSeconds = 15;
constexpr double kFinishLimitSeconds = 20;
constexpr int kReadLimitSeconds = 10;

double Now() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Pause() {
    const timespec tenMilliseconds = {0, 10 * 1000 * 1000};
    nanosleep(&tenMilliseconds, nullptr);
}

std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "junqi-peer-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

PeerProcess::PeerProcess(const std::string& scriptJson, const std::vector<std::string>& overrides)
    : m_folder(MakeFolder()) {
    if (m_folder.empty()) {
        m_error = "no temporary folder";
        return;
    }
    std::ofstream(m_folder + "/script.json") << scriptJson;
    std::vector<std::string> arguments = {
        JUNQI_PYTHON,  JUNQI_PEER_SCRIPT,         "--settings", JUNQI_PROTOCOL_SETTINGS_FILE,
        "--script",    m_folder + "/script.json", "--report",   m_folder + "/report.txt",
        "--port-file", m_folder + "/port.txt",    "--timeout",  "15"};
    for (const std::string& item : overrides) {
        arguments.push_back("--override");
        arguments.push_back(item);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        m_child = -1;
        m_error = "the peer did not start";
    }
}

PeerProcess::~PeerProcess() {
    if (m_socket >= 0)
        close(m_socket);
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

int PeerProcess::WaitForPort() {
    if (m_child <= 0)
        return 0;
    const double deadline = Now() + kStartLimitSeconds;
    int port = 0;
    while (port == 0) {
        std::ifstream(m_folder + "/port.txt") >> port;
        if (port != 0)
            break;
        if (Now() > deadline) {
            m_error = "the peer never listened";
            return 0;
        }
        Pause();
    }
    return port;
}

bool PeerProcess::Connect() {
    const int port = WaitForPort();
    if (port == 0)
        return false;
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    timeval limit = {kReadLimitSeconds, 0};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int noDelay = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        m_error = "cannot connect to the peer";
        return false;
    }
    return true;
}

bool PeerProcess::SendAll(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

std::vector<std::uint8_t> PeerProcess::ReadExactly(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t part = recv(m_socket, bytes.data() + got, count - got, 0);
        if (part <= 0)
            return {};
        got += static_cast<std::size_t>(part);
    }
    return bytes;
}

std::vector<std::string> PeerProcess::Finish(int* exitCode) {
    std::vector<std::string> lines;
    if (m_child <= 0)
        return lines;
    const double deadline = Now() + kFinishLimitSeconds;
    int status = 0;
    while (waitpid(m_child, &status, WNOHANG) == 0) {
        if (Now() > deadline) {
            m_error = "the peer did not end its script";
            return lines;
        }
        Pause();
    }
    m_child = -1;
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream report(m_folder + "/report.txt");
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    return lines;
}
