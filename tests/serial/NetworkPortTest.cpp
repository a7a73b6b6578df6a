#include "platform/sys/CTelnetCodec.h"
#include "serial/CSerialPort.h"
#include "support/DeviceTermios.h"
#include "support/FarEnd.h"
#include "support/NetServers.h"
#include "support/PtyPair.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The network ports against real servers on loopback: Debian's ser2net serving one end of a
// socat pty pair (the other end plays the board), socat's TCP listener, socat dialling in.
namespace {

using Link = CNetPort::Link;

QByteArray AllByteValues(int rounds) {
    QByteArray bytes;
    for (int r = 0; r < rounds; ++r) {
        for (int v = 0; v < 256; ++v) {
            bytes.append(static_cast<char>(v));
        }
    }
    return bytes;
}

QByteArray RandomBytes(qsizetype size, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(gen() & 0xFF);
    }
    return bytes;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound = 10s) {
    const auto deadline = Clock::now() + bound;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Everything the port receives until count bytes came, the line hung up or the bound ran out.
QByteArray ReadCount(CSerialPort& port, qsizetype count, std::chrono::seconds bound = 20s) {
    QByteArray got;
    std::vector<char> buffer(65536);
    const auto deadline = Clock::now() + bound;
    while (got.size() < count && Clock::now() < deadline) {
        const int waiting = port.WaitForInput(50);
        if (waiting < 0) {
            break;
        }
        const int n = port.Read(buffer.data(), static_cast<int>(buffer.size()));
        if (n > 0) {
            got.append(buffer.data(), n);
        }
    }
    return got;
}

// Reads (and drops) what arrives until the line hangs up, as the receive thread would.
bool WaitHangUp(CSerialPort& port) {
    return Eventually([&] {
        std::array<char, 4096> sink{};
        const int waiting = port.WaitForInput(20);
        if (waiting > 0) {
            port.Read(sink.data(), static_cast<int>(sink.size()));
        }
        return waiting < 0;
    });
}

bool WaitConnected(CSerialPort& port) {
    return Eventually([&] {
               port.WaitForInput(20); // moves the connection on, as the receive thread does
               return port.Net().State() == Link::Connected || port.IsHungUp();
           }) &&
           port.Net().State() == Link::Connected;
}

// Writes everything, as a file send does, piece by piece.
bool WriteAll(CSerialPort& port, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int piece = static_cast<int>(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        const int put = port.Write(bytes.constData() + done, piece);
        if (put <= 0) {
            return false;
        }
        done += put;
    }
    return true;
}

int OpenRawFd(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

class Rfc2217 : public ::testing::Test {
protected:
    VirtualPortDir ports;
    PtyPair pair{ports.Path()};
    std::unique_ptr<CSer2Net> server;
    CSerialPort port;

    void SetUp() override {
        ASSERT_TRUE(pair.IsRunning()) << "socat did not start";
        server = std::make_unique<CSer2Net>(pair.PortTarget(), true);
        ASSERT_TRUE(server->IsRunning()) << "ser2net did not start";
        ASSERT_TRUE(port.Open(server->Url(), 115200, 8, 0, 0, 0));
        ASSERT_TRUE(port.IsRemote());
        ASSERT_TRUE(WaitConnected(port)) << "no connection to ser2net";
        // ser2net opens the device for the connection (dropping what the board sent before):
        // the board speaks once the server answered the settings.
        ASSERT_TRUE(Eventually([&] {
            std::array<char, 256> sink{};
            if (port.WaitForInput(10) > 0) {
                port.Read(sink.data(), static_cast<int>(sink.size()));
            }
            return port.Net().ServerAnswer(1) > 0;
        }));
    }
};

} // namespace

TEST_F(Rfc2217, EveryByteValueArrivesExactlyBothWays) {
    // 0xFF travels doubled on the wire and must arrive single in both directions.
    const QByteArray all = AllByteValues(4);
    ASSERT_EQ(port.Write(all.constData(), static_cast<int>(all.size())), all.size());
    EXPECT_EQ(pair.ReadFarCount(all.size()), all);

    ASSERT_TRUE(pair.WriteFar(all));
    EXPECT_EQ(ReadCount(port, all.size()), all);
}

TEST_F(Rfc2217, TenMegabytesArriveExactlyBothWays) {
    const QByteArray stream = RandomBytes(10 * 1024 * 1024, 23);
    {
        rig::CFarReader far(pair.FarFd());
        ASSERT_TRUE(WriteAll(port, stream));
        ASSERT_TRUE(Eventually([&] { return far.GotSize() >= stream.size(); }, 60s));
        far.Stop();
        EXPECT_TRUE(far.Got() == stream) << "the device received other bytes than were sent";
    }
    rig::CFarWriter writer(pair.FarFd(), 0, [&](int block) {
        const qsizetype at = static_cast<qsizetype>(block) * 65536;
        return at < stream.size() ? stream.mid(at, 65536) : QByteArray();
    });
    const QByteArray got = ReadCount(port, stream.size(), 60s);
    EXPECT_EQ(got.size(), stream.size());
    EXPECT_TRUE(got == stream) << "the port received other bytes than the device sent";
}

TEST_F(Rfc2217, LineSettingsReachTheServedDevice) {
    // A pty keeps the rate, the stop bits, the flow flags and PARODD/CMSPAR that ser2net
    // sets, but forces CS8 and clears PARENB: the data bits and whether parity is on are
    // checked in the server's answers instead (SET-DATASIZE and SET-PARITY + 100).
    struct Case {
        std::uint32_t baud;
        int dataBits;
        int stopCode;   // 0 = 1, 2 = 2
        int parityCode; // 0 none, 1 odd, 2 even, 3 mark, 4 space
        int flowMode;   // 0 none, 1 "CTS", 3 "SW"
    };
    const Case cases[] = {
        {9600, 8, 0, 0, 0}, {57600, 7, 0, 2, 0}, {19200, 6, 2, 1, 1},
        {4800, 5, 0, 3, 3}, {38400, 8, 2, 4, 0}, {115200, 8, 0, 0, 0},
    };
    const QString device = pair.PortTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << " " << c.dataBits << " stop " << c.stopCode
                                        << " parity " << c.parityCode);
        ASSERT_TRUE(port.ChangeSettings(c.baud, static_cast<std::uint8_t>(c.dataBits),
                                        static_cast<std::uint8_t>(c.stopCode),
                                        static_cast<std::uint8_t>(c.parityCode), c.flowMode));
        std::optional<LineTermios> t;
        const bool reached = Eventually([&] {
            port.WaitForInput(10);
            std::array<char, 256> sink{};
            port.Read(sink.data(), static_cast<int>(sink.size()));
            t = ReadLineTermios(device);
            return t && t->speed == c.baud && t->twoStop == (c.stopCode == 2) &&
                   t->odd == (c.parityCode == 1 || c.parityCode == 3) &&
                   (c.parityCode == 0 || t->stick == (c.parityCode >= 3)) &&
                   t->rtsCts == (c.flowMode == 1) && t->xonXoff == (c.flowMode == 3) &&
                   port.Net().ServerAnswer(1) == c.baud &&
                   port.Net().ServerAnswer(2) == c.dataBits &&
                   port.Net().ServerAnswer(3) == c.parityCode + 1 &&
                   port.Net().ServerAnswer(4) == (c.stopCode == 2 ? 2 : 1);
        });
        ASSERT_TRUE(t.has_value());
        EXPECT_TRUE(reached) << "device: speed " << t->speed << " cstopb " << t->twoStop
                             << " parodd " << t->odd << " cmspar " << t->stick << " crtscts "
                             << t->rtsCts << " ixon " << t->xonXoff << "; server: rate "
                             << port.Net().ServerAnswer(1) << " size " << port.Net().ServerAnswer(2)
                             << " parity " << port.Net().ServerAnswer(3) << " stop "
                             << port.Net().ServerAnswer(4);
    }
}

