/*
 * Checks archive export and import against real files: the bytes on disk, damaged or unsuitable
 * input, and exports that must fail without touching what was there. The tests build slots in
 * memory, write them through CArchiveFile and compare what its reader or a plain file read gives
 * back. Steps that need another user or a file size limit run in a forked child, which hands its
 * ReplaceResult back as exit status. Reading fails on two levels: no value for the whole file, or
 * a value in which single slots are missing.
 */
#include "persist/CArchiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lengths differ by index, so a swapped slot shows: slot 0 is empty, slot 3 has 3000 characters.
// Slot 20 gets 60000, which must still read back, while 60001 is refused.
std::vector<ArchiveSlot> SomeSlots() {
    std::vector<ArchiveSlot> slots(kArchiveSlotCount);
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        slots[nn] = {QStringLiteral("题%1").arg(nn), QString(nn * 1000, QChar(u'字'))};
    }
    slots[20].content = QString(60000, QChar(u'尾'));
    return slots;
}

// Reads without CArchiveFile, so a fault shared by its writer and reader cannot hide. A file that
// does not open looks like an empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the step in a child process (so limits and a changed user stay there) and returns
// its result.
ReplaceResult RunInChild(const std::function<ReplaceResult()>& step) {
    const pid_t child = fork();
    if (child == 0) {
        // Without _exit the child would return into the test body, and its copy of the
        // QTemporaryDir would delete the folder under the parent. An exit status keeps 8 bits, so
        // ReplaceResult values must fit 0 to 255.
        _exit(static_cast<int>(step()));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal is reported as Written, a result no caller expects, so the test fails.
    return WIFEXITED(status) ? static_cast<ReplaceResult>(WEXITSTATUS(status))
                             : ReplaceResult::Written;
}

// Becomes an unprivileged user when running as root (root may write anywhere).
bool DropToOtherUser() {
    if (geteuid() != 0) {
        return true;
    }
    // The user id goes last: after setuid the process may no longer change its groups.
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

} // namespace

TEST(ArchiveFile, WriteThenReadUnderAwkwardNames) {
    QTemporaryDir dir;
    const auto slots = SomeSlots();
    for (const char* name : {"a.mosk", "带 空格.mosk", "new\nline.mosk"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        ASSERT_EQ(CArchiveFile::Write(path, slots), ReplaceResult::Written) << name;
        EXPECT_EQ(ReadAll(path), EncodeArchive(slots));
        const auto read = CArchiveFile::Read(path);
        ASSERT_TRUE(read.has_value());
        for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
            ASSERT_TRUE((*read)[nn].has_value()) << nn;
            EXPECT_EQ(*(*read)[nn], slots[nn]);
        }
    }
}

TEST(ArchiveFile, ReadSkipsRefusedFieldsOnDisk) {
    // Skipping an over-limit field on disk lands on the next record, as in memory; a length
    // reaching past the end of the file ends the reading.
    QTemporaryDir dir;
    auto slots = SomeSlots();
    slots[1].content = QString(60001, QChar(u'x'));
    const QString path = dir.filePath("skip.mosk");
    ASSERT_EQ(CArchiveFile::Write(path, slots), ReplaceResult::Written);
    const auto read = CArchiveFile::Read(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE((*read)[1].has_value());
    for (int nn : {0, 2, 20}) {
        ASSERT_TRUE((*read)[nn].has_value()) << nn;
        EXPECT_EQ(*(*read)[nn], slots[nn]);
    }
    QByteArray bytes = EncodeArchive(slots);
    // Four 0xFF bytes give the same huge length in either byte order. They sit in the first
    // record, so no slot before them can survive.
    bytes[4] = '\xFF', bytes[5] = '\xFF', bytes[6] = '\xFF', bytes[7] = '\xFF';
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto hostile = CArchiveFile::Read(path);
    ASSERT_TRUE(hostile.has_value());
    for (const auto& slot : *hostile) {
        EXPECT_FALSE(slot.has_value());
    }
}

// Opening a FIFO without a writer can block and /dev/zero never ends, so a reader that took them
// would hang here. The sparse file is a regular one, hence a value with every slot missing.
TEST(ArchiveFile, FilesThatAreNotArchivesAreRefusedQuickly) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.mosk");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = dir.filePath("sparse.mosk");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(5LL << 30)); // 5 GiB of zeros, a wrong tag at once
    }
    EXPECT_FALSE(CArchiveFile::Read(fifo).has_value());
    EXPECT_FALSE(CArchiveFile::Read(dir.path()).has_value());
    EXPECT_FALSE(CArchiveFile::Read(QStringLiteral("/dev/zero")).has_value());
    EXPECT_FALSE(CArchiveFile::Read(dir.filePath("missing.mosk")).has_value());
    const auto zeros = CArchiveFile::Read(sparse);
    ASSERT_TRUE(zeros.has_value());
    for (const auto& slot : *zeros) {
        EXPECT_FALSE(slot.has_value());
    }
}

