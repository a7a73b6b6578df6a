#include "send/FileSend.h"
#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "platform/sys/CReadOnlyFile.h"
#include "send/DelayModes.h"
#include "serial/CSerialPort.h"
#include "support/CRecordingTextBox.h"
#include "support/ProcessProbe.h"
#include "support/PtyPair.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(bytes), bytes.size());
    return path;
}

// The main dialog as the worker sees it: real port, recording boxes, a delay box.
class CTestHost : public IDialogHost {
public:
    CTestHost(CSerialPort& port, AppState& state, QString portPath)
        : m_port(port), m_state(state), m_portPath(std::move(portPath)) {}

    ITextBox& Box(int controlId) override {
        NoteCall();
        if (controlId == ids::IDC_DELAY) {
            ++DelayReads;
            return Delay;
        }
        return Recv;
    }
    void RefreshDialog() override {
        NoteCall();
        ++Refreshes;
    }
    void UpdateTitle() override {
        NoteCall();
        ++Titles;
    }
    void OnOpenClose() override {
        NoteCall();
        if (std::this_thread::get_id() != m_testThread && PauseWorkerOpenClose) {
            PauseWorkerOpenClose();
        }
        if (m_state.PortOpen) {
            m_port.Close();
            m_state.PortOpen = false;
        } else {
            m_state.PortOpen = m_port.Open(m_portPath, 115200, 8, 0, 0, 0);
        }
        ++OpenCloses;
    }
    CManualResetEvent& CancelSendEvent() override {
        NoteCall();
        return Event;
    }

    // Runs in the worker's call of OnOpenClose (the worker closing the port it opened).
    std::function<void()> PauseWorkerOpenClose;
    CRecordingTextBox Recv;
    CRecordingTextBox Delay;
    CManualResetEvent Event;
    std::atomic<int> Refreshes{0};
    std::atomic<int> Titles{0};
    std::atomic<int> DelayReads{0};
    std::atomic<int> OpenCloses{0};
    // Calls by a worker after it reported ready, when the dialog may already be gone.
    std::atomic<int> CallsAfterReady{0};

private:
    void NoteCall() {
        if (std::this_thread::get_id() != m_testThread && m_state.FileSendReady) {
            ++CallsAfterReady;
        }
    }

    std::thread::id m_testThread = std::this_thread::get_id();
    CSerialPort& m_port;
    AppState& m_state;
    QString m_portPath;
};

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Reads the far end on a thread of its own, so the sender never meets a full pty.
class CFarDrain {
public:
    explicit CFarDrain(PtyPair& pair)
        : m_thread([this, &pair] {
              while (m_run) {
                  const QByteArray got = pair.ReadFar(50, 200);
                  std::lock_guard lock(m_mutex);
                  m_bytes += got;
                  m_count = m_bytes.size();
              }
          }) {}
    ~CFarDrain() { Stop(); }
    // Stops once the far end has been quiet for a moment; returns everything received.
    QByteArray Stop() {
        if (m_thread.joinable()) {
            m_run = false;
            m_thread.join();
        }
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    qsizetype Count() const { return m_count; }

private:
    std::atomic<bool> m_run{true};
    std::atomic<qsizetype> m_count{0};
    std::mutex m_mutex;
    QByteArray m_bytes;
    std::thread m_thread;
};

// A port on one end of a socat pair; the test plays the device on the far end.
class FileSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pair.IsRunning());
        m_host = std::make_unique<CTestHost>(m_port, m_state, m_pair.PortPath());
    }
    void TearDown() override {
        m_state.FileSendBusy = false;
        if (m_started) {
            EXPECT_TRUE(WaitDone()); // the worker uses the host until it reports ready
        }
        EXPECT_EQ(m_host->CallsAfterReady, 0);
        m_port.Close();
    }

    LoadedFile Loaded(const QString& path) { return {path, QFileInfo(path).fileName(), true}; }
    // Starts the send through the command, as the menu item does.
    void Start(const LoadedFile& file) {
        m_started = true;
        ASSERT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, file), SendFileAction::Started);
    }
    bool WaitDone() {
        return WaitUntil([&] { return m_state.FileSendReady.load(); });
    }

    QTemporaryDir m_dir;
    VirtualPortDir m_ports;
    PtyPair m_pair{m_ports.Path()};
    CSerialPort m_port;
    AppState m_state;
    std::unique_ptr<CTestHost> m_host;
    bool m_started = false;
};

} // namespace

