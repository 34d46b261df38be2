/*
 * Plays the session bus inside one process, with sets and a map in place of a daemon. Export fills
 * the map of roots, and Call and Introspect look up the tree for a path there and run it directly
 * on the caller's stack. Signals and replies are appended to one shared log, which keeps their
 * relative order. Disconnect reaches the trees only for connections that WatchClient recorded
 * earlier.
 */
#include "platform/bus/HeadlessBus.h"

#include <utility>

BusNameResult HeadlessBus::OwnName(const std::string& name) {
    if (m_elsewhere.count(name) != 0) {
        return BusNameResult::Taken;
    }
    // Asking again for a name already owned changes nothing and still answers Owned.
    m_owned.insert(name);
    return BusNameResult::Owned;
}

void HeadlessBus::ReleaseName(const std::string& name) {
    m_owned.erase(name);
}

bool HeadlessBus::Export(const std::string& rootPath, IBusObjectTree& tree) {
    // emplace leaves an existing entry alone, so a second export of the same root returns false
    // and the first tree keeps serving it.
    return m_trees.emplace(rootPath, &tree).second;
}

void HeadlessBus::Unexport(const std::string& rootPath) {
    m_trees.erase(rootPath);
}

void HeadlessBus::EmitSignal(const std::string& path, const std::string& interface,
                             const std::string& member, const std::vector<BusValue>& values) {
    m_log.push_back({Outgoing::Kind::Signal, path, interface, member, values, {}});
}

void HeadlessBus::WatchClient(const std::string& uniqueName) {
    m_watched.insert(uniqueName);
}

IBusObjectTree* HeadlessBus::TreeFor(const std::string& path) const {
    // The longest served root that is the path itself or one of its ancestors.
    IBusObjectTree* found = nullptr;
    std::size_t foundLength = 0;
    for (const auto& [root, tree] : m_trees) {
        // The slash test keeps a root from covering a sibling that merely starts alike: "/a/b"
        // covers "/a/b/c" but not "/a/bc".
        const bool covers =
            path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                             path[root.size()] == '/');
        if (covers && root.size() >= foundLength) {
            found = tree;
            foundLength = root.size();
        }
    }
    return found;
}

BusReply HeadlessBus::Call(const std::string& sender, const std::string& path,
                           const std::string& interface, const std::string& member,
                           std::vector<BusValue> arguments) {
    BusReply reply;
    if (IBusObjectTree* tree = TreeFor(path)) {
        reply = tree->Call(BusCall{sender, path, interface, member, std::move(arguments)});
    } else {
        reply = BusReply::Error(kBusErrorUnknownObject, "No such object path '" + path + "'");
    }
    // Logged only once the tree has returned, so the reply to a call nested inside this one comes
    // before it in the log.
    m_log.push_back(
        {Outgoing::Kind::Reply, path, interface, member, reply.values, reply.errorName});
    return reply;
}

std::optional<std::string> HeadlessBus::Introspect(const std::string& path) const {
    if (IBusObjectTree* tree = TreeFor(path)) {
        return tree->Introspect(path);
    }
    return std::nullopt;
}

void HeadlessBus::Disconnect(const std::string& uniqueName) {
    // Erasing makes the watch one-shot: a second Disconnect of the same name is silent unless it
    // was watched again.
    if (m_watched.erase(uniqueName) == 0) {
        return;
    }
    // A tree may unexport itself while it hears the news.
    std::vector<IBusObjectTree*> trees;
    for (const auto& entry : m_trees) {
        trees.push_back(entry.second);
    }
    for (IBusObjectTree* tree : trees) {
        tree->ClientGone(uniqueName);
    }
}