TEST_F(Rfc2217, DtrAndRtsGoToTheServer) {
    // A pty has no modem lines: ser2net cannot set them on it and answers nothing to the
    // request, and the device cannot show them. What can be checked: the requests leave the
    // line serving (a request the server misread would cut the stream), and the port reports
    // the levels it asked for. The bytes of each request are checked in the codec's test.
    for (auto line : {CTermiosPort::ModemLine::Dtr, CTermiosPort::ModemLine::Rts}) {
        for (bool on : {true, false, true}) {
            ASSERT_TRUE(port.SetModemLine(line, on));
        }
    }
    const QByteArray probe = "\xFFstill here";
    ASSERT_EQ(port.Write(probe.constData(), static_cast<int>(probe.size())), probe.size());
    EXPECT_EQ(pair.ReadFarCount(probe.size()), probe);
    const std::optional<CTermiosPort::ModemLines> lines = port.ReadModemLines();
    if (lines) { // once the server reported the modem state
        EXPECT_TRUE(lines->Dtr);
        EXPECT_TRUE(lines->Rts);
    }
}

TEST_F(Rfc2217, AKilledServerIsAHangUpAndARestartedOneServesAgain) {
    server->Kill();
    EXPECT_TRUE(WaitHangUp(port));
    EXPECT_TRUE(port.IsHungUp());
    EXPECT_EQ(port.Net().State(), Link::Dropped);
    EXPECT_EQ(port.Net().ConnectError(), CTermiosPort::OpenError::None)
        << "it was up: a hang-up, not a failed connection";
    port.Close();

    ASSERT_TRUE(server->Restart());
    ASSERT_TRUE(port.Open(server->Url(), 115200, 8, 0, 0, 0));
    ASSERT_TRUE(WaitConnected(port));
    const QByteArray hello = "again\xFF";
    ASSERT_EQ(port.Write(hello.constData(), static_cast<int>(hello.size())), hello.size());
    EXPECT_EQ(pair.ReadFarCount(hello.size()), hello);
}