TEST(FileInfo, TextFileTestAndEncodings) {
    EXPECT_TRUE(IsTextFilePath(QStringLiteral("/a/b.txt")));
    EXPECT_TRUE(IsTextFilePath(QStringLiteral("x.TXT")));
    EXPECT_FALSE(IsTextFilePath(QStringLiteral("data.bin")));
    EXPECT_FALSE(IsTextFilePath(QStringLiteral("a.txt.bak")));
    EXPECT_FALSE(IsTextFilePath(QStringLiteral("/dir.txt/readme")));
    EXPECT_FALSE(IsTextFilePath(QStringLiteral("txt")));

    QTemporaryDir dir;
    struct Case {
        QByteArray head;
        FileEncoding encoding;
    };
    const Case cases[] = {
        {QByteArray::fromHex("fffe4100"), FileEncoding::UnicodeLe},
        {QByteArray::fromHex("feff0041"), FileEncoding::UnicodeBe},
        {QByteArray::fromHex("efbbbf41"), FileEncoding::Utf8},
        {QByteArray::fromHex("efbb"), FileEncoding::Ansi},
        {QByteArray::fromHex("fffe"), FileEncoding::UnicodeLe},
        {QByteArray("plain"), FileEncoding::Ansi},
        {QByteArray(), FileEncoding::Ansi},
    };
    for (const Case& c : cases) {
        CReadOnlyFile file;
        ASSERT_EQ(file.Open(WriteFile(dir, QStringLiteral("e.txt"), c.head)),
                  FileOpenResult::Opened);
        EXPECT_EQ(DetectFileEncoding(file), c.encoding) << c.head.toHex().constData();
    }
    CReadOnlyFile closed;
    EXPECT_EQ(DetectFileEncoding(closed), FileEncoding::NotOpened);
}

TEST(FileInfo, LoadedFileReport) {
    QTemporaryDir dir;
    const QString ansi = WriteFile(dir, QStringLiteral("a.txt"), QByteArray(1536, 'a'));
    const QString utf8 = WriteFile(dir, QStringLiteral("x.TXT"), QByteArray("\xEF\xBB\xBFhi"));
    const QString bin = WriteFile(dir, QStringLiteral("data.bin"), QByteArray(10, '\0'));
    struct Case {
        LoadedFile file;
        QString report;
    };
    const Case cases[] = {
        {{ansi, "a.txt", true},
         QStringLiteral("\r已加载:") + ansi + QStringLiteral("\r编码:ANSI\t拢共:1.50kB\r")},
        {{utf8, "x.TXT", true},
         QStringLiteral("\r已加载:") + utf8 + QStringLiteral("\r编码:UTF_8\t拢共:5.00B\r")},
        {{bin, "data.bin", true},
         QStringLiteral("\r已加载:") + bin + QStringLiteral("\r拢共:10.00B\r")},
        {{dir.filePath("gone.txt"), "gone.txt", true},
         QStringLiteral("\r已加载:") + dir.filePath("gone.txt") + QStringLiteral("\r编码:")},
        {{dir.path() + "/d.txt", "d.txt", true},
         QStringLiteral("\r已加载:") + dir.path() + QStringLiteral("/d.txt\r编码:")},
        {{ansi, "a.txt", false}, QString()},
    };
    QDir().mkdir(dir.path() + "/d.txt"); // a folder is not opened
    for (const Case& c : cases) {
        CRecordingTextBox box;
        ShowLoadedFileInfo(box, c.file);
        EXPECT_EQ(box.GetText(), c.report) << c.file.path.toStdString();
    }
}

TEST(FileInfo, ProgressText) {
    EXPECT_EQ(FileProgressText(1, 100000), QStringLiteral("0001/100000B"));
    EXPECT_EQ(FileProgressText(100000, 100000), QStringLiteral("100000/100000B"));
    EXPECT_EQ(FileProgressText(5368709120ull, 5368709120ull),
              QStringLiteral("5368709120/5368709120B"));
}

