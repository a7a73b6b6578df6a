// The real program as a screen reader meets it: the program on a private X server with the
// accessibility bus of a desktop session, and the test as the reader on that bus, reading the
// boxes through AT-SPI and receiving the events their changes send.
#include "core/ControlIds.h"
#include "e2e/AtSpiBus.h"
#include "e2e/CAppSession.h"
#include "res/Texts.h"
#include "support/FarEnd.h"
#include "support/PtyPair.h"
#include "support/WaitUntil.h"
#include "support/XServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Upper limit in milliseconds for one wait; the waits below share it.
constexpr int kWaitMs = 15000;

QString Name(const char16_t* text) {
    return QString::fromUtf16(text);
}

bool Has(const std::vector<int>& states, int state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Fixture that gives each test its own display, buses, port pair and program. A test acts through
// m_app (keys, clicks) or m_pair (bytes from the far end) and then checks what m_reader heard.
// m_recv and m_text are looked up once in SetUp and identify the two boxes for the rest of the
// test.
class AccessibilityEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also skips the test body, but TearDown still runs, with every pointer null.
        if (!XServer::IsInstalled() || !IsOnPath("xdotool") || !CAtSpiBus::IsInstalled()) {
            GTEST_SKIP() << "Xvfb, xdotool, dbus-daemon or the AT-SPI bus launcher is not "
                            "installed (tools/setup.sh --tests installs them)";
        }
        // Each step needs the one before: the bus takes the display's name, the reader takes the
        // bus's address, and the program takes both the display and the bus.
        m_server = std::make_unique<XServer>();
        ASSERT_TRUE(m_server->IsRunning()) << m_server->Error().toStdString();
        m_bus = std::make_unique<CAtSpiBus>(m_server->DisplayName());
        ASSERT_TRUE(m_bus->IsRunning()) << m_bus->Error().toStdString();
        // Registered before the program starts, so it sends these from its first moment.
        m_reader = std::make_unique<CAtSpiClient>(
            m_bus->AccessibilityAddress(),
            QStringList{QStringLiteral("object:text-changed"),
                        QStringLiteral("object:text-caret-moved"),
                        QStringLiteral("object:text-selection-changed"),
                        QStringLiteral("object:state-changed")});
        ASSERT_TRUE(m_reader->IsConnected());
        ASSERT_TRUE(m_ports.isValid());
        // The pair puts its port in m_ports, the same directory the program session is given.
        m_pair = std::make_unique<PtyPair>(m_ports.path(), QStringLiteral("board"));
        ASSERT_TRUE(m_pair->IsRunning());
        m_app = std::make_unique<CAppSession>(*m_server, m_ports.path());
        // Stored before Start, so the program comes up with this port already selected; OpenPort
        // waits for the title to show it.
        m_app->SetStoredSettings("[SOFTWARE\\Brightloom]\n\"SelectedPortFileName\"=\"" +
                                 m_pair->PortPath().toUtf8() + "\"\n");
        // The program gets the session bus address, while the reader connects straight to the
        // accessibility bus.
        m_app->SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->SessionAddress());
        ASSERT_TRUE(m_app->Start()) << m_app->Error().toStdString();
        // The program joins the bus once its window is up.
        ASSERT_TRUE(WaitUntil(
            [&] { return (m_recv = m_reader->FindByName(Name(texts::kNameRecvBox))).IsValid(); },
            kWaitMs))
            << "the receive box never appeared on the accessibility bus";
        // Looked up without a wait of its own: the receive box has just been found, and the text
        // box is expected to be there with it.
        m_text = m_reader->FindByName(Name(texts::kNameTextBox));
        ASSERT_TRUE(m_text.IsValid());
    }

    void TearDown() override {
        // Printed before the resets below, because the log and the recorded events go away with
        // their objects.
        if (HasFailure() && m_app) {
            std::fprintf(stderr, "program output:\n%s\n", qPrintable(m_app->Log()));
            if (m_reader) {
                for (const AtSpiEvent& e : m_reader->Events()) {
                    std::fprintf(stderr, "event %s %s %s %d %d %s\n", qPrintable(e.path),
                                 qPrintable(e.member), qPrintable(e.kind), e.detail1, e.detail2,
                                 qPrintable(e.data.toString()));
                }
            }
        }
        // The reverse of the order of creation, so the program goes before the port, the buses and
        // the display it uses.
        m_app.reset();
        m_pair.reset();
        m_reader.reset();
        m_bus.reset();
        m_server.reset();
    }

    // Waits for an event of the object that `accept` takes, among those not taken yet; the
    // events up to it are consumed.
    std::optional<AtSpiEvent> WaitForEvent(const AtSpiObject& object,
                                           const std::function<bool(const AtSpiEvent&)>& accept) {
        // Stays empty if the time runs out, so callers assert on the result before they read its
        // details.
        std::optional<AtSpiEvent> found;
        WaitUntil(
            [&] {
                // Asked again at each poll, since the list grows as events arrive. The place in it
                // is kept as an index, which stays valid when the vector reallocates.
                const std::vector<AtSpiEvent>& events = m_reader->Events();
                for (std::size_t i = m_seen; i < events.size(); ++i) {
                    // An object path is unique only within one bus connection, so the sender has
                    // to match too.
                    if (events[i].path == object.path && events[i].sender == object.bus &&
                        accept(events[i])) {
                        found = events[i];
                        // m_seen is shared by all objects. If the match is at index 3, m_seen
                        // becomes 4, and an event at index 1 can no longer be found, even one of
                        // another box. Waits must therefore stand in the order the events are
                        // sent. A wait that times out consumes nothing.
                        m_seen = i + 1;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        return found;
    }
    // The text must match in full: "b" does not accept an insert of "ab".
    std::optional<AtSpiEvent> WaitForTextChange(const AtSpiObject& object, const QString& kind,
                                                const QString& text) {
        return WaitForEvent(object, [&](const AtSpiEvent& e) {
            return e.member == u"TextChanged" && e.kind == kind && e.data.toString() == text;
        });
    }

    // An ASSERT in here leaves only this function, so tests call it inside ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void OpenPort() {
        QString title;
        // Clicking before the title names the pair's port could act on a different selection.
        ASSERT_TRUE(m_app->WaitForTitle(
            [&](const TitleParts& t) { return t.port == m_pair->PortPath(); }, kWaitMs, &title))
            << title.toStdString();
        ASSERT_TRUE(m_app->Click(ids::IDC_OPEN));
        ASSERT_TRUE(m_app->WaitForTitle(
            [](const TitleParts& t) { return t.activity != u' ' && t.activity != QChar(); },
            kWaitMs, &title))
            << title.toStdString();
    }

    std::unique_ptr<XServer> m_server;
    std::unique_ptr<CAtSpiBus> m_bus;
    std::unique_ptr<CAtSpiClient> m_reader;
    QTemporaryDir m_ports;
    std::unique_ptr<PtyPair> m_pair;
    std::unique_ptr<CAppSession> m_app;
    AtSpiObject m_recv;
    AtSpiObject m_text;
    // Index of the first event not yet taken. It starts at 0, so events from the program's start
    // are still open to the first wait.
    std::size_t m_seen = 0;
};

} // namespace

// Each box is a named text a reader can read; the receive box is not the reader's to edit.
TEST_F(AccessibilityEventsTest, EveryBoxIsANamedTextAndTheReceiveBoxIsReadOnly) {
    for (const char16_t* name : {texts::kNameRecvBox, texts::kNameHexBox, texts::kNameTextBox,
                                 texts::kNameDelayBox, texts::kNameStatusBox}) {
        SCOPED_TRACE(Name(name).toStdString());
        const AtSpiObject box = m_reader->FindByName(Name(name));
        ASSERT_TRUE(box.IsValid());
        const QStringList interfaces = m_reader->Interfaces(box);
        EXPECT_TRUE(interfaces.contains(QStringLiteral("org.a11y.atspi.Text")));
        // The receive box offers this interface as well, so its presence does not mean a box can
        // be edited; the states and the insert attempts below decide that.
        EXPECT_TRUE(interfaces.contains(QStringLiteral("org.a11y.atspi.EditableText")));
    }

    const std::vector<int> recv = m_reader->States(m_recv);
    EXPECT_TRUE(Has(recv, atspi::kStateReadOnly));
    EXPECT_FALSE(Has(recv, atspi::kStateEditable));
    EXPECT_TRUE(Has(recv, atspi::kStateMultiLine));
    const std::vector<int> text = m_reader->States(m_text);
    EXPECT_TRUE(Has(text, atspi::kStateEditable));
    EXPECT_FALSE(Has(text, atspi::kStateReadOnly));

    ASSERT_NO_FATAL_FAILURE(OpenPort());
    ASSERT_TRUE(m_pair->WriteFar("kept\r\n"));
    ASSERT_TRUE(
        WaitForTextChange(m_recv, QStringLiteral("insert"), rig::Displayed("kept\r\n", false)));
    // Read after the insert event, so the arrival is already in the text and cannot be mistaken
    // for an effect of the attempted edit.
    const QString received = m_reader->Text(m_recv);
    m_reader->InsertText(m_recv, 0, QStringLiteral("x"));
    EXPECT_EQ(m_reader->Text(m_recv), received);
    // The same call succeeds on the text box, which shows that the receive box refused the edit
    // and that the call itself works.
    m_reader->InsertText(m_text, 0, QStringLiteral("typed by the reader"));
    EXPECT_EQ(m_reader->Text(m_text), QStringLiteral("typed by the reader"));
}

// What arrives is told where it went, and F5 tells that all of it went.
TEST_F(AccessibilityEventsTest, ArrivalsAndTheirClearingAreTold) {
    ASSERT_NO_FATAL_FAILURE(OpenPort());
    // The second line holds four GBK bytes that show as two characters, so an event that counted
    // bytes would fail the length check.
    const QByteArray lines[] = {"first\r\n", "second " + QByteArray::fromHex("d6d0cec4") + "\r\n"};
    for (const QByteArray& line : lines) {
        const QString shown = rig::Displayed(line, false); // "中文" in GBK in the second
        SCOPED_TRACE(shown.toStdString());
        // The length before the write is the offset at which the new line must be reported: 0 for
        // the first line, the length of the first as shown for the second.
        const qsizetype before = m_reader->Text(m_recv).size();
        ASSERT_TRUE(m_pair->WriteFar(line));
        const std::optional<AtSpiEvent> insert =
            WaitForTextChange(m_recv, QStringLiteral("insert"), shown);
        ASSERT_TRUE(insert);
        EXPECT_EQ(insert->detail1, before);
        EXPECT_EQ(insert->detail2, shown.size());
        EXPECT_EQ(m_reader->Text(m_recv).mid(before), shown);
    }

    // Taken before F5, because the one delete event has to carry this whole text from offset 0.
    const QString all = m_reader->Text(m_recv);
    ASSERT_TRUE(m_app->Key({QStringLiteral("F5")}));
    const std::optional<AtSpiEvent> removal =
        WaitForTextChange(m_recv, QStringLiteral("delete"), all);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->detail1, 0);
    EXPECT_EQ(removal->detail2, all.size());
    EXPECT_EQ(m_reader->Text(m_recv), QString());
}