TEST(NetworkPort, FailedConnectionsSayWhy) {
    // Nothing listens on a port just released: refused.
    CSerialPort port;
    const std::uint16_t closed = FreeLoopbackPort();
    struct Case {
        QString url;
        CTermiosPort::OpenError error;
    };
    const Case cases[] = {
        {QStringLiteral("tcp://127.0.0.1:%1").arg(closed), CTermiosPort::OpenError::Refused},
        {QStringLiteral("rfc2217://127.0.0.1:%1").arg(closed), CTermiosPort::OpenError::Refused},
        {QStringLiteral("tcp://no-such-host.invalid:2000"), CTermiosPort::OpenError::UnknownHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        ASSERT_TRUE(port.Open(c.url, 115200, 8, 0, 0, 0)) << "Open never waits on the network";
        EXPECT_TRUE(WaitHangUp(port));
        EXPECT_TRUE(port.IsHungUp());
        EXPECT_EQ(port.Net().State(), Link::Failed);
        EXPECT_EQ(port.Net().ConnectError(), c.error);
        EXPECT_EQ(port.Write("x", 1), 0);
        port.Close();
    }
    // Addresses that are not ones fail at once.
    for (const char* bad : {"tcp://", "tcp://host", "tcp://host:0", "tcp://host:70000",
                            "rfc2217://:3000", "tcp://a b:1", "tcp://::1:5"}) {
        EXPECT_FALSE(port.Open(QString::fromLatin1(bad), 115200, 8, 0, 0, 0)) << bad;
        EXPECT_EQ(port.LastOpenError(), CTermiosPort::OpenError::Unsupported) << bad;
    }
}

TEST(NetworkPort, AServerThatNeverAnswersTimesOut) {
    // A listener whose queue is full drops further connection requests unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(s);
    }
    std::this_thread::sleep_for(200ms); // let the queue fill (not a timing assertion)

    CSerialPort port;
    const auto started = Clock::now();
    ASSERT_TRUE(port.Open(QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(address.sin_port)), 115200,
                          8, 0, 0, 0));
    EXPECT_LT(Clock::now() - started, 1s) << "Open waited on the network";
    EXPECT_TRUE(WaitHangUp(port));
    EXPECT_EQ(port.Net().ConnectError(), CTermiosPort::OpenError::TimedOut);
    port.Close();
    for (int s : fillers) {
        ::close(s);
    }
    ::close(listener);
}