TEST(FileInfo, RestoreAndChoose) {
    QTemporaryDir dir;
    const QString file = WriteFile(dir, QStringLiteral("中文 名.bin"), "x");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(RestoreLoadedFile(file, QStringLiteral("中文 名.bin")).loaded);
    const LoadedFile gone = RestoreLoadedFile(dir.filePath("gone"), QStringLiteral("gone"));
    EXPECT_FALSE(gone.loaded);
    EXPECT_EQ(gone.path, dir.filePath("gone")); // kept for the file dialog
    EXPECT_FALSE(RestoreLoadedFile(fifo, {}).loaded);
    EXPECT_FALSE(RestoreLoadedFile(QStringLiteral("/dev/zero"), {}).loaded);
    EXPECT_FALSE(RestoreLoadedFile(dir.path(), {}).loaded);
    EXPECT_FALSE(RestoreLoadedFile(std::nullopt, std::nullopt).loaded);
    EXPECT_EQ(RestoreLoadedFile(QString(700, QChar(u'p')), QString(700, QChar(u't'))).path.size(),
              kLoadedPathMax);

    bool open = false;
    QString offered;
    const auto choose = [&](const QString& current) {
        offered = current;
        EXPECT_TRUE(open);
        return std::optional(file);
    };
    const auto choice = ChooseFileToLoad(open, QStringLiteral("/old/path"), choose);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(*choice, (LoadedFileChoice{file, QStringLiteral("中文 名.bin")}));
    EXPECT_EQ(offered, QStringLiteral("/old/path"));
    EXPECT_FALSE(open);
    open = true; // a dialog is already up
    EXPECT_FALSE(ChooseFileToLoad(open, {}, choose).has_value());
    open = false;
    EXPECT_FALSE(ChooseFileToLoad(open, {}, [](const QString&) {
                     return std::optional(QStringLiteral("/") + QString(kLoadedPathMax, u'x'));
                 }).has_value());
    EXPECT_FALSE(ChooseFileToLoad(open, {}, [](const QString&) {
                     return std::optional<QString>();
                 }).has_value());

    LoadedFile loaded;
    CRecordingTextBox box;
    ApplyLoadedFile(loaded, *choice, box);
    EXPECT_TRUE(loaded.loaded);
    EXPECT_TRUE(box.GetText().contains(file));
}

TEST_F(FileSendTest, SendsEveryByteAsStored) {
    // Every byte value, line feeds and a byte-order mark included, over two chunks.
    QByteArray bytes("\xEF\xBB\xBF");
    for (int i = 0; bytes.size() < 100000; ++i) {
        bytes.append(static_cast<char>(i * 7 + i / 256));
    }
    const QString path = WriteFile(m_dir, QStringLiteral("发送 file.bin"), bytes);
    Start(Loaded(path));
    const QByteArray got = m_pair.ReadFarCount(bytes.size(), 60000);
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
    EXPECT_EQ(m_state.SendProgressText.Get(), QStringLiteral("100000/100000B"));
    EXPECT_EQ(m_host->Recv.GetText(), QStringLiteral("\r正在发送:") + path +
                                          QStringLiteral("\r\r发送完成:发送 file.bin\r"));
    // The port was opened for the send and closed again at its end.
    EXPECT_EQ(m_host->OpenCloses, 2);
    EXPECT_FALSE(m_state.PortOpen);
    EXPECT_FALSE(m_state.PortOpenedForSend);
    EXPECT_FALSE(m_state.FileSendCancelled);
    EXPECT_GE(m_host->Titles, 100000);
    EXPECT_EQ(m_host->DelayReads, 0); // mode 2100: no waits
}

