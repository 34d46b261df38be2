/*
 * Holds two process-wide settings, the factory behind every new control and the connect time
 * limit, where a limit of 0 or less is stored as 1 ms.
 */
#include "platform/net/SocketControl.h"

namespace {
SocketControlFactory g_factory;
std::int32_t g_connectTimeoutMs = 15000;
} // namespace

void SetSocketControlFactory(SocketControlFactory factory) {
    g_factory = std::move(factory);
}

std::unique_ptr<ISocketControl> CreateSocketControl(ISocketControlEvents& events) {
    return g_factory ? g_factory(events) : nullptr;
}

void SetSocketConnectTimeout(std::int32_t milliseconds) {
    g_connectTimeoutMs = milliseconds > 0 ? milliseconds : 1;
}

std::int32_t GetSocketConnectTimeout() {
    return g_connectTimeoutMs;
}
