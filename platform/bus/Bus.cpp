/*
 * Builds D-Bus type signatures and call replies, and holds the one process-wide pointer through
 * which the rest of the program reaches the session bus.
 */
#include "platform/bus/Bus.h"

#include <utility>

namespace {

IBusService* g_sessionBus = nullptr;

// Each alternative of BusValue needs its exact overload: without the one for bool, a bool would be
// promoted to int and be signed "i".
struct SignatureOf {
    std::string operator()(std::int16_t) const { return "n"; }
    std::string operator()(std::int32_t) const { return "i"; }
    std::string operator()(bool) const { return "b"; }
    std::string operator()(const BusBytes&) const { return "ay"; }
    std::string operator()(const std::vector<std::int16_t>&) const { return "an"; }
    std::string operator()(const std::vector<BusBytes>&) const { return "aay"; }
    std::string operator()(const BusObjectPath&) const { return "o"; }
};

} // namespace

std::string BusSignature(const BusValue& value) {
    return std::visit(SignatureOf{}, value);
}

// Signatures are joined without a separator: an int16 followed by BusBytes gives "nay", and an
// empty list gives an empty string.
std::string BusSignature(const std::vector<BusValue>& values) {
    std::string signature;
    for (const BusValue& value : values) {
        signature += BusSignature(value);
    }
    return signature;
}

BusReply BusReply::Success(std::vector<BusValue> values) {
    BusReply reply;
    reply.values = std::move(values);
    return reply;
}

// The name must not be empty, because IsError tells failure from success by it alone.
BusReply BusReply::Error(std::string name, std::string text) {
    BusReply reply;
    reply.errorName = std::move(name);
    reply.errorText = std::move(text);
    return reply;
}

IBusService* GetSessionBus() {
    return g_sessionBus;
}

void InstallSessionBus(IBusService* bus) {
    g_sessionBus = bus;
}