TEST_F(FileSendTest, CancelStopsBetweenTwoBytes) {
    const QByteArray bytes(200000, 'c');
    const QString path = WriteFile(m_dir, QStringLiteral("big.bin"), bytes);
    m_host->OnOpenClose(); // already open: the send leaves it open
    ASSERT_TRUE(m_state.PortOpen);
    CFarDrain drain(m_pair);
    Start(Loaded(path));
    ASSERT_TRUE(WaitUntil([&] { return drain.Count() >= 1000; }));
    ASSERT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
              SendFileAction::Cancelled);
    EXPECT_TRUE(m_host->Event.IsSet()); // so that a running wait ends too
    ASSERT_TRUE(WaitDone());
    const QByteArray got = drain.Stop();
    EXPECT_TRUE(m_state.FileSendCancelled);
    EXPECT_LT(got.size(), bytes.size());
    // The progress counts exactly what went out.
    EXPECT_EQ(m_state.SendProgressText.Get(), FileProgressText(got.size(), bytes.size()));
    EXPECT_TRUE(m_host->Recv.GetText().endsWith(QStringLiteral("\r发送取消:big.bin\r")));
    EXPECT_TRUE(m_state.PortOpen);
}

TEST_F(FileSendTest, MissingEmptyAndUnreadableFiles) {
    const QString removed = WriteFile(m_dir, QStringLiteral("removed.bin"), "gone");
    QFile::remove(removed);
    const QString empty = WriteFile(m_dir, QStringLiteral("empty.bin"), {});
    const QString fifo = m_dir.filePath("fifo.bin");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A file that cannot be opened ends as a failure, never as a completed send.
    for (const QString& path : {removed, empty, fifo}) {
        m_host->Recv.SetText({});
        Start(Loaded(path));
        ASSERT_TRUE(WaitDone()) << path.toStdString();
        const QString end =
            path == empty ? QStringLiteral("发送完成:") : QStringLiteral("发送失败:");
        EXPECT_EQ(m_host->Recv.GetText(), QStringLiteral("\r正在发送:") + path +
                                              QStringLiteral("\r\r") + end +
                                              QFileInfo(path).fileName() + QStringLiteral("\r"));
    }
    EXPECT_TRUE(m_pair.ReadFar(200, 1000).isEmpty());
}

TEST_F(FileSendTest, LineWaitsAndRepeatedPasses) {
    const QString lines = WriteFile(m_dir, QStringLiteral("lines.txt"), "a\nb\nc");
    m_host->Delay.SetText(QStringLiteral("20"));
    // One pass with a wait after each line feed, none at the end of the file.
    m_state.Selected_DelayType = kDelayOnceLines;
    Start(Loaded(lines));
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(m_host->DelayReads, 2);
    EXPECT_EQ(m_pair.ReadFar(), QByteArray("a\nb\nc"));

    // Looping: passes follow each other until cancelled; a 0-byte file loops too.
    m_state.Selected_DelayType = kDelayLoopAll;
    Start(Loaded(lines));
    QByteArray got = m_pair.ReadFarCount(15, 10000);
    EXPECT_EQ(got, QByteArray("a\nb\nca\nb\nca\nb\nc"));
    StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(lines));
    ASSERT_TRUE(WaitDone());

    const QString empty = WriteFile(m_dir, QStringLiteral("empty.bin"), {});
    m_host->DelayReads = 0;
    Start(Loaded(empty));
    ASSERT_TRUE(WaitUntil([&] { return m_host->DelayReads >= 3; }));
    StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(empty));
    ASSERT_TRUE(WaitDone());
    // Noticed only in a pass wait with nothing left to write: a normal end.
    EXPECT_FALSE(m_state.FileSendCancelled);
    EXPECT_TRUE(m_host->Recv.GetText().endsWith(QStringLiteral("发送完成:empty.bin\r")));
}

TEST_F(FileSendTest, CommandDecisions) {
    const QString path = WriteFile(m_dir, QStringLiteral("x.bin"), "x");
    EXPECT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, LoadedFile{path, "x.bin", false}),
              SendFileAction::Nothing);
    EXPECT_EQ(m_host->OpenCloses, 0);
    // Finishing (cancelled, worker not yet ended): nothing.
    m_state.FileSendBusy = false;
    m_state.FileSendReady = false;
    m_state.PortOpen = true;
    EXPECT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
              SendFileAction::Nothing);
    m_state.FileSendReady = true;
    m_state.PortOpen = false;
    // A port that will not open: no send starts.
    m_pair.Kill(SIGTERM);
    EXPECT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
              SendFileAction::PortNotOpened);
    EXPECT_FALSE(m_state.PortOpenedForSend);
    EXPECT_TRUE(m_state.FileSendReady);
}

