/*
 * Checks which dropped items are accepted for loading and under what path and name. The tests
 * create real files, links, folders and a fifo in a temporary folder, since the answer depends on
 * what the path leads to on disk. ChooseDroppedPath judges one path; ChooseDroppedFile takes the
 * list of URLs from a drop, and a flag that makes it refuse everything.
 */
#include "persist/DroppedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString MakeFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    return path;
}

void Link(const QString& target, const QString& link) {
    // Calls symlink directly so that the target is stored exactly as given. That matters for the
    // relative link, whose target is looked up from the link's own folder.
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
}

} // namespace

TEST(Drop, WhatAPathLoads) {
    QTemporaryDir dir;
    const QString plain = MakeFile(dir, "data.bin");
    const QString spaced = MakeFile(dir, "带 空格\n和换行.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString folder = dir.filePath("folder");
    Link(plain, dir.filePath("to-file"));
    Link(QStringLiteral("data.bin"), dir.filePath("relative-link"));
    Link(folder, dir.filePath("to-folder"));
    Link(dir.filePath("gone"), dir.filePath("dangling"));
    const QString fifo = dir.filePath("fifo");
    // Opening a fifo for reading normally blocks until a writer appears, so this case would hang
    // if the choice were made by opening the path.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString desktop = MakeFile(dir, "app.desktop");

    struct Case {
        QString dropped;
        std::optional<LoadedFileChoice> loads;
    };
    // A link yields the path and name of its target, not its own: to-file loads as data.bin. Line
    // breaks and spaces in a name pass through unchanged.
    const Case cases[] = {
        {plain, LoadedFileChoice{plain, QStringLiteral("data.bin")}},
        {spaced, LoadedFileChoice{spaced, QStringLiteral("带 空格\n和换行.txt")}},
        {dir.filePath("to-file"), LoadedFileChoice{plain, QStringLiteral("data.bin")}},
        {dir.filePath("relative-link"), LoadedFileChoice{plain, QStringLiteral("data.bin")}},
        {desktop, LoadedFileChoice{desktop, QStringLiteral("app.desktop")}}, // not interpreted
        {folder, std::nullopt},
        {dir.filePath("to-folder"), std::nullopt},
        {dir.filePath("dangling"), std::nullopt},
        {dir.filePath("missing"), std::nullopt},
        {fifo, std::nullopt},
        {QStringLiteral("/dev/zero"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDroppedPath(c.dropped), c.loads) << c.dropped.toStdString();
    }
}

TEST(Drop, PathLengthLimit) {
    QTemporaryDir dir;
    // Nest folders until the file's path is exactly at, then one past, the limit.
    QString folder = dir.path();
    // Each step adds 101 characters. The loop ends with between 20 and 120 characters left, so
    // after the slash the file name needs 19 to 119, which is within the usual limit for one name.
    while (folder.size() < kLoadedPathMax - 120) {
        folder += QStringLiteral("/") + QString(100, QChar(u'd'));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    const qsizetype room = kLoadedPathMax - folder.size() - 1;
    const QString atLimit = folder + u'/' + QString(room, QChar(u'a'));
    const QString overLimit = folder + u'/' + QString(room + 1, QChar(u'b'));
    // Both files are really created, so the longer one is refused for its length and not because
    // it is missing.
    for (const QString& p : {atLimit, overLimit}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(atLimit.size(), kLoadedPathMax);
    EXPECT_TRUE(ChooseDroppedPath(atLimit).has_value());
    EXPECT_FALSE(ChooseDroppedPath(overLimit).has_value());
}

TEST(Drop, OnlyTheFirstItemAndNeverDuringAFileSend) {
    QTemporaryDir dir;
    const QString a = MakeFile(dir, "a b%20.txt");
    const QString b = MakeFile(dir, "b.txt");
    const QList<QUrl> both{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)};
    ASSERT_TRUE(ChooseDroppedFile(both, false).has_value());
    // The name contains a literal %20. Decoding it a second time would turn it into a space and
    // point to another file.
    EXPECT_EQ(ChooseDroppedFile(both, false)->path, a); // percent signs and spaces survive
    EXPECT_FALSE(ChooseDroppedFile(both, true).has_value());
    // A folder first: nothing, even though a file follows.
    EXPECT_FALSE(
        ChooseDroppedFile({QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(b)}, false));
    // Non-file items are not files.
    EXPECT_FALSE(ChooseDroppedFile({QUrl(QStringLiteral("https://example.org/a.txt"))}, false));
    EXPECT_FALSE(ChooseDroppedFile({}, false));
}
