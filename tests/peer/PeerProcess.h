#pragma once
// Runs the Python test peer as a child process for one scripted session and talks to it over a
// loopback TCP socket (plain POSIX sockets: the tests of the protocol layer need no socket
// control). Every wait is bounded, so a silent peer fails the test instead of hanging it.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class PeerProcess {
public:
    // The script is the peer's JSON list of steps; overrides are "Name=value" settings the peer
    // plays instead of the client's.
    PeerProcess(const std::string& scriptJson, const std::vector<std::string>& overrides = {});
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // False (with the reason in Error()) when the peer did not start listening or refused the
    // connection within the time limit.
    bool Connect();
    // The peer's listening port once it listens (for a client other than this object), or 0
    // with the reason in Error().
    int WaitForPort();
    bool SendAll(const std::vector<std::uint8_t>& bytes);
    // Exactly count bytes, or an empty vector when the peer closed or went silent too long.
    std::vector<std::uint8_t> ReadExactly(std::size_t count);

    // Waits for the peer to end its script, then returns its report: one line per client frame
    // ("frame type=... header=ok|bad trailer=... sequence=... body=...") and "error ..." lines.
    std::vector<std::string> Finish(int* exitCode = nullptr);

    const std::string& Error() const { return m_error; }

private:
    std::string m_folder;
    pid_t m_child = -1;
    int m_socket = -1;
    std::string m_error;
};