TEST_F(FileSendTest, HugeSparseFileKeepsMemoryFlat) {
    const QString path = m_dir.filePath("huge.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(1LL << 30));
    }
    CFarDrain drain(m_pair);
    Start(Loaded(path));
    ASSERT_TRUE(WaitUntil([&] { return drain.Count() > 70000; }, 60s));
    const long before = RssKiB();
    const qsizetype mark = drain.Count();
    ASSERT_TRUE(WaitUntil([&] { return drain.Count() > mark + 70000; }, 60s));
    const long after = RssKiB();
    StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path));
    EXPECT_TRUE(WaitDone());
    drain.Stop();
    EXPECT_TRUE(m_state.FileSendCancelled);
    // An address-sanitizer build holds freed blocks in quarantine, so its RSS says nothing.
    if (dlsym(RTLD_DEFAULT, "__asan_init") == nullptr) {
        EXPECT_LT(after - before, 4096) << before << " -> " << after << " KiB";
    }
    EXPECT_TRUE(m_state.SendProgressText.Get().endsWith(QStringLiteral("/1073741824B")));
}

TEST_F(FileSendTest, FileCutShortDuringTheSend) {
    // No two chunks alike, so a stale or repeated buffer would not pass for the file.
    QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    const QString path = WriteFile(m_dir, QStringLiteral("shrinks.bin"), bytes);
    CFarDrain drain(m_pair);
    Start(Loaded(path));
    ASSERT_TRUE(WaitUntil([&] { return drain.Count() >= 1000; }));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0);
    ASSERT_TRUE(WaitDone());
    const QByteArray got = drain.Stop();
    // What was read before the cut still goes out, however much that was: the far end got
    // the file's first bytes in order and nothing else; then the pass ends normally.
    EXPECT_GE(got.size(), 1000);
    EXPECT_TRUE(bytes.startsWith(got)) << got.size() << " bytes are not the file's first ones";
    EXPECT_FALSE(m_state.FileSendCancelled);
    EXPECT_TRUE(m_host->Recv.GetText().endsWith(QStringLiteral("\r发送完成:shrinks.bin\r")));
}

TEST_F(FileSendTest, SecondPressRightAfterTheFirstCancels) {
    const QString path = WriteFile(m_dir, QStringLiteral("quick.bin"), QByteArray(50000, 'q'));
    for (int round = 0; round < 20; ++round) {
        Start(Loaded(path));
        // However early the second press comes, it cancels this send and starts no other.
        ASSERT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
                  SendFileAction::Cancelled);
        ASSERT_TRUE(WaitDone());
        EXPECT_TRUE(m_state.FileSendCancelled);
    }
    EXPECT_LT(m_pair.ReadFar(200, 5000).size(), 20 * 50000);
}

// Files that are no regular file are refused when chosen, as when dropped: nothing loads.
TEST(FileInfo, NonRegularFilesAreRefusedAtLoad) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath("zero.bin");
    ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, link, dir.path()}) {
        bool open = false;
        EXPECT_FALSE(ChooseFileToLoad(open, {}, [&](const QString&) { return std::optional(path); })
                         .has_value())
            << path.toStdString();
    }
}

// A looping send of an empty file (or one emptied while it runs) with no delay pauses
// between its empty passes instead of spinning; a cancel still ends it at once.
TEST_F(FileSendTest, EmptyPassesDoNotSpin) {
    for (const int mode : {kDelayLoopAll, kDelayLoopLines}) {
        SCOPED_TRACE(mode);
        m_state.Selected_DelayType = mode;
        m_host->Delay.SetText(QStringLiteral("0"));
        const QString path = WriteFile(m_dir, QStringLiteral("empty.bin"), {});
        Start(Loaded(path));
        // A spinning worker would use about 2000 ms in every window.
        EXPECT_LT(
            probe::SettledCpuMs(
                [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, 400.0),
            400.0);
        ASSERT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
                  SendFileAction::Cancelled);
        ASSERT_TRUE(WaitDone());
    }
}

