/*
 * Runs the client side of a SOCKS4, SOCKS5 or HTTP CONNECT handshake without touching a socket:
 * Begin and Feed return the bytes to send, and the caller passes in whatever arrives. Begin must
 * come first, since it sets the step that tells Feed which reply to expect. Replies may come in
 * pieces; they gather in m_input, and each step consumes only its own bytes. Whatever follows the
 * last reply belongs to the target and waits for TakeLeftover.
 */
#include "platform/net/ProxyHandshake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxHttpReply = 16 * 1024;
constexpr std::size_t kMaxSocks5HostName = 255;

// Three bytes become four digits of six bits each. A remainder of one or two bytes is filled with
// zero bits and padded with '=', so "ab" gives "YWI=".
std::string Base64(const std::string& text) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for texts shorter than two
    // bytes.
    for (; i + 2 < text.size(); i += 3) {
        const unsigned value = (static_cast<unsigned char>(text[i]) << 16) |
                               (static_cast<unsigned char>(text[i + 1]) << 8) |
                               static_cast<unsigned char>(text[i + 2]);
        out += digits[(value >> 18) & 63];
        out += digits[(value >> 12) & 63];
        out += digits[(value >> 6) & 63];
        out += digits[value & 63];
    }
    if (i + 1 == text.size()) {
        const unsigned value = static_cast<unsigned char>(text[i]) << 16;
        out += digits[(value >> 18) & 63];
        out += digits[(value >> 12) & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        const unsigned value = (static_cast<unsigned char>(text[i]) << 16) |
                               (static_cast<unsigned char>(text[i + 1]) << 8);
        out += digits[(value >> 18) & 63];
        out += digits[(value >> 12) & 63];
        out += digits[(value >> 6) & 63];
        out += '=';
    }
    return out;
}

} // namespace

ProxyHandshake::ProxyHandshake(const ProxySettings& proxy, const std::string& targetHost,
                               std::uint16_t targetPort)
    : m_proxy(proxy), m_targetHost(targetHost), m_targetPort(targetPort) {}

bool ProxyHandshake::IsIpv4(const std::string& host, std::uint8_t address[4]) {
    unsigned parts[4];
    char tail;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3],
                    &tail) != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (parts[i] > 255)
            return false;
        address[i] = static_cast<std::uint8_t>(parts[i]);
    }
    return true;
}

// Returns no bytes, so a step can end with "return Fail(...)" and send nothing more.
ProxyHandshake::Bytes ProxyHandshake::Fail(const std::string& why) {
    m_state = State::Failed;
    m_failure = why;
    return {};
}

// Meant for after the handshake is done; earlier, m_input may hold part of a proxy reply that Feed
// still needs. The swap empties m_input, so a second call returns only what came in since.
ProxyHandshake::Bytes ProxyHandshake::TakeLeftover() {
    Bytes leftover;
    leftover.swap(m_input);
    return leftover;
}

ProxyHandshake::Bytes ProxyHandshake::Begin() {
    // Ports travel high byte first: 443 is 0x01BB and goes out as 1, 187.
    const std::uint8_t portHigh = static_cast<std::uint8_t>(m_targetPort >> 8);
    const std::uint8_t portLow = static_cast<std::uint8_t>(m_targetPort & 0xFF);
    switch (m_proxy.kind) {
    case PROXY_SOCKS4: {
        std::uint8_t address[4];
        const bool numeric = IsIpv4(m_targetHost, address);
        if (!numeric) { // SOCKS4a: an address of 0.0.0.x and the name after the user id
            address[0] = address[1] = address[2] = 0;
            address[3] = 1;
        }
        Bytes request{4, 1, portHigh, portLow, address[0], address[1], address[2], address[3]};
        request.push_back(0); // empty user id
        if (!numeric) {
            request.insert(request.end(), m_targetHost.begin(), m_targetHost.end());
            request.push_back(0);
        }
        m_step = Step::Socks4Reply;
        return request;
    }
    case PROXY_SOCKS5:
    case PROXY_SOCKS5_PASSWORD: {
        // A SOCKS5 request gives a target name's length in one byte: a longer name cannot be
        // asked for, and a cut one would reach some other host. Refused before anything is sent.
        std::uint8_t address[4];
        if (!IsIpv4(m_targetHost, address) && m_targetHost.size() > kMaxSocks5HostName)
            return Fail("SOCKS5 target name longer than 255 bytes");
        m_step = Step::Socks5Method;
        // Version 5, one method offered, then the method: 0 for no authentication, 2 for user name
        // and password. Offering just one lets Feed refuse any other choice.
        return {5, 1, static_cast<std::uint8_t>(m_proxy.kind == PROXY_SOCKS5 ? 0 : 2)};
    }
    case PROXY_HTTP_CONNECT: {
        const std::string target = m_targetHost + ":" + std::to_string(m_targetPort);
        std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
        // The header is left out only when both user and password are empty; a user alone is still
        // sent, as "user:".
        if (!m_proxy.user.empty() || !m_proxy.password.empty())
            request += "Proxy-Authorization: Basic " +
                       Base64(m_proxy.user + ":" + m_proxy.password) + "\r\n";
        request += "\r\n";
        m_step = Step::HttpReply;
        return Bytes(request.begin(), request.end());
    }
    default:
        return Fail("no proxy");
    }
}

