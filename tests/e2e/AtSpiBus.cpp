/*
 * Sets up private D-Bus buses for a test and reads other programs through the accessibility one.
 * The bus half writes a configuration into a temporary home, starts dbus-daemon, starts the
 * launcher with the daemon's address in its environment, and then asks over the session bus where
 * the accessibility bus is. That address goes to the client half, which subscribes to object
 * events, registers for them and reads objects with blocking calls. A failed call comes back as an
 * empty argument list, which the readers turn into an empty result or -1.
 */
#include "e2e/AtSpiBus.h"

#include "support/WaitUntil.h"
#include "support/XServer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QUuid>

#include <csignal>
#include <sys/prctl.h>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kCallTimeoutMs = 10000;
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEventObject = QStringLiteral("org.a11y.atspi.Event.Object");

// A session bus that only this test's processes use, and that starts nothing by itself.
const char kSessionConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The modifier runs in the child between fork and exec, and the death signal survives the exec, so
// it must be set before start(). SIGKILL then reaches the process even when the test crashes and
// no destructor runs.
void DieWithTest(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Asks with SIGTERM first and falls back to SIGKILL after five seconds, so the call can block for
// about seven. A process that never started returns at once.
void End(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Qt keeps connections in a process-wide table by name, and connectToBus with a name in use hands
// back the existing connection. A fresh UUID keeps them apart.
QString UniqueName(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Reads one structure of bus name and object path and moves the read position past it, so repeated
// calls walk an array. The const reference selects the reading overload of beginStructure; the
// non-const one writes.
AtSpiObject ObjectOf(const QDBusArgument& argument) {
    AtSpiObject object;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> object.bus >> path;
    argument.endStructure();
    object.path = path.path();
    return object;
}

} // namespace

// ---- CAtSpiBus ----

CAtSpiBus::CAtSpiBus(const QString& display) {
    if (!Start(display)) {
        End(m_launcher);
        End(m_daemon);
    }
}

CAtSpiBus::~CAtSpiBus() {
    End(m_launcher); // its accessibility bus ends with it
    End(m_daemon);
}

bool CAtSpiBus::IsInstalled() {
    return IsOnPath("dbus-daemon") && QFile::exists(kLauncher);
}

bool CAtSpiBus::Start(const QString& display) {
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return false;
    }
    const QString configPath = m_home.filePath(QStringLiteral("session.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QString::fromLatin1(kSessionConfig).arg(m_home.path()).toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    config.close();

    DieWithTest(m_daemon);
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // --nofork keeps the daemon a direct child, so End() and the death signal reach it. The
    // address is printed on standard output, apart from the discarded error output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    QByteArray address;
    // The address can arrive in pieces, so it is collected up to the newline. The loop also ends
    // when the daemon exits or stays silent for the timeout, which applies to each wait and not to
    // the sum.
    while (!address.contains('\n') && m_daemon.waitForReadyRead(kStartTimeoutMs)) {
        address += m_daemon.readAllStandardOutput();
    }
    m_sessionAddress = QString::fromUtf8(address).trimmed();
    if (m_sessionAddress.isEmpty()) {
        m_error = QStringLiteral("the session bus did not start");
        return false;
    }

    // The launcher keeps its sockets and state in a home of its own.
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionAddress);
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    m_launcher.setProcessEnvironment(env);
    DieWithTest(m_launcher);
    m_launcher.setProcessChannelMode(QProcess::MergedChannels);
    m_launcher.setStandardOutputFile(m_home.filePath(QStringLiteral("launcher.log")));
    m_launcher.start(kLauncher,
                     {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    if (!m_launcher.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start ") + kLauncher;
        return false;
    }

    // Where the accessibility bus is, as an application asks for it.
    const QString name = UniqueName("session-");
    {
        // The inner block ends the life of this object before disconnectFromBus, since Qt closes a
        // connection only when the last object that refers to it is gone.
        QDBusConnection session = QDBusConnection::connectToBus(m_sessionAddress, name);
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        WaitUntil(
            [&] {
                // A launcher that has ended will not answer, so polling stops at once. The
                // condition is true in that case too, which is why success is judged below by the
                // address and not by the wait.
                if (m_launcher.state() == QProcess::NotRunning) {
                    return true;
                }
                const QDBusMessage reply = session.call(ask, QDBus::Block, kCallTimeoutMs);
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    m_a11yAddress = reply.arguments().at(0).toString();
                }
                return !m_a11yAddress.isEmpty();
            },
            kStartTimeoutMs);
    }
    QDBusConnection::disconnectFromBus(name);
    if (m_a11yAddress.isEmpty()) {
        QFile log(m_home.filePath(QStringLiteral("launcher.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("no accessibility bus: ") + QString::fromUtf8(log.readAll());
        return false;
    }
    return true;
}

// ---- CAtSpiClient ----

CAtSpiClient::CAtSpiClient(const QString& a11yAddress, const QStringList& events)
    : m_connection(QDBusConnection::connectToBus(a11yAddress, UniqueName("reader-"))) {
    if (!m_connection.isConnected()) {
        return;
    }
    // Subscribing comes before registering, so that an event sent right after a registration is
    // not missed. The empty service and path match every sender and object.
    for (const char* member : {"TextChanged", "TextCaretMoved", "TextSelectionChanged",
                               "StateChanged", "PropertyChange"}) {
        m_connection.connect(QString(), QString(), kEventObject, QString::fromLatin1(member), this,
                             SLOT(OnEvent(QDBusMessage)));
    }
    // Applications send only the events someone registered for.
    for (const QString& event : events) {
        QDBusMessage registration =
            QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"),
                                           kRegistry, QStringLiteral("RegisterEvent"));
        registration << event << QStringList() << QString();
        m_connection.call(registration, QDBus::Block, kCallTimeoutMs);
    }
}

CAtSpiClient::~CAtSpiClient() {
    // The name has to be read before the member is replaced by an unconnected one; dropping that
    // reference lets disconnectFromBus close the connection.
    const QString name = m_connection.name();
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

std::vector<AtSpiEvent> CAtSpiClient::Take() {
    return std::exchange(m_events, {});
}

// Runs from the event loop of the test thread, so events that arrive during a blocking call are
// recorded only once the test processes events again. With fewer than four arguments only sender,
// path and member are filled in.
void CAtSpiClient::OnEvent(const QDBusMessage& message) {
    AtSpiEvent event;
    event.sender = message.service();
    event.path = message.path();
    event.member = message.member();
    const QList<QVariant> args = message.arguments();
    if (args.size() >= 4) {
        event.kind = args.at(0).toString();
        event.detail1 = args.at(1).toInt();
        event.detail2 = args.at(2).toInt();
        event.data = args.at(3).value<QDBusVariant>().variant();
    }
    m_events.push_back(event);
}

// An error reply, a timeout and a reply without values all give an empty list, so callers must
// test for that before they index.
QList<QVariant> CAtSpiClient::Call(const AtSpiObject& object, const QString& interface,
                                   const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.bus, object.path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QList<QVariant>();
}

QVariant CAtSpiClient::Property(const AtSpiObject& object, const QString& interface,
                                const QString& property) {
    const QList<QVariant> reply = Call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Get"), {interface, property});
    return reply.isEmpty() ? QVariant() : reply.at(0).value<QDBusVariant>().variant();
}

std::vector<AtSpiObject> CAtSpiClient::Children(const AtSpiObject& object) {
    std::vector<AtSpiObject> children;
    const QList<QVariant> reply = Call(object, kAccessible, QStringLiteral("GetChildren"));
    if (reply.isEmpty()) {
        return children;
    }
    const QDBusArgument list = reply.at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        children.push_back(ObjectOf(list));
    }
    list.endArray();
    return children;
}

AtSpiObject CAtSpiClient::FindByName(const QString& name) {
    // Breadth first from the registry's desktop; a dialog's tree is a few dozen objects.
    std::vector<AtSpiObject> queue = Children({kRegistry, kRoot});
    // The queue grows while it is walked, so its size is read anew in each round. The limit counts
    // examined objects and bounds the search, as each object costs up to two blocking calls.
    // Without a match the returned object is invalid.
    for (std::size_t i = 0; i < queue.size() && i < 2000; ++i) {
        const AtSpiObject object = queue[i];
        if (Name(object) == name) {
            return object;
        }
        for (const AtSpiObject& child : Children(object)) {
            queue.push_back(child);
        }
    }
    return {};
}

QString CAtSpiClient::Name(const AtSpiObject& object) {
    return Property(object, kAccessible, QStringLiteral("Name")).toString();
}

QStringList CAtSpiClient::Interfaces(const AtSpiObject& object) {
    const QList<QVariant> reply = Call(object, kAccessible, QStringLiteral("GetInterfaces"));
    return reply.isEmpty() ? QStringList() : reply.at(0).toStringList();
}

std::vector<int> CAtSpiClient::States(const AtSpiObject& object) {
    std::vector<int> states;
    const QList<QVariant> reply = Call(object, kAccessible, QStringLiteral("GetState"));
    if (reply.isEmpty()) {
        return states;
    }
    // Each word holds the next 32 states, lowest bit first: bit 7 of word 0 is state 7, and bit 11
    // of word 1 is 1 * 32 + 11 = 43, kStateReadOnly. The result is in ascending order.
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.at(0));
    for (int word = 0; word < words.size(); ++word) {
        for (int bit = 0; bit < 32; ++bit) {
            if (words[word] & (1u << bit)) {
                states.push_back(word * 32 + bit);
            }
        }
    }
    return states;
}

// The end offset -1 asks for everything up to the end. An empty string can mean empty text or a
// failed call.
QString CAtSpiClient::Text(const AtSpiObject& object) {
    const QList<QVariant> reply = Call(object, kText, QStringLiteral("GetText"), {0, -1});
    return reply.isEmpty() ? QString() : reply.at(0).toString();
}

int CAtSpiClient::CaretOffset(const AtSpiObject& object) {
    const QVariant offset = Property(object, kText, QStringLiteral("CaretOffset"));
    return offset.isValid() ? offset.toInt() : -1;
}

std::pair<int, int> CAtSpiClient::Selection(const AtSpiObject& object) {
    const QList<QVariant> reply = Call(object, kText, QStringLiteral("GetSelection"), {0});
    if (reply.size() < 2) {
        return {-1, -1};
    }
    return {reply.at(0).toInt(), reply.at(1).toInt()};
}

void CAtSpiClient::InsertText(const AtSpiObject& object, int position, const QString& text) {
    Call(object, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("InsertText"),
         {position, text, static_cast<int>(text.size())});
}
