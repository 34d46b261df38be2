#pragma once
// The host object on the bus: the factory object at /Kestrin/StartGame (CreateInstance,
// LockServer) and one object per created CStartGame at /Kestrin/StartGame/N (N from 1, never
// reused in the process), with the 27 methods of Kestrin.IStartGame and Kestrin.IUnknown's
// Release. References and server locks are counted per calling connection; a connection that
// leaves the bus gives back everything it held. An object without references is destroyed and
// its path disappears; one whose call is still running (Join_Team's dialog) is destroyed when
// that call returns.
//
// Arguments are checked here before any method runs: a wrong signature, a text record longer
// than its buffer or a PERSON of any length but 284 is answered with InvalidArgs and changes
// nothing.

#include "app/StartGame.h"
#include "platform/bus/Bus.h"

#include <map>
#include <memory>
#include <string>

inline constexpr char kStartGameBusName[] = "Kestrin.StartGame";
inline constexpr char kStartGameFactoryPath[] = "/Kestrin/StartGame";
inline constexpr char kClassFactoryInterface[] = "Kestrin.ClassFactory";
inline constexpr char kUnknownInterface[] = "Kestrin.IUnknown";
inline constexpr char kStartGameInterface[] = "Kestrin.IStartGame";
inline constexpr char kStartGameEventsInterface[] = "Kestrin._IStartGameEvents";

// The introspection of Kestrin.IStartGame and Kestrin._IStartGameEvents: the <interface>
// elements served on every object and installed as the interface file.
const std::string& StartGameInterfaceXml();
// The same wrapped as a whole document (<node>), as the interface file holds it.
std::string StartGameInterfaceDocument();

class StartGameServer final : public IBusObjectTree {
public:
    explicit StartGameServer(IBusService& bus);
    ~StartGameServer() override;
    StartGameServer(const StartGameServer&) = delete;
    StartGameServer& operator=(const StartGameServer&) = delete;

    // Exports the tree at /Kestrin/StartGame; false when the path is taken.
    bool Start();

    std::optional<std::string> Introspect(const std::string& path) const override;
    BusReply Call(const BusCall& call) override;
    void ClientGone(const std::string& uniqueName) override;

    // Live objects (for inspection).
    std::size_t InstanceCount() const { return m_instances.size(); }

private:
    struct Instance;
    class EventSink;

    BusReply CallFactory(const BusCall& call);
    BusReply CallInstance(const BusCall& call, const std::shared_ptr<Instance>& instance);
    void DropReference(std::map<std::string, std::shared_ptr<Instance>>::iterator found,
                       const std::string& client);

    IBusService& m_bus;
    bool m_exported = false;
    std::uint32_t m_lastNumber = 0;
    std::map<std::string, std::shared_ptr<Instance>> m_instances; // by path
    std::map<std::string, int> m_serverLocks;                     // by client
};
