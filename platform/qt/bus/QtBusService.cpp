/*
 * Bridges QtDBus and the bus-neutral object trees, converting values both ways with ReadArgument
 * and the ToQt overloads. A message reaches a Node, whose handleMessage passes it to Receive; that
 * decodes the arguments and queues the call, and a posted DeliverNext later runs the tree and
 * sends the reply. The map m_nodes decides which trees count as exported, so both delivery and
 * client-gone reports consult it. Export must precede any call to a tree, and the tree must
 * outlive its entry, because nodes and queued calls refer to it without owning it.
 */
#include "platform/qt/bus/QtBusService.h"
#include "platform/qt/bus/SessionBus.h"

#include "platform/base/DispatchGuard.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMetaObject>

namespace {

QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

BusBytes ToBytes(const QByteArray& bytes) {
    return BusBytes(bytes.begin(), bytes.end());
}

QByteArray ToQt(const BusBytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// One argument of a call in the types the host interface carries; false for any other type.
bool ReadArgument(const QVariant& argument, BusValue& value) {
    // QtDBus has already turned simple values and byte arrays into ordinary Qt types here, so the
    // metatype alone selects the conversion. A D-Bus int16 arrives as Short and stays 16 bits
    // wide, while an int32 becomes Int; the two are distinct alternatives of BusValue.
    switch (argument.metaType().id()) {
    case QMetaType::Short:
        value = static_cast<std::int16_t>(argument.value<short>());
        return true;
    case QMetaType::Int:
        value = static_cast<std::int32_t>(argument.toInt());
        return true;
    case QMetaType::Bool:
        value = argument.toBool();
        return true;
    case QMetaType::QByteArray:
        value = ToBytes(argument.toByteArray());
        return true;
    default:
        break;
    }
    // Arrays without a ready Qt type arrive still marshalled in a QDBusArgument, and their element
    // type shows only in the signature. It is compared before any extraction, because the stream
    // operators expect the element type to be right: "an" is an array of int16, "aay" an array of
    // byte arrays. An empty array passes too and gives an empty vector.
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return false;
    }
    const QDBusArgument array = argument.value<QDBusArgument>();
    const QString signature = array.currentSignature();
    if (signature == QLatin1String("an")) {
        std::vector<std::int16_t> numbers;
        array.beginArray();
        while (!array.atEnd()) {
            short number = 0;
            array >> number;
            numbers.push_back(number);
        }
        array.endArray();
        value = std::move(numbers);
        return true;
    }
    if (signature == QLatin1String("aay")) {
        std::vector<BusBytes> records;
        array.beginArray();
        while (!array.atEnd()) {
            QByteArray record;
            array >> record;
            records.push_back(ToBytes(record));
        }
        array.endArray();
        value = std::move(records);
        return true;
    }
    return false;
}

// The C++ type inside the QVariant determines the D-Bus signature on the wire, so each alternative
// is wrapped in its exact Qt type: short gives "n", QList<short> gives "an", QList<QByteArray>
// gives "aay". Object paths go outwards only; ReadArgument has no case for them and refuses them
// as arguments.
QVariant ToQt(const BusValue& value) {
    struct Convert {
        QVariant operator()(std::int16_t number) const {
            return QVariant::fromValue(static_cast<short>(number));
        }
        QVariant operator()(std::int32_t number) const { return QVariant::fromValue(number); }
        QVariant operator()(bool flag) const { return QVariant::fromValue(flag); }
        QVariant operator()(const BusBytes& bytes) const {
            return QVariant::fromValue(ToQt(bytes));
        }
        QVariant operator()(const std::vector<std::int16_t>& numbers) const {
            QList<short> list(numbers.begin(), numbers.end());
            return QVariant::fromValue(list);
        }
        QVariant operator()(const std::vector<BusBytes>& records) const {
            QList<QByteArray> list;
            for (const BusBytes& record : records) {
                list.push_back(ToQt(record));
            }
            return QVariant::fromValue(list);
        }
        QVariant operator()(const BusObjectPath& path) const {
            return QVariant::fromValue(QDBusObjectPath(ToQt(path.path)));
        }
    };
    return std::visit(Convert{}, value);
}

QList<QVariant> ToQt(const std::vector<BusValue>& values) {
    QList<QVariant> list;
    for (const BusValue& value : values) {
        list.push_back(ToQt(value));
    }
    return list;
}

// These interfaces are left to QtDBus: handleMessage returns false for them, and its built-in
// handling takes over, calling Node::introspect when it needs the XML.
bool IsStandardInterface(const QString& interface) {
    return interface == QLatin1String("org.freedesktop.DBus.Introspectable") ||
           interface == QLatin1String("org.freedesktop.DBus.Peer") ||
           interface == QLatin1String("org.freedesktop.DBus.Properties");
}

} // namespace