TEST(NetworkPort, RawTcpCarriesBytesAsTheyAre) {
    QTemporaryDir dir;
    const std::uint16_t tcpPort = FreeLoopbackPort();
    const QString far = dir.filePath(QStringLiteral("board"));
    CChild socat({QStringLiteral("socat"),
                  QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(tcpPort),
                  QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
    // socat serves one connection: no probe before ours, so ours is tried until it listens.
    CSerialPort port;
    const QString url = QStringLiteral("tcp://127.0.0.1:%1").arg(tcpPort);
    ASSERT_TRUE(Eventually([&] {
        port.Close();
        return port.Open(url, 0, 8, 0, 0, 0) && WaitConnected(port);
    })) << "line settings are the far side's business: even rate 0 opens";
    // socat makes its pty once a connection came.
    ASSERT_TRUE(Eventually([&] { return QFile::exists(far); }));
    EXPECT_FALSE(port.ReadModemLines().has_value());
    EXPECT_TRUE(port.ChangeSettings(9600, 7, 0, 2, 0));
    const int board = OpenRawFd(far);
    ASSERT_GE(board, 0);

    const QByteArray all = AllByteValues(2);
    ASSERT_EQ(port.Write(all.constData(), static_cast<int>(all.size())), all.size());
    QByteArray got;
    ASSERT_TRUE(Eventually([&] {
        char buffer[4096];
        const ssize_t n = ::read(board, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, n);
        }
        return got.size() >= all.size();
    }));
    EXPECT_EQ(got, all);
    ASSERT_EQ(::write(board, all.constData(), static_cast<size_t>(all.size())), all.size());
    EXPECT_EQ(ReadCount(port, all.size()), all);
    ::close(board);
    socat.Stop();
    EXPECT_TRUE(WaitHangUp(port));
    EXPECT_TRUE(port.IsHungUp());
}

TEST(NetworkPort, ListenerTakesOneIncomingConnection) {
    QTemporaryDir dir;
    const std::uint16_t tcpPort = FreeLoopbackPort();
    CSerialPort port;
    ASSERT_TRUE(port.Open(QStringLiteral("tcp-listen://:%1").arg(tcpPort), 115200, 8, 0, 0, 0));
    EXPECT_EQ(port.Net().State(), Link::Listening);
    EXPECT_EQ(port.Net().ListenAddress(), QStringLiteral("127.0.0.1:%1").arg(tcpPort));
    EXPECT_EQ(port.WaitForInput(20), 0) << "listening is not a hang-up";

    const QString far = dir.filePath(QStringLiteral("board"));
    CChild socat({QStringLiteral("socat"), QStringLiteral("TCP:127.0.0.1:%1").arg(tcpPort),
                  QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
    ASSERT_TRUE(WaitConnected(port));
    ASSERT_TRUE(Eventually([&] { return QFile::exists(far); }));
    const int board = OpenRawFd(far);
    ASSERT_GE(board, 0);
    const QByteArray all = AllByteValues(2);
    ASSERT_EQ(::write(board, all.constData(), static_cast<size_t>(all.size())), all.size());
    EXPECT_EQ(ReadCount(port, all.size()), all);
    ::close(board);
    socat.Stop();
    EXPECT_TRUE(WaitHangUp(port));
    EXPECT_EQ(port.Net().State(), Link::Dropped);
    port.Close();
}

TEST(NetworkPort, AServerIsHeardWithinBounds) {
    // A hand-made Telnet server on loopback: it holds our data, floods a subnegotiation
    // that never ends, then resumes.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    CSerialPort port;
    ASSERT_TRUE(port.Open(QStringLiteral("rfc2217://127.0.0.1:%1").arg(ntohs(address.sin_port)),
                          9600, 8, 0, 0, 0));
    const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(server, 0);
    ASSERT_TRUE(WaitConnected(port));
    auto send = [&](const QByteArray& bytes) {
        return ::send(server, bytes.constData(), static_cast<size_t>(bytes.size()), 0) ==
               bytes.size();
    };
    auto pump = [&] {
        std::array<char, 4096> sink{};
        QByteArray got;
        if (port.WaitForInput(10) > 0) {
            const int n = port.Read(sink.data(), static_cast<int>(sink.size()));
            if (n > 0) {
                got.append(sink.data(), n);
            }
        }
        return got;
    };

    // FLOWCONTROL-SUSPEND: a write waits (here until its short deadline) and sends nothing.
    ASSERT_TRUE(send(QByteArray::fromHex("fffa2c6c00fff0")));
    ASSERT_TRUE(Eventually([&] {
        pump();
        return port.Net().ServerAnswer(8) >= 0;
    }));
    CNetPort& net = port.Net();
    EXPECT_EQ(net.Write("held", 4, 300), 0);

    // An endless subnegotiation is cut, said once, and the data after it still arrives.
    QByteArray flood = QByteArray::fromHex("fffa2c6b");
    flood += QByteArray(4 * 1024, 'x');
    ASSERT_TRUE(send(flood));
    ASSERT_TRUE(send("after"));
    QByteArray data;
    ASSERT_TRUE(Eventually([&] {
        data += pump();
        return data.endsWith("after");
    }));
    EXPECT_LT(data.size(), 4 * 1024) << "the cut subnegotiation is not shown";
    EXPECT_TRUE(net.TakeOverrunNotice());
    EXPECT_FALSE(net.TakeOverrunNotice());

    // FLOWCONTROL-RESUME: the write goes out.
    ASSERT_TRUE(send(QByteArray::fromHex("fffa2c6d00fff0")));
    ASSERT_TRUE(Eventually([&] {
        pump();
        return port.Net().ServerAnswer(9) >= 0;
    }));
    EXPECT_EQ(net.Write("go\xFF", 3, 5000), 3);
    QByteArray wire;
    ASSERT_TRUE(Eventually([&] {
        char buffer[4096];
        const ssize_t n = ::recv(server, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            wire.append(buffer, n);
        }
        return wire.endsWith(QByteArray("go\xFF\xFF"));
    })) << wire.toHex().toStdString();
    EXPECT_FALSE(wire.contains("held"));
    port.Close();
    ::close(server);
    ::close(listener);
}
