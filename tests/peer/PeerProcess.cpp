/*
 * Starts a Python peer as a child process and works with it through files in one temporary folder
 * and through loopback sockets. Both constructors write the peer's input file, build its argument
 * list and hand that to Spawn; the ports, events and report are then read back from the same
 * folder. Connect and Command go through WaitForPort first, so neither runs ahead of the peer's
 * start. Finish reaps the child and reads the report, while the destructor kills a child still
 * running and deletes the folder. Failures are kept as text in m_error, not thrown.
 */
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

// POSIX leaves this declaration to the program; Spawn passes it on so that the child inherits the
// test's environment.
extern char** environ;

namespace {

// <chrono> cannot be used here: its literal suffixes do not survive the GBK execution charset.
constexpr double kStartLimitSeconds = 15;
// Longer than the 15 given as --timeout to a scripted peer, so that peer's own limit runs out
// first. A table's default timeout of 60 is longer than this, so Finish suits a table that is
// already ending.
constexpr double kFinishLimitSeconds = 20;
constexpr int kReadLimitSeconds = 10;

// The monotonic clock does not jump when the wall clock is set, so deadlines built on it hold. 12
// s and 500000000 ns give 12.5.
double Now() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A signal may cut the sleep short, which does no harm: the callers loop and test their condition
// again.
void Pause() {
    const timespec tenMilliseconds = {0, 10 * 1000 * 1000};
    nanosleep(&tenMilliseconds, nullptr);
}

// A loopback TCP connection with bounded reads and writes, or -1.
int ConnectToPort(int port) {
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0)
        return -1;
    // The limit holds for each single send or recv, not for a whole transfer. It is set before
    // connect because on Linux the send timeout bounds connect as well.
    timeval limit = {kReadLimitSeconds, 0};
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // Small frames leave at once instead of waiting for earlier data to be acknowledged.
    int noDelay = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

bool SendAllOn(int handle, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        // send may take only part of the data: of 100 bytes with 60 taken, the next pass offers 40
        // from offset 60. Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE
        // and end the test program.
        const ssize_t count = send(handle, data + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// An empty result stands for failure, so a count of 0 cannot be told from one. Bytes read before a
// failure are dropped, which leaves the stream at an unknown place within a frame.
std::vector<std::uint8_t> ReadExactlyOn(int handle, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t part = recv(handle, bytes.data() + got, count - got, 0);
        if (part <= 0)
            return {};
        got += static_cast<std::size_t>(part);
    }
    return bytes;
}

// A file that is absent, empty or does not start with a number gives 0, which WaitForPort takes as
// "not yet".
int ReadPortFile(const std::string& path) {
    int port = 0;
    std::ifstream(path) >> port;
    return port;
}

std::string MakeFolder() {
    // mkdtemp replaces the six X in place, so it needs this writable string, which then holds the
    // real name.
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
    // The temporary stream closes at the end of the statement, so the script is written out before
    // Spawn starts its reader.
    std::ofstream(m_folder + "/script.json") << scriptJson;
    std::vector<std::string> arguments = {
        JUNQI_PYTHON,  JUNQI_PEER_SCRIPT,         "--settings", JUNQI_PROTOCOL_SETTINGS_FILE,
        "--script",    m_folder + "/script.json", "--report",   m_folder + "/report.txt",
        "--port-file", m_folder + "/port.txt",    "--timeout",  "15"};
    for (const std::string& item : overrides) {
        arguments.push_back("--override");
        arguments.push_back(item);
    }
    Spawn(std::move(arguments));
}

PeerProcess::PeerProcess(const PeerTable& table) : m_folder(MakeFolder()) {
    if (m_folder.empty()) {
        m_error = "no temporary folder";
        return;
    }
    std::ofstream(m_folder + "/table.json") << table.json;
    // The server script is looked up beside the scripted peer, so one build setting locates both.
    const std::string server =
        (std::filesystem::path(JUNQI_PEER_SCRIPT).parent_path() / "peer_server.py").string();
    std::vector<std::string> arguments = {JUNQI_PYTHON,
                                          server,
                                          "--settings",
                                          JUNQI_PROTOCOL_SETTINGS_FILE,
                                          "--table",
                                          m_folder + "/table.json",
                                          "--port-file",
                                          m_folder + "/port.txt",
                                          "--control-port-file",
                                          m_folder + "/control.txt",
                                          "--events",
                                          m_folder + "/events.txt",
                                          "--report",
                                          m_folder + "/report.txt",
                                          "--keepalive",
                                          std::to_string(table.keepAliveSeconds),
                                          "--timeout",
                                          std::to_string(table.timeoutSeconds),
                                          "--no-stdin"};
    for (const std::string& item : table.overrides) {
        arguments.push_back("--override");
        arguments.push_back(item);
    }
    Spawn(std::move(arguments));
}

void PeerProcess::Spawn(std::vector<std::string> arguments) {
    // The pointers refer into the strings of arguments, which must stay alive and unchanged until
    // posix_spawn returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so the first argument has to be a usable path to the
    // interpreter. The pid is unspecified after a failure, hence the reset to -1.
    if (posix_spawn(&m_child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        m_child = -1;
        m_error = "the peer did not start";
    }
}

PeerProcess::~PeerProcess() {
    if (m_socket >= 0)
        close(m_socket);
    // The kill comes first, or waitpid would block until the peer ended by itself. Reaping it
    // before the folder is removed means it can no longer write there.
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
    // Keeps the constructor's or Spawn's error text instead of polling for a peer that does not
    // exist.
    if (m_child <= 0)
        return 0;
    const double deadline = Now() + kStartLimitSeconds;
    int port = 0;
    while (port == 0) {
        port = ReadPortFile(m_folder + "/port.txt");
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
    m_socket = ConnectToPort(port);
    if (m_socket < 0) {
        m_error = "cannot connect to the peer";
        return false;
    }
    return true;
}

bool PeerProcess::SendAll(const std::vector<std::uint8_t>& bytes) {
    return SendAllOn(m_socket, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> PeerProcess::ReadExactly(std::size_t count) {
    return ReadExactlyOn(m_socket, count);
}

std::vector<std::string> PeerProcess::Finish(int* exitCode) {
    std::vector<std::string> lines;
    if (m_child <= 0)
        return lines;
    const double deadline = Now() + kFinishLimitSeconds;
    int status = 0;
    while (waitpid(m_child, &status, WNOHANG) == 0) {
        // The child stays recorded on this path, so the destructor still kills and reaps it.
        if (Now() > deadline) {
            m_error = "the peer did not end its script";
            return lines;
        }
        Pause();
    }
    // The pid is reaped and may be given to another process, so the destructor must not signal it.
    m_child = -1;
    // A peer ended by a signal has no exit status and is reported as -1.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream report(m_folder + "/report.txt");
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    return lines;
}

std::string PeerProcess::Command(const std::string& line) {
    if (WaitForPort() == 0)
        return {};
    // The control port is read once without a retry, so control.txt must be complete by the time
    // port.txt holds a port. Each command uses a connection of its own.
    const int handle = ConnectToPort(ReadPortFile(m_folder + "/control.txt"));
    if (handle < 0) {
        m_error = "cannot reach the peer's control socket";
        return {};
    }
    const std::string request = line + "\n";
    std::string answer;
    if (SendAllOn(handle, reinterpret_cast<const std::uint8_t*>(request.data()), request.size())) {
        char byte = 0;
        while (recv(handle, &byte, 1, 0) == 1 && byte != '\n')
            answer += byte;
    }
    close(handle);
    if (answer.empty())
        m_error = "the peer did not answer \"" + line + "\"";
    return answer;
}

std::vector<std::string> PeerProcess::Events() const {
    std::vector<std::string> lines;
    std::ifstream events(m_folder + "/events.txt");
    for (std::string line; std::getline(events, line);)
        lines.push_back(line);
    return lines;
}

std::string PeerProcess::WaitForEvent(const std::string& start, const std::string& contains) {
    const double deadline = Now() + kReadLimitSeconds;
    for (;;) {
        // The log is read again from its start on each pass, so a line written before this call
        // matches too. An empty contains accepts the first line with the right start.
        for (const std::string& line : Events()) {
            if (line.rfind(start, 0) == 0 && line.find(contains) != std::string::npos)
                return line;
        }
        if (Now() > deadline) {
            m_error = "no event \"" + start + "\" with \"" + contains + "\"";
            return {};
        }
        Pause();
    }
}

// WaitForPort's 0 gives a closed connection, which IsOpen reports.
PeerConnection::PeerConnection(int port) : m_socket(port > 0 ? ConnectToPort(port) : -1) {}

PeerConnection::~PeerConnection() {
    if (m_socket >= 0)
        close(m_socket);
}

bool PeerConnection::SendAll(const std::vector<std::uint8_t>& bytes) {
    return m_socket >= 0 && SendAllOn(m_socket, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> PeerConnection::ReadExactly(std::size_t count) {
    if (m_socket < 0)
        return {};
    return ReadExactlyOn(m_socket, count);
}