// Adapter between QtDBus's virtual object and one exported tree. It keeps references only, so
// m_nodes must drop it before either the service or the tree goes away.
class QtBusService::Node final : public QDBusVirtualObject {
public:
    Node(QtBusService& service, IBusObjectTree& tree) : m_service(service), m_tree(tree) {}

    QString introspect(const QString& path) const override {
        const std::optional<std::string> xml = m_tree.Introspect(path.toStdString());
        return xml ? ToQt(*xml) : QString();
    }

    // Returning true tells QtDBus that the message is taken, which makes this service responsible
    // for the answer, error replies included. A call with an empty interface name is not a
    // standard one and goes to the tree as well.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            IsStandardInterface(message.interface())) {
            return false;
        }
        m_service.Receive(message, m_tree);
        return true;
    }

    IBusObjectTree& Tree() const { return m_tree; }

private:
    QtBusService& m_service;
    IBusObjectTree& m_tree;
};

std::unique_ptr<QtBusService> QtBusService::ConnectSession() {
    const QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected()) {
        return nullptr;
    }
    return std::unique_ptr<QtBusService>(new QtBusService(connection));
}

QtBusService::QtBusService(const QDBusConnection& connection)
    : m_connection(connection),
      m_watcher(QString(), connection, QDBusServiceWatcher::WatchForUnregistration) {
    QObject::connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                     [this](const QString& name) { ReportGone(name); });
    // Losing the bus need not produce an unregistration signal for each name, so the timer polls
    // the connection. It stops first, which makes this a one-time report. The loop walks the list
    // returned by watchedServices, so ReportGone can remove names from the watcher meanwhile.
    QObject::connect(&m_connectionCheck, &QTimer::timeout, this, [this] {
        if (!m_connection.isConnected()) {
            m_connectionCheck.stop();
            for (const QString& name : m_watcher.watchedServices()) {
                ReportGone(name);
            }
        }
    });
    m_connectionCheck.start(1000);
}

// Paths are unregistered while the nodes still exist, so QtDBus holds no pointer to a node when
// the map is destroyed.
QtBusService::~QtBusService() {
    for (const auto& entry : m_nodes) {
        m_connection.unregisterObject(ToQt(entry.first), QDBusConnection::UnregisterTree);
    }
}

std::string QtBusService::UniqueName() const {
    return m_connection.baseService().toStdString();
}

// With DontQueueService the bus answers at once instead of putting this connection in line for a
// name held elsewhere; such a name yields Taken. Failed means that the request itself got no valid
// reply.
BusNameResult QtBusService::OwnName(const std::string& name) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_connection.interface()->registerService(ToQt(name),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        return BusNameResult::Failed;
    }
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? BusNameResult::Owned
                                                                        : BusNameResult::Taken;
}

void QtBusService::ReleaseName(const std::string& name) {
    m_connection.interface()->unregisterService(ToQt(name));
}

// One root path carries at most one tree, and a second Export for it returns false. The node
// enters the map only after QtDBus accepts it; on a refusal the unique_ptr deletes it and nothing
// is left behind.
bool QtBusService::Export(const std::string& rootPath, IBusObjectTree& tree) {
    if (m_nodes.count(rootPath) != 0) {
        return false;
    }
    auto node = std::make_unique<Node>(*this, tree);
    if (!m_connection.registerVirtualObject(ToQt(rootPath), node.get(), QDBusConnection::SubPath)) {
        return false;
    }
    m_nodes.emplace(rootPath, std::move(node));
    return true;
}

void QtBusService::Unexport(const std::string& rootPath) {
    const auto found = m_nodes.find(rootPath);
    if (found == m_nodes.end()) {
        return;
    }
    // Calls still queued for the tree are answered as for a path nobody serves.
    m_connection.unregisterObject(ToQt(rootPath), QDBusConnection::UnregisterTree);
    m_nodes.erase(found);
}

void QtBusService::EmitSignal(const std::string& path, const std::string& interface,
                              const std::string& member, const std::vector<BusValue>& values) {
    QDBusMessage signal = QDBusMessage::createSignal(ToQt(path), ToQt(interface), ToQt(member));
    signal.setArguments(ToQt(values));
    m_connection.send(signal);
}