// Typing, moving the caret, selecting and typing over the selection in the text box, each
// as a reader follows it.
TEST_F(AccessibilityEventsTest, TypingCaretAndSelectionAreTold) {
    ASSERT_EQ(m_reader->Text(m_text), QString());
    ASSERT_TRUE(m_app->Click(ids::IDC_TEXT_INPUT));
    ASSERT_TRUE(m_app->Type(QStringLiteral("ab")));
    // Expects a separate event for each typed character. This wait passes over the one for "a" and
    // takes "b", inserted at offset 1.
    const auto insert = WaitForTextChange(m_text, QStringLiteral("insert"), QStringLiteral("b"));
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->detail1, 1);
    // The search goes on after the insert of "b", so the caret's move to 2 has to be told after
    // that insert.
    const auto caret = WaitForEvent(m_text, [](const AtSpiEvent& e) {
        return e.member == u"TextCaretMoved" && e.detail1 == 2;
    });
    ASSERT_TRUE(caret);
    EXPECT_EQ(m_reader->CaretOffset(m_text), 2);

    // Moving the caret without a selection changes no selection.
    ASSERT_TRUE(m_app->Key({QStringLiteral("Left")}));
    ASSERT_TRUE(WaitForEvent(m_text, [](const AtSpiEvent& e) {
        return e.member == u"TextCaretMoved" && e.detail1 == 1;
    }));
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(WaitForEvent(
        m_text, [](const AtSpiEvent& e) { return e.member == u"TextSelectionChanged"; }));
    // Counts over the whole list, including events already consumed. A selection event sent by the
    // typing or by the Left key would make the count 2.
    const std::vector<AtSpiEvent>& events = m_reader->Events();
    const auto selectionEvents =
        std::count_if(events.begin(), events.end(), [&](const AtSpiEvent& e) {
            return e.path == m_text.path && e.member == u"TextSelectionChanged";
        });
    EXPECT_EQ(selectionEvents, 1) << "a caret move was told as a selection change";
    EXPECT_EQ(m_reader->Selection(m_text), std::make_pair(0, 2));

    // Typed over the selection: the old text goes, then the new one comes.
    ASSERT_TRUE(m_app->Type(QStringLiteral("x")));
    // Since the waits consume in order, this pair passes only if the delete of "ab" comes before
    // the insert of "x".
    const auto removed = WaitForTextChange(m_text, QStringLiteral("delete"), QStringLiteral("ab"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->detail1, 0);
    ASSERT_TRUE(WaitForTextChange(m_text, QStringLiteral("insert"), QStringLiteral("x")));
    EXPECT_EQ(m_reader->Text(m_text), QStringLiteral("x"));

    // Undone: the reader hears both halves again, in the other direction.
    ASSERT_TRUE(m_app->Key({QStringLiteral("ctrl+z")}));
    // Undo mirrors the replacement: "x" is deleted first, then "ab" is inserted. The search starts
    // after the earlier events, so the first insert of "x" and delete of "ab" cannot satisfy it.
    ASSERT_TRUE(WaitForTextChange(m_text, QStringLiteral("delete"), QStringLiteral("x")));
    ASSERT_TRUE(WaitForTextChange(m_text, QStringLiteral("insert"), QStringLiteral("ab")));
    EXPECT_EQ(m_reader->Text(m_text), QStringLiteral("ab"));
}
