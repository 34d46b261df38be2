#pragma once
// The bus service on QtDBus: the session bus of the user (or the one DBUS_SESSION_BUS_ADDRESS
// names). Each exported tree is a virtual object at its root that takes every path below it;
// QtDBus answers Introspect, Peer and Properties from the tree's interface elements. A call is
// queued when it arrives and handed to its tree from the Qt event loop, one at a time on the game
// thread, so the layer's loops (a modal loop included) keep serving calls; its reply goes out
// when the tree's Call returns, after any signal the call emitted. When the connection to the
// bus is lost, every watched client is reported gone.

#include "platform/bus/Bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>

class QtBusService final : public QObject, public IBusService {
public:
    // The session bus; nullptr when no bus can be reached. Needs a QCoreApplication.
    static std::unique_ptr<QtBusService> ConnectSession();
    ~QtBusService() override;

    BusNameResult OwnName(const std::string& name) override;
    void ReleaseName(const std::string& name) override;
    bool Export(const std::string& rootPath, IBusObjectTree& tree) override;
    void Unexport(const std::string& rootPath) override;
    void EmitSignal(const std::string& path, const std::string& interface,
                    const std::string& member, const std::vector<BusValue>& values) override;
    void WatchClient(const std::string& uniqueName) override;

    // This connection's unique name (":1.42").
    std::string UniqueName() const;

private:
    class Node;
    struct PendingCall {
        QDBusMessage message;
        IBusObjectTree* tree;
        BusCall call;
    };

    explicit QtBusService(const QDBusConnection& connection);
    // From a node: queues the call, or answers at once when its arguments cannot be read.
    void Receive(const QDBusMessage& message, IBusObjectTree& tree);
    void DeliverNext();
    void ReportGone(const QString& uniqueName);

    QDBusConnection m_connection;
    std::map<std::string, std::unique_ptr<Node>> m_nodes;
    std::deque<PendingCall> m_queue;
    QDBusServiceWatcher m_watcher;
    // A bus that goes away takes every client along; checked once a second.
    QTimer m_connectionCheck;
};