// The watch is added before the registration check, so a client leaving between the two steps is
// still noticed. Both routes may then report the same name; ReportGone lets only the first
// through. The report is queued so that ClientGone does not run inside this call, which a tree may
// be making from its own Call.
void QtBusService::WatchClient(const std::string& uniqueName) {
    const QString name = ToQt(uniqueName);
    if (m_watcher.watchedServices().contains(name)) {
        return;
    }
    m_watcher.addWatchedService(name);
    // A client that left before the watch began is reported as well.
    if (!m_connection.interface()->isServiceRegistered(name).value()) {
        QMetaObject::invokeMethod(
            this, [this, name] { ReportGone(name); }, Qt::QueuedConnection);
    }
}

void QtBusService::ReportGone(const QString& uniqueName) {
    // Removing the name doubles as the once-only test: a second report for the same client finds
    // nothing to remove and ends here.
    if (!m_watcher.removeWatchedService(uniqueName)) {
        return;
    }
    // The tree pointers are copied before any callback, because a ClientGone that exports or
    // unexports would change m_nodes during the iteration.
    std::vector<IBusObjectTree*> trees;
    for (const auto& entry : m_nodes) {
        trees.push_back(&entry.second->Tree());
    }
    const std::string name = uniqueName.toStdString();
    for (IBusObjectTree* tree : trees) {
        CallGuarded("bus client gone", [&] { tree->ClientGone(name); });
    }
}

void QtBusService::Receive(const QDBusMessage& message, IBusObjectTree& tree) {
    BusCall call;
    call.sender = message.service().toStdString();
    call.path = message.path().toStdString();
    call.interface = message.interface().toStdString();
    call.member = message.member().toStdString();
    for (const QVariant& argument : message.arguments()) {
        BusValue value;
        // One unreadable argument rejects the whole call: with an int32 followed by a string, the
        // string fails, the InvalidArgs error goes out immediately, and nothing is queued.
        if (!ReadArgument(argument, value)) {
            m_connection.send(message.createErrorReply(
                ToQt(kBusErrorInvalidArgs),
                QStringLiteral("Call to %1 has signature '%2', which this object does not take")
                    .arg(message.member(), message.signature())));
            return;
        }
        call.arguments.push_back(std::move(value));
    }
    // Marks the reply as coming later, so QtDBus does not produce one itself when the handler
    // returns; DeliverNext sends it. Each queued call posts one DeliverNext, and the deque keeps
    // them in arrival order.
    message.setDelayedReply(true);
    m_queue.push_back({message, &tree, std::move(call)});
    QMetaObject::invokeMethod(
        this, [this] { DeliverNext(); }, Qt::QueuedConnection);
}

void QtBusService::DeliverNext() {
    if (m_queue.empty()) {
        return;
    }
    // The call leaves the queue before it runs, since a nested event loop inside it can re-enter
    // this method. If A opens a modal loop while B waits, the nested run takes B, not A again, and
    // B's reply goes out before A's.
    PendingCall pending = std::move(m_queue.front());
    m_queue.pop_front();
    // The tree may have been unexported since the call was queued. Its stored pointer is therefore
    // only compared with the exported trees, and is dereferenced only after a match.
    bool served = false;
    for (const auto& entry : m_nodes) {
        served = served || &entry.second->Tree() == pending.tree;
    }
    // The unknown-path error is the starting value; it stands when no exported tree matches, and
    // otherwise the tree's result or the general failure replaces it.
    BusReply reply =
        BusReply::Error(kBusErrorUnknownObject, "No such object path '" + pending.call.path + "'");
    if (served) {
        // The tree may run a modal loop; calls that arrive meanwhile are delivered nested.
        if (!CallGuarded("bus call", [&] { reply = pending.tree->Call(pending.call); })) {
            reply = BusReply::Error("org.freedesktop.DBus.Error.Failed", "The call failed");
        }
    }
    if (reply.IsError()) {
        m_connection.send(
            pending.message.createErrorReply(ToQt(reply.errorName), ToQt(reply.errorText)));
    } else {
        m_connection.send(pending.message.createReply(ToQt(reply.values)));
    }
}

namespace {
std::unique_ptr<QtBusService> g_sessionBus;
} // namespace

// When no bus can be reached, a null pointer is installed and false is returned, so the program
// can go on without a session bus.
bool InstallQtSessionBus() {
    g_sessionBus = QtBusService::ConnectSession();
    InstallSessionBus(g_sessionBus.get());
    return g_sessionBus != nullptr;
}

// The installed pointer is cleared before the service is destroyed, so InstallSessionBus's side
// does not keep a pointer to a deleted object.
void UninstallQtSessionBus() {
    InstallSessionBus(nullptr);
    g_sessionBus.reset();
}
