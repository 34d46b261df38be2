// Proxy replies from anywhere, through every handshake kind: the proxy's bytes arrive in chunks
// of a size the input picks, as a socket delivers them. Whatever they are, a failure says why
// without the credentials, and once the tunnel is open the bytes kept for the target are
// exactly the tail of what the proxy sent.
#include "FuzzCheck.h"

#include "platform/net/ProxyHandshake.h"

#include <algorithm>
#include <string>

namespace {

const std::string kUser = "fuzzuser";
const std::string kPassword = "fuzz-secret";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// Byte 0 picks the kind (low two bits) and a named or numeric target (bit 2); byte 1 the chunk
// size (1 to 16); the rest is what the proxy sends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    ProxySettings proxy;
    proxy.kind = static_cast<std::int16_t>(PROXY_SOCKS4 + (data[0] & 3));
    proxy.host = "127.0.0.1";
    proxy.port = 1080;
    proxy.user = kUser;
    proxy.password = kPassword;
    const std::string target = data[0] & 4 ? "10.1.2.3" : "server.test";
    const std::size_t chunk = data[1] % 16 + 1;
    data += 2;
    size -= 2;

    ProxyHandshake handshake(proxy, target, 4000);
    FUZZ_CHECK(!handshake.Begin().empty());
    for (std::size_t offset = 0; offset < size; offset += chunk)
        handshake.Feed(data + offset, std::min(chunk, size - offset));

    switch (handshake.GetState()) {
    case ProxyHandshake::State::Failed:
        FUZZ_CHECK(!handshake.Failure().empty());
        FUZZ_CHECK(!Contains(handshake.Failure(), kPassword) &&
                   !Contains(handshake.Failure(), kUser));
        break;
    case ProxyHandshake::State::Done: {
        const ProxyHandshake::Bytes leftover = handshake.TakeLeftover();
        FUZZ_CHECK(leftover.size() <= size);
        FUZZ_CHECK(std::equal(leftover.begin(), leftover.end(), data + size - leftover.size()));
        break;
    }
    case ProxyHandshake::State::Running:
        break;
    }
    return 0;
}
