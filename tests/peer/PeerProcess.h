#pragma once
// Runs the Python test peer as a child process, either for one scripted session
// (junqi_peer.py) or as the game server of one table (peer_server.py), and talks to it over
// loopback TCP sockets (plain POSIX sockets: the tests of the protocol layer need no socket
// control). Every wait is bounded, so a silent peer fails the test instead of hanging it.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// The table the peer serves in its server mode.
struct PeerTable {
    std::string json; // the table file: seats, first mover, people (see peer_server.py)
    double keepAliveSeconds = 20;
    double timeoutSeconds = 60; // the peer's own watchdog of the whole run
    std::vector<std::string> overrides;
};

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

    // Server mode: the peer serves the table on an ephemeral port (WaitForPort) until it ends,
    // through a client's leave, the "end" or "quit" command or its watchdog; Finish then gives
    // its report, one "frame ..." line per client frame with its verdicts, then "error ..."
    // lines.
    explicit PeerProcess(const PeerTable& table);
    // One command on the peer's control socket ("drop 1", "end 3", ...); the peer's answer,
    // "ok" or "error ...", comes once the command has been carried out. Empty when the peer did
    // not answer within the time limit.
    std::string Command(const std::string& line);
    // The first line of the peer's event log that starts with start and contains contains,
    // waited for within the time limit; empty (the reason in Error()) when none came.
    std::string WaitForEvent(const std::string& start, const std::string& contains = {});
    std::vector<std::string> Events() const;

private:
    void Spawn(std::vector<std::string> arguments);

    std::string m_folder;
    pid_t m_child = -1;
    int m_socket = -1;
    std::string m_error;
};

// One more client connection to the peer's port, with the same bounded reads.
class PeerConnection {
public:
    explicit PeerConnection(int port);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    bool IsOpen() const { return m_socket >= 0; }
    bool SendAll(const std::vector<std::uint8_t>& bytes);
    // Exactly count bytes, or an empty vector when the peer closed or went silent too long.
    std::vector<std::uint8_t> ReadExactly(std::size_t count);

private:
    int m_socket = -1;
};