TEST(ArchiveFile, AFailedExportKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.mosk");
    ASSERT_EQ(CArchiveFile::Write(path, SomeSlots()), ReplaceResult::Written);
    const QByteArray before = ReadAll(path);
    // Other users may enter the folder and see the old file, but not create anything beside it.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    struct Case {
        const char* name;
        bool asOtherUser; // a folder the user may not write to
        rlim_t sizeLimit; // a disk that fills up
        ReplaceResult expected;
    };
    for (const Case c :
         {Case{"unwritable folder", true, RLIM_INFINITY, ReplaceResult::CannotCreate},
          Case{"disk full", false, 100, ReplaceResult::WriteFailed}}) {
        const ReplaceResult r = RunInChild([&] {
            if (c.asOtherUser && !DropToOtherUser()) {
                return ReplaceResult::Written;
            }
            // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail
            // with an error that Write can report. The 420 bytes of 21 empty slots exceed the
            // limit of 100.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim {
                c.sizeLimit, c.sizeLimit
            };
            setrlimit(RLIMIT_FSIZE, &lim);
            return CArchiveFile::Write(path, std::vector<ArchiveSlot>(21));
        });
        EXPECT_EQ(r, c.expected) << c.name;
        EXPECT_EQ(ReadAll(path), before) << c.name;
        // Counting hidden files too exposes a temporary file left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.name;
    }
    EXPECT_EQ(CArchiveFile::Write(dir.filePath("no/such/dir.mosk"), SomeSlots()),
              ReplaceResult::CannotCreate);
    EXPECT_EQ(CArchiveFile::Write(dir.path(), SomeSlots()), ReplaceResult::CannotCreate);
}

TEST(ArchiveFile, AReadOnlyFileIsNotReplaced) {
    // The folder lets anyone rename into it; the file itself is read-only for its owner.
    QTemporaryDir dir;
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath("readonly.mosk");
    ASSERT_EQ(CArchiveFile::Write(path, SomeSlots()), ReplaceResult::Written);
    const QByteArray before = ReadAll(path);
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(chmod(name.constData(), 0444), 0);
    if (geteuid() == 0) {
        // The child must own the file, so that only the mode 0444 stands against writing.
        ASSERT_EQ(chown(name.constData(), 65534, 65534), 0);
    }
    const ReplaceResult r = RunInChild([&] {
        if (!DropToOtherUser()) {
            return ReplaceResult::Written;
        }
        return CArchiveFile::Write(path, std::vector<ArchiveSlot>(21));
    });
    EXPECT_EQ(r, ReplaceResult::CannotCreate);
    EXPECT_EQ(ReadAll(path), before);
}

TEST(ArchiveFile, ExportThroughASymlinkKeepsTheLink) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.mosk");
    const QString link = dir.filePath("link.mosk");
    ASSERT_EQ(CArchiveFile::Write(real, {}), ReplaceResult::Written);
    // The relative target resolves against the link's own folder, not the working directory.
    ASSERT_EQ(symlink("real.mosk", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(CArchiveFile::Write(link, std::vector<ArchiveSlot>(21)), ReplaceResult::Written);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // 21 empty slots at 20 bytes each, found under the real name.
    EXPECT_EQ(ReadAll(real).size(), 420);
}
