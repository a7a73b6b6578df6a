#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <vector>

// The accessibility buses of a desktop session, private to a test: a session bus of its own
// (dbus-daemon) with the AT-SPI bus launcher on it, which starts the accessibility bus and
// its registry. A program given SessionAddress() as DBUS_SESSION_BUS_ADDRESS finds the
// accessibility bus there, as on a desktop with a screen reader. Both processes die with the
// test. Test thread only.
class CAtSpiBus {
public:
    explicit CAtSpiBus(const QString& display);
    ~CAtSpiBus();
    CAtSpiBus(const CAtSpiBus&) = delete;
    CAtSpiBus& operator=(const CAtSpiBus&) = delete;

    // Whether dbus-daemon and the AT-SPI bus launcher are installed.
    static bool IsInstalled();

    bool IsRunning() const { return !m_a11yAddress.isEmpty(); }
    QString Error() const { return m_error; }
    QString SessionAddress() const { return m_sessionAddress; }
    QString AccessibilityAddress() const { return m_a11yAddress; }

private:
    bool Start(const QString& display);

    QTemporaryDir m_home;
    QProcess m_daemon;
    QProcess m_launcher;
    QString m_sessionAddress;
    QString m_a11yAddress;
    QString m_error;
};

// One object event as a screen reader receives it (org.a11y.atspi.Event.Object).
struct AtSpiEvent {
    QString sender;
    QString path;
    QString member; // "TextChanged", "TextCaretMoved", ...
    QString kind;   // "insert", "delete", a state's name, ...
    int detail1 = 0;
    int detail2 = 0;
    QVariant data;
};

// An accessible object: its application's bus name and its path.
struct AtSpiObject {
    QString bus;
    QString path;
    bool IsValid() const { return !bus.isEmpty(); }
};

// A screen reader's side of the accessibility bus: it registers for object events with the
// registry (so applications send them), records every such event, and reads objects through
// the AT-SPI interfaces. Calls block the test thread until the application answers, which is
// another process.
class CAtSpiClient : public QObject {
    Q_OBJECT
public:
    // events: AT-SPI event names ("object:text-changed", ...).
    CAtSpiClient(const QString& a11yAddress, const QStringList& events);
    ~CAtSpiClient() override;

    bool IsConnected() const { return m_connection.isConnected(); }

    // Every object event so far, in the order received; Take also forgets them.
    const std::vector<AtSpiEvent>& Events() const { return m_events; }
    std::vector<AtSpiEvent> Take();

    // The first object named `name` in the tree of every registered application.
    AtSpiObject FindByName(const QString& name);

    QString Name(const AtSpiObject& object);
    QStringList Interfaces(const AtSpiObject& object);
    // AT-SPI state numbers set for the object (ATSPI_STATE_*).
    std::vector<int> States(const AtSpiObject& object);
    QString Text(const AtSpiObject& object);
    int CaretOffset(const AtSpiObject& object);
    // The first selection as [start, end).
    std::pair<int, int> Selection(const AtSpiObject& object);
    // EditableText.InsertText (the bridge's answer says nothing: it is always true).
    void InsertText(const AtSpiObject& object, int position, const QString& text);

private Q_SLOTS:
    void OnEvent(const QDBusMessage& message);

private:
    QList<QVariant> Call(const AtSpiObject& object, const QString& interface, const QString& method,
                         const QVariantList& args = {});
    QVariant Property(const AtSpiObject& object, const QString& interface, const QString& property);
    std::vector<AtSpiObject> Children(const AtSpiObject& object);

    QDBusConnection m_connection;
    std::vector<AtSpiEvent> m_events;
};

// The state numbers a test reads.
namespace atspi {
inline constexpr int kStateEditable = 7;
inline constexpr int kStateMultiLine = 17;
inline constexpr int kStateReadOnly = 43;
} // namespace atspi