// Asks the proxy to connect, once a method is agreed and any login accepted. The length byte of a
// name cannot overflow, because Begin has already refused names above 255 bytes.
ProxyHandshake::Bytes ProxyHandshake::Socks5Request() const {
    Bytes request{5, 1, 0};
    std::uint8_t address[4];
    if (IsIpv4(m_targetHost, address)) {
        request.push_back(1);
        request.insert(request.end(), address, address + 4);
    } else {
        request.push_back(3);
        request.push_back(static_cast<std::uint8_t>(m_targetHost.size()));
        request.insert(request.end(), m_targetHost.begin(), m_targetHost.end());
    }
    request.push_back(static_cast<std::uint8_t>(m_targetPort >> 8));
    request.push_back(static_cast<std::uint8_t>(m_targetPort & 0xFF));
    return request;
}

// Handles at most one step per call and returns the next message to send. An empty result can mean
// that more input is needed, that the handshake is done or that it failed, so the caller has to
// look at the state as well.
ProxyHandshake::Bytes ProxyHandshake::Feed(const std::uint8_t* data, std::size_t size) {
    if (m_state == State::Failed)
        return {};
    m_input.insert(m_input.end(), data, data + size);
    if (m_state == State::Done)
        return {}; // the target's stream, kept for TakeLeftover
    auto consume = [this](std::size_t count) {
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(count));
    };

    switch (m_step) {
    case Step::Start:
        return Fail("data before the handshake began");
    case Step::Socks4Reply:
        // The reply has a fixed 8 bytes; nothing is consumed until all are there, so a short read
        // just waits for the next call.
        if (m_input.size() < 8)
            return {};
        if (m_input[0] != 0 || m_input[1] != 0x5A)
            return Fail("SOCKS4 request refused");
        consume(8);
        m_state = State::Done;
        return {};
    case Step::Socks5Method: {
        if (m_input.size() < 2)
            return {};
        // Copied out first, because consume shifts the rest of the input to the front.
        const std::uint8_t version = m_input[0], method = m_input[1];
        consume(2);
        if (version != 5)
            return Fail("not a SOCKS5 proxy");
        if (method == 0 && m_proxy.kind == PROXY_SOCKS5) {
            m_step = Step::Socks5Reply;
            return Socks5Request();
        }
        if (method == 2 && m_proxy.kind == PROXY_SOCKS5_PASSWORD) {
            // Each length is sent in one byte, so 256 would go out as 0 and misplace everything
            // after it.
            if (m_proxy.user.size() > 255 || m_proxy.password.size() > 255)
                return Fail("SOCKS5 credentials too long");
            Bytes login{1, static_cast<std::uint8_t>(m_proxy.user.size())};
            login.insert(login.end(), m_proxy.user.begin(), m_proxy.user.end());
            login.push_back(static_cast<std::uint8_t>(m_proxy.password.size()));
            login.insert(login.end(), m_proxy.password.begin(), m_proxy.password.end());
            m_step = Step::Socks5Auth;
            return login;
        }
        return Fail("SOCKS5 proxy accepts no offered method");
    }
    case Step::Socks5Auth:
        if (m_input.size() < 2)
            return {};
        if (m_input[1] != 0)
            return Fail("SOCKS5 authentication refused");
        consume(2);
        m_step = Step::Socks5Reply;
        return Socks5Request();
    case Step::Socks5Reply: {
        // Five bytes, not four, because for a name the fifth holds its length, which is needed to
        // size the whole reply.
        if (m_input.size() < 5)
            return {};
        if (m_input[0] != 5 || m_input[1] != 0)
            return Fail("SOCKS5 connect refused");
        std::size_t length = 0;
        switch (m_input[3]) {
        case 1:
            length = 4 + 4 + 2;
            break;
        case 3:
            // Header, length byte, name and port: an 11-byte name makes 4 + 1 + 11 + 2 = 18 bytes.
            // The bound address itself is not used, but it must be consumed whole or its tail
            // would pass as the target's data.
            length = 4 + 1 + m_input[4] + 2;
            break;
        case 4:
            length = 4 + 16 + 2;
            break;
        default:
            return Fail("SOCKS5 reply with an unknown address type");
        }
        if (m_input.size() < length)
            return {};
        consume(length);
        m_state = State::Done;
        return {};
    }
    case Step::HttpReply: {
        static const char end[] = "\r\n\r\n";
        // Searches all the input gathered so far, so a blank line split between two reads is still
        // found.
        const auto found = std::search(m_input.begin(), m_input.end(), end, end + 4);
        if (found == m_input.end()) {
            if (m_input.size() > kMaxHttpReply)
                return Fail("HTTP proxy reply too long");
            return {};
        }
        const std::string head(m_input.begin(), found);
        int status = 0;
        // The starred fields are matched but not counted, so success is 1. A head that does not
        // parse leaves status at 0, which the failure text then shows.
        if (std::sscanf(head.c_str(), "HTTP/%*d.%*d %d", &status) != 1 || status != 200)
            return Fail("HTTP proxy answered " + std::to_string(status));
        // The 4 is the blank line's own length; bytes after it are already the target's and stay
        // in m_input.
        consume(static_cast<std::size_t>(found - m_input.begin()) + 4);
        m_state = State::Done;
        return {};
    }
    }
    return {};
}
