#pragma once
// The session bus, as the host interface uses it: the process owns a well-known name, exports
// trees of objects, answers or fails each call, emits signals and hears when a client connection
// leaves the bus. The Qt backend (platform/qt/bus) serves a real D-Bus session bus; the headless
// bus (HeadlessBus.h) serves tests in the same process. Everything runs on the game thread: a
// call reaches its tree from the layer's loops (a modal loop included), never inside another
// call's own code, and its reply goes out when the tree's Call returns.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using BusBytes = std::vector<std::uint8_t>;

struct BusObjectPath {
    std::string path;
    bool operator==(const BusObjectPath&) const = default;
};

// The argument and reply types the host interface carries: n, i, b, ay, an, aay, o.
using BusValue = std::variant<std::int16_t, std::int32_t, bool, BusBytes, std::vector<std::int16_t>,
                              std::vector<BusBytes>, BusObjectPath>;

// The D-Bus type signature of one value ("n", "ay", ...) and of a list of values.
std::string BusSignature(const BusValue& value);
std::string BusSignature(const std::vector<BusValue>& values);

// Error names the services answer with.
inline constexpr char kBusErrorInvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr char kBusErrorUnknownObject[] = "org.freedesktop.DBus.Error.UnknownObject";
inline constexpr char kBusErrorUnknownInterface[] = "org.freedesktop.DBus.Error.UnknownInterface";
inline constexpr char kBusErrorUnknownMethod[] = "org.freedesktop.DBus.Error.UnknownMethod";
inline constexpr char kBusErrorAccessDenied[] = "org.freedesktop.DBus.Error.AccessDenied";

struct BusCall {
    std::string sender; // the caller's unique connection name
    std::string path;
    std::string interface;
    std::string member;
    std::vector<BusValue> arguments;
};

struct BusReply {
    std::string errorName; // empty for a success
    std::string errorText;
    std::vector<BusValue> values;

    bool IsError() const { return !errorName.empty(); }
    static BusReply Success(std::vector<BusValue> values = {});
    static BusReply Error(std::string name, std::string text);
};

// What a process serves at one path and every path below it.
class IBusObjectTree {
public:
    virtual ~IBusObjectTree() = default;
    // The <interface> elements of the object at `path` (the standard interfaces are the
    // backend's); nothing when no object lives there.
    virtual std::optional<std::string> Introspect(const std::string& path) const = 0;
    // Answers one call. It may run a modal loop; the calls that arrive meanwhile are delivered
    // to the tree, nested, in their order of arrival.
    virtual BusReply Call(const BusCall& call) = 0;
    // A connection reported through IBusService::WatchClient has left the bus.
    virtual void ClientGone(const std::string& uniqueName) = 0;
};

enum class BusNameResult { Owned, Taken, Failed };

class IBusService {
public:
    virtual ~IBusService() = default;
    // Asks for the name without queueing behind another owner.
    virtual BusNameResult OwnName(const std::string& name) = 0;
    virtual void ReleaseName(const std::string& name) = 0;
    // Serves `tree` at `rootPath` and below until Unexport; the tree is not owned. False when the
    // path is served already.
    virtual bool Export(const std::string& rootPath, IBusObjectTree& tree) = 0;
    virtual void Unexport(const std::string& rootPath) = 0;
    virtual void EmitSignal(const std::string& path, const std::string& interface,
                            const std::string& member, const std::vector<BusValue>& values) = 0;
    // Makes the exported trees hear (ClientGone) when this connection leaves the bus; watching
    // a connection twice reports it once. A connection already gone is reported at once or soon.
    virtual void WatchClient(const std::string& uniqueName) = 0;
};

// The session bus the program is connected to; nullptr when there is none. Not owned: the
// installer keeps it alive while it is installed.
IBusService* GetSessionBus();
void InstallSessionBus(IBusService* bus);
