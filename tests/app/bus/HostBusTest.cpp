// The host object on a real session bus: the bus of dbus-run-session, started by
// host_bus_test.sh after the server has registered itself into a temporary data folder. This
// process plays the hall with QtDBus (one long-lived connection, as a hall has) and runs gdbus
// for the introspection and the signal monitor. The tests run in order in one bus session.

#include "../HostTestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// The daemon starts the server when a call goes to this name and nobody owns it, so a plain Call
// is enough to launch it.
const QString kName = QStringLiteral("Kestrin.StartGame");
const QString kFactory = QStringLiteral("/Kestrin/StartGame");
// The idle time is 5 s; the rest is room for a busy machine.
constexpr qint64 kEndLimitMs = 15000;

// Blocks until a reply, an error or the timeout. A failure comes back as an error message and not
// as a test failure, so callers check type() or errorName() themselves.
QDBusMessage Call(const QDBusConnection& connection, const QString& path, const QString& interface,
                  const QString& member, const QList<QVariant>& arguments = {},
                  int timeoutMs = 25000) {
    QDBusMessage message = QDBusMessage::createMethodCall(kName, path, interface, member);
    message.setArguments(arguments);
    return connection.call(message, QDBus::Block, timeoutMs);
}

// A failed call is recorded but does not stop the test: value(0) of an empty argument list is an
// invalid QVariant, which gives an empty path.
QString CreateInstance(const QDBusConnection& connection) {
    const QDBusMessage reply = Call(connection, kFactory, "Kestrin.ClassFactory", "CreateInstance");
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

// Copies the bytes, so the result may outlive a temporary argument; QtDBus sends a QByteArray as a
// D-Bus byte array.
QByteArray Bytes(const BusBytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// The question goes to the bus daemon, so it neither activates the server nor reaches it. The
// result is -1 while nobody owns the name.
qint64 ServerPid() {
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(kName);
    return pid.isValid() ? pid.value() : -1;
}

// Signal 0 delivers nothing and only tests that the process exists; a zombie counts as alive until
// its parent reaps it. The pid must be positive, because kill reads 0 and negative values as
// groups of processes.
bool Alive(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// Waits, bounded, until the process has ended; the milliseconds it took, -1 when it did not.
qint64 WaitForEnd(qint64 pid, qint64 limitMs) {
    QElapsedTimer clock;
    clock.start();
    // The bus daemon starts the server, so it is no child of this process to wait on and its pid
    // is polled instead. A process already gone gives about 0, which is why callers compare with
    // -1.
    while (clock.elapsed() < limitMs) {
        if (!Alive(pid)) {
            return clock.elapsed();
        }
        QThread::msleep(50);
    }
    return -1;
}

// Fits only gdbus commands that end by themselves, since it waits for the exit before reading; the
// endless monitor gets its own QProcess.
QString Gdbus(const QStringList& arguments) {
    QProcess gdbus;
    gdbus.start("gdbus", arguments);
    EXPECT_TRUE(gdbus.waitForFinished(20000));
    EXPECT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().toStdString();
    return QString::fromUtf8(gdbus.readAllStandardOutput());
}

class HostBusTest : public ::testing::Test {
protected:
    // QCoreApplication keeps references to argc and argv, so all of them are static. This runs
    // before the first fixture is built, so the application exists before m_hall is opened.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "host_bus_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
    // Each test gets a new fixture, yet sessionBus() returns the one shared connection of the
    // process, so the server sees the same caller in every test that uses it.
    QDBusConnection m_hall = QDBusConnection::sessionBus();
};

TEST_F(HostBusTest, TheWrittenFileActivatesAServerWhoseMethodsComeInDispatchOrder) {
    ASSERT_TRUE(m_hall.isConnected());
    // With no owner beforehand, the CreateInstance below must be what starts the server.
    EXPECT_FALSE(m_hall.interface()->isServiceRegistered(kName).value());
    const QString path = CreateInstance(m_hall);
    EXPECT_EQ(path, "/Kestrin/StartGame/1");
    const qint64 pid = ServerPid();
    ASSERT_GT(pid, 0);

    const QString xml =
        Gdbus({"introspect", "--session", "--dest", kName, "--object-path", path, "--xml"});
    // Cut down to this one interface, up to its closing tag, so that methods of the object's other
    // interfaces do not enter the list.
    const QString startGame = xml.mid(xml.indexOf("<interface name=\"Kestrin.IStartGame\">"));
    QStringList methods;
    const QRegularExpression method("<method name=\"([A-Za-z_0-9]+)\"");
    for (auto it = method.globalMatch(startGame.left(startGame.indexOf("</interface>")));
         it.hasNext();) {
        methods << it.next().captured(1);
    }
    const QStringList expected = {"ShowWindow",
                                  "AddPerson",
                                  "SetMe",
                                  "SetSeatNum",
                                  "SetGameSockIp",
                                  "SetChatSockIp",
                                  "AddRoomInfo",
                                  "SetWatchStyle",
                                  "SetFontFactor",
                                  "SetSubType",
                                  "SetAdvUrl",
                                  "SetProxyStyle",
                                  "SetProxy",
                                  "SetListHead",
                                  "SetComInfo",
                                  "SetReviewFileName",
                                  "SetDoubleStyle",
                                  "SetDllFileName",
                                  "SetCurrentDirectory",
                                  "Join_Team",
                                  "SetAdvMessage",
                                  "SetLevel",
                                  "AddLevelInfo",
                                  "AddRoomInfo1",
                                  "SetMyID",
                                  "ShowInstantMessage",
                                  "SetPageUrl"};
    // The list comparison is sensitive to order, so a moved method fails just as a missing or
    // added one does.
    EXPECT_EQ(methods, expected);
    EXPECT_TRUE(xml.contains("<signal name=\"AgreeOrNot\">"));

    // A record the bus cannot carry whole is refused; the server goes on.
    const QDBusMessage refused = Call(m_hall, path, "Kestrin.IStartGame", "AddPerson",
                                      {QVariant::fromValue(QByteArray(283, 0))});
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    const QDBusMessage wrongType =
        Call(m_hall, path, "Kestrin.IStartGame", "SetSeatNum", {QVariant::fromValue(QString("x"))});
    EXPECT_EQ(wrongType.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");

    // Released: the server ends after its idle time, not at once.
    EXPECT_EQ(Call(m_hall, path, "Kestrin.IUnknown", "Release").type(), QDBusMessage::ReplyMessage);
    // One second lies well inside the 5 s idle time, so a server that ended directly on Release
    // would be caught here.
    QThread::msleep(1000);
    EXPECT_TRUE(Alive(pid));
    EXPECT_NE(WaitForEnd(pid, kEndLimitMs), -1);

    // A later call on the old path starts a fresh server, which knows no such object.
    const QDBusMessage late = Call(m_hall, path, "Kestrin.IUnknown", "Release");
    // UnknownObject, and not ServiceUnknown, shows that a server was started and answered the call
    // itself.
    EXPECT_EQ(late.errorName(), "org.freedesktop.DBus.Error.UnknownObject");
    const qint64 fresh = ServerPid();
    EXPECT_NE(fresh, pid);
    EXPECT_NE(WaitForEnd(fresh, kEndLimitMs), -1); // asked for nothing, it ends by itself
}

TEST_F(HostBusTest, AnAcceptedInvitationIsSeenByTheMonitor) {
    const QString path = CreateInstance(m_hall);
    QProcess monitor;
    monitor.start("gdbus", {"monitor", "--session", "--dest", kName});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    QString output;
    QElapsedTimer clock;
    clock.start();
    // A signal is not kept for late listeners, so the invitation must wait until gdbus reports the
    // name's owner. Output may arrive in pieces and is therefore collected across reads.
    while (!output.contains("is owned by") && clock.elapsed() < 10000) {
        monitor.waitForReadyRead(200);
        output += QString::fromUtf8(monitor.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains("is owned by")) << output.toStdString();

    PersonFields me;
    // 0x30007 is 3 * 65536 + 7; the signal checked below carries 7, the low 16 bits.
    me.id = 0x30007;
    me.username = "me";
    const QString iface = "Kestrin.IStartGame";
    EXPECT_EQ(Call(m_hall, path, iface, "AddPerson", {Bytes(PersonBytes(me))}).type(),
              QDBusMessage::ReplyMessage);
    Call(m_hall, path, iface, "SetMe", {Bytes(TextBytes("me"))});

    // The invitation waits for its dialog; the dialog accepts when the seat count becomes 99,
    // which only a call served by the dialog's own loop can do.
    QDBusMessage invitation = QDBusMessage::createMethodCall(kName, path, iface, "Join_Team");
    invitation.setArguments({Bytes(TextBytes("inviter")), QVariant::fromValue(qint32(-77))});
    // Sent without blocking, because a blocking call would keep this thread from sending the
    // SetSeatNum that answers the dialog. One connection keeps its messages in order, so Join_Team
    // arrives first. The 30 s timeout exceeds the dialog's 21 s countdown, so even a refusal would
    // come back as a reply.
    QDBusPendingCall pending = m_hall.asyncCall(invitation, 30000);
    EXPECT_EQ(Call(m_hall, path, iface, "SetSeatNum", {QVariant::fromValue(short(99))}).type(),
              QDBusMessage::ReplyMessage);
    pending.waitForFinished();
    EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();

    clock.restart();
    while (!output.contains("AgreeOrNot") && clock.elapsed() < 10000) {
        monitor.waitForReadyRead(200);
        output += QString::fromUtf8(monitor.readAllStandardOutput());
    }
    monitor.kill();
    monitor.waitForFinished();
    // The last two values are the acceptance, 1, and the -77 given to Join_Team. gdbus prints a
    // type before an int16 but none before an int32, its default integer type.
    EXPECT_TRUE(output.contains(path + ": Kestrin._IStartGameEvents.AgreeOrNot (int16 7, int16 1, "
                                       "-77)"))
        << output.toStdString();
    Call(m_hall, path, "Kestrin.IUnknown", "Release");
    // The pid is asked for directly after Release, while the idle time still keeps the server on
    // the bus. Waiting for its end lets the next test start with a fresh one.
    EXPECT_NE(WaitForEnd(ServerPid(), kEndLimitMs), -1);
}

TEST_F(HostBusTest, AHallThatDiesTakesItsObjectsAlong) {
    const QString name = "second hall";
    {
        // A named connection is a separate bus client, so it can go away while m_hall stays
        // connected. The inner block drops this handle first, because Qt closes the connection
        // only when no QDBusConnection object refers to it any more.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        ASSERT_TRUE(other.isConnected());
        CreateInstance(other);
    }
    const qint64 pid = ServerPid();
    ASSERT_GT(pid, 0);
    // No Release was sent, so the server can only end by noticing that the client has left the
    // bus.
    QDBusConnection::disconnectFromBus(name);
    EXPECT_NE(WaitForEnd(pid, kEndLimitMs), -1);
}

// Has to run last, since it removes the activation the other tests rely on. It also needs the
// earlier server to have ended: a running owner of the name would still answer CreateInstance.
TEST_F(HostBusTest, NothingIsActivatedAfterUnregistration) {
    QProcess server;
    server.start(qEnvironmentVariable("JUNQI_HOST_SERVER"), {"-UnregServer"});
    ASSERT_TRUE(server.waitForFinished(20000));
    EXPECT_EQ(server.exitCode(), 0);
    // The daemon rereads its activation files.
    QDBusMessage reload = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReloadConfig");
    // Blocks until the daemon has answered, so the call below meets the reloaded configuration.
    m_hall.call(reload);
    const QDBusMessage reply = Call(m_hall, kFactory, "Kestrin.ClassFactory", "CreateInstance");
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.ServiceUnknown")
        << reply.errorMessage().toStdString();
}

} // namespace
