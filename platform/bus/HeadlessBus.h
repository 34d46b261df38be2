#pragma once
// The bus of the tests: no daemon, no other process. A test plays the clients: it calls into
// the exported trees as a named connection, lets a connection leave, and reads back the names
// owned and the signals and replies in the order they went out.

#include "platform/bus/Bus.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class HeadlessBus final : public IBusService {
public:
    // What went out, in order: a signal, or the reply (or error) to a call.
    struct Outgoing {
        enum class Kind { Signal, Reply } kind;
        std::string path;
        std::string interface;
        std::string member; // the signal's name, or the member the reply answers
        std::vector<BusValue> values;
        std::string errorName;
    };

    BusNameResult OwnName(const std::string& name) override;
    void ReleaseName(const std::string& name) override;
    bool Export(const std::string& rootPath, IBusObjectTree& tree) override;
    void Unexport(const std::string& rootPath) override;
    void EmitSignal(const std::string& path, const std::string& interface,
                    const std::string& member, const std::vector<BusValue>& values) override;
    void WatchClient(const std::string& uniqueName) override;

    // A call from `sender`, answered by the tree that serves the path (UnknownObject when none
    // does); the reply is logged after the signals the call emitted.
    BusReply Call(const std::string& sender, const std::string& path, const std::string& interface,
                  const std::string& member, std::vector<BusValue> arguments = {});
    // The introspection of a served path; nothing for a path no tree serves or knows.
    std::optional<std::string> Introspect(const std::string& path) const;
    // The connection leaves the bus: trees hear it when it was watched.
    void Disconnect(const std::string& uniqueName);
    // Another process holds the name: OwnName answers Taken.
    void SetOwnedElsewhere(const std::string& name) { m_elsewhere.insert(name); }

    bool Owns(const std::string& name) const { return m_owned.count(name) != 0; }
    const std::vector<Outgoing>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    bool IsExported(const std::string& rootPath) const { return m_trees.count(rootPath) != 0; }

private:
    IBusObjectTree* TreeFor(const std::string& path) const;

    std::set<std::string> m_owned;
    std::set<std::string> m_elsewhere;
    std::map<std::string, IBusObjectTree*> m_trees;
    std::set<std::string> m_watched;
    std::vector<Outgoing> m_log;
};
