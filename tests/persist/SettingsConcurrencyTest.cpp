/*
 * Tests that the settings file stays whole when several processes write it or one is killed while
 * writing. StartStorm runs this same test program again as a helper, with a prefix and a count
 * passed in the environment, and the helper writes numbered values under that prefix. The parent
 * reads the raw file meanwhile or right after the kill, then checks the values through new keys.
 */
#include "StoreFixture.h"

#include "platform/sys/SettingsDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <thread>

namespace {

std::unique_ptr<QProcess> StartStorm(const QString& prefix, int count) {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("NIVRA_STORE_PREFIX"), prefix);
    extra.insert(QStringLiteral("NIVRA_STORE_COUNT"), QString::number(count));
    auto p = std::make_unique<QProcess>();
    // The environment variables carry all the instructions, as the program is started without
    // arguments. Starting is asynchronous, so callers wait for it before relying on the process.
    p->setProcessEnvironment(HelperEnvironment(QStringLiteral("storm"), extra));
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

QString StormText(const QString& prefix, int i) {
    // Quotes, a backslash, a line break and non-ASCII letters are the characters a line-based text
    // file has to escape or encode. The text must equal what the helper writes.
    return QStringLiteral("\"%1\"\r\n\\ 远帆 %2").arg(prefix).arg(i);
}

} // namespace

// Two instances change different values at the same moment, many times: a reader always
// finds a whole file, and afterwards every value holds what its writer wrote last.
TEST_F(StoreTest, TwoInstancesWritingAtOnceLoseNothing) {
    constexpr int kCount = 150;
    auto a = StartStorm(QStringLiteral("A"), kCount);
    auto b = StartStorm(QStringLiteral("B"), kCount);
    ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
    int polls = 0;
    int torn = 0;
    QElapsedTimer timer;
    timer.start();
    while ((a->state() != QProcess::NotRunning || b->state() != QProcess::NotRunning) &&
           timer.elapsed() < 120000) {
        QByteArray bytes = ReadFile();
        // An empty read is taken as a file that does not exist yet and is not counted as torn.
        if (!bytes.isEmpty()) {
            ++polls;
            torn += SettingsDocument::Parse(bytes).UnreadableLines() != 0 || !bytes.endsWith('\n');
        }
        // Sets the pace of the polling and also lets QProcess notice an exit. No event loop runs
        // here, so without these calls state() would stay at running until the 120 second limit.
        a->waitForFinished(2);
        b->waitForFinished(2);
    }
    a->waitForFinished(1000);
    b->waitForFinished(1000);
    ASSERT_TRUE(a->state() == QProcess::NotRunning && b->state() == QProcess::NotRunning)
        << "writers hung";
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    EXPECT_EQ(torn, 0) << "of " << polls << " reads";

    auto keys = NewKeys();
    for (const QString& prefix : {QStringLiteral("A"), QStringLiteral("B")}) {
        int missing = 0;
        for (int i = 0; i < kCount; ++i) {
            // Value i holds the number i. An absent value compares unequal too, so lost and wrong
            // values are both counted.
            missing += keys->Main.ReadDword(prefix + QStringLiteral("Value%1").arg(i)) !=
                       static_cast<std::uint32_t>(i);
        }
        EXPECT_EQ(missing, 0) << prefix.toStdString();
        EXPECT_EQ(keys->Main.ReadDword(prefix + QStringLiteral("Last")),
                  static_cast<std::uint32_t>(kCount - 1));
        EXPECT_EQ(keys->Main.ReadString(prefix + QStringLiteral("Text")),
                  StormText(prefix, kCount - 1));
    }
    EXPECT_EQ(StrayFiles(ConfigDir(), QStringLiteral("settings.reg")), QStringList());
}

// A writer killed at any moment leaves a file that parses and holds every value it had
// written; a temp file it leaves is removed by the next write.
TEST_F(StoreTest, WriterKilledMidStormLeavesAWholeFile) {
    constexpr int kRounds = 8;
    QRandomGenerator rng(7);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QString prefix = QStringLiteral("K%1").arg(round);
        // The count is far too large to finish, so the helper is still writing when it is killed.
        auto p = StartStorm(prefix, 1000000);
        ASSERT_TRUE(p->waitForStarted());
        QByteArray marker = ("\"" + prefix + "Value").toUtf8();
        QElapsedTimer timer;
        timer.start();
        // Waits until the first value of this round is in the file, so that the kill does not come
        // before any write. The opening quote in the marker keeps it from matching inside a longer
        // name.
        while (!ReadFile().contains(marker) && timer.elapsed() < 30000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A delay of 0 to just under 30 ms moves the kill to different points of a write. The
        // fixed seed repeats the same delays in each run.
        std::this_thread::sleep_for(std::chrono::microseconds(rng.bounded(30000)));
        p->kill();
        p->waitForFinished(10000);
        ASSERT_EQ(p->state(), QProcess::NotRunning);

        QByteArray bytes = ReadFile();
        SettingsDocument doc = SettingsDocument::Parse(bytes);
        EXPECT_EQ(doc.UnreadableLines(), 0);
        EXPECT_TRUE(bytes.endsWith('\n'));
        int last = -1;
        // Values are written in rising order, so the first gap ends the search and last is the
        // highest number that reached the file.
        while (doc.Find(kSettingsKeyPath, prefix + QStringLiteral("Value%1").arg(last + 1))) {
            ++last;
        }
        EXPECT_GE(last, 0);
        auto keys = NewKeys();
        // Killed between a value and its counter, the counter is one behind (or absent).
        int counter = static_cast<int>(
            keys->Main.ReadDword(prefix + QStringLiteral("Last")).value_or(0xFFFFFFFFu));
        EXPECT_TRUE(counter == last || counter == last - 1) << counter << " " << last;
        // The rounds share one file under different prefixes, so a kill must not cost the values
        // of earlier rounds either.
        for (int earlier = 0; earlier < round; ++earlier) {
            EXPECT_TRUE(keys->Main.ReadDword(QStringLiteral("K%1Value0").arg(earlier)).has_value());
        }
    }
    // This ordinary write after the last kill has to clear away what that writer left behind,
    // which the next line checks.
    ASSERT_TRUE(NewKeys()->Main.WriteDword(u"After", 1));
    EXPECT_EQ(StrayFiles(ConfigDir(), QStringLiteral("settings.reg")), QStringList());
}