// The worker closes the port it opened and refreshes before it reports ready, and touches
// nothing after: a send started once it is ready keeps its port and loses nothing.
TEST_F(FileSendTest, ReadyIsTheWorkersLastAct) {
    const QString path = WriteFile(m_dir, QStringLiteral("short.bin"), "file\n");
    std::atomic<bool> paused{false};
    std::atomic<bool> release{false};
    std::atomic<bool> readyWhilePaused{true};
    m_host->PauseWorkerOpenClose = [&] {
        readyWhilePaused = m_state.FileSendReady.load();
        paused = true;
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    };
    Start(Loaded(path)); // opens the port for the send
    ASSERT_TRUE(WaitUntil([&] { return paused.load(); }));
    EXPECT_FALSE(readyWhilePaused);
    // Held at that point, the kind is still finishing: a press starts nothing.
    EXPECT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
              SendFileAction::Nothing);
    release = true;
    ASSERT_TRUE(WaitDone());
    EXPECT_FALSE(m_state.PortOpen);

    // Another send at once (as a text send would): it opens the port and keeps it.
    m_host->PauseWorkerOpenClose = nullptr;
    m_host->OnOpenClose();
    ASSERT_TRUE(m_state.PortOpen);
    const QByteArray lines = "1\n2\n3\n4\n5\n6\n";
    EXPECT_EQ(m_pair.ReadFarCount(5, 5000), QByteArray("file\n"));
    for (const char c : lines) {
        m_port.Write(&c, 1);
    }
    EXPECT_EQ(m_pair.ReadFarCount(lines.size(), 5000), lines);
    EXPECT_TRUE(m_state.PortOpen);
    EXPECT_EQ(m_host->CallsAfterReady, 0);
}

// A cancel during a long line wait ends the send at once (the wait is an hour here).
TEST_F(FileSendTest, CancelEndsARunningWait) {
    const QString path = WriteFile(m_dir, QStringLiteral("paced.txt"), "a\nb\n");
    m_state.Selected_DelayType = kDelayOnceLines;
    m_host->Delay.SetText(QStringLiteral("3600000"));
    Start(Loaded(path));
    ASSERT_EQ(m_pair.ReadFarCount(2, 5000), QByteArray("a\n"));
    ASSERT_TRUE(WaitUntil([&] { return m_host->DelayReads >= 1; }));
    ASSERT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
              SendFileAction::Cancelled);
    ASSERT_TRUE(WaitDone());
    EXPECT_TRUE(m_state.FileSendCancelled);
    EXPECT_TRUE(m_host->Recv.GetText().endsWith(QStringLiteral("\r发送取消:paced.txt\r")));
    EXPECT_TRUE(m_pair.ReadFar(100, 300).isEmpty());
}

// A cancel while a write waits on a far end that never reads: the write ends with the cancel,
// and the progress counts exactly the bytes that went out.
TEST_F(FileSendTest, CancelCutsAStalledWriteAndCountsExactly) {
    const QByteArray bytes(1 << 20, 's');
    const QString path = WriteFile(m_dir, QStringLiteral("stall.bin"), bytes);
    m_host->OnOpenClose();
    ASSERT_TRUE(m_state.PortOpen);
    ASSERT_GE(m_pair.FarFd(), 0); // opened, never read during the send
    Start(Loaded(path));
    // Until the progress stands still: the worker waits inside a write.
    QString last;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString now = m_state.SendProgressText.Get();
            const bool still = !now.isEmpty() && now == last;
            last = now;
            std::this_thread::sleep_for(300ms);
            return still;
        },
        60s));
    ASSERT_EQ(StartOrCancelFileSend(*m_host, m_port, m_state, Loaded(path)),
              SendFileAction::Cancelled);
    ASSERT_TRUE(WaitDone());
    EXPECT_TRUE(m_state.FileSendCancelled);
    EXPECT_TRUE(m_host->Recv.GetText().endsWith(QStringLiteral("\r发送取消:stall.bin\r")));
    const QByteArray got = m_pair.ReadFar(500, 30000);
    EXPECT_GT(got.size(), 0);
    EXPECT_EQ(m_state.SendProgressText.Get(), FileProgressText(got.size(), bytes.size()));
}
