/*
 * Calls RunTransfer directly on a serial port, without the dialog, while lrzsz or a silent
 * descriptor plays the far end of a pty pair. A request names the protocol, direction and files,
 * an atomic flag keeps the transfer running until it is cleared, and a callback receives progress.
 * The tests cover complete transfers, a cancel midway, a far end that stays silent and a program
 * that is not installed. The last one feeds program output straight to the progress parser.
 */
#include "serial/TransferSession.h"

#include "serial/CSerialPort.h"
#include "support/FarProgram.h"
#include "support/FileBytes.h"
#include "support/PtyPair.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The far end's program for the other half of a transfer.
QStringList FarCommand(TransferProtocol protocol, TransferDirection local, const QString& file) {
    // The far end does the opposite of the local side: a local receive needs a sending program
    // there.
    const bool farSends = local == TransferDirection::Receive;
    switch (protocol) {
    case TransferProtocol::Xmodem:
        // XMODEM transmits no file name, so rx must be told one. Only the last part of the path is
        // passed, as the program runs in the far folder. The -c option asks for CRC instead of the
        // plain checksum.
        return farSends ? QStringList{"sx", "-b", file}
                        : QStringList{"rx", "-b", "-c", QFileInfo(file).fileName()};
    case TransferProtocol::Ymodem:
        return farSends ? QStringList{"sb", "-b", file} : QStringList{"rb", "-b"};
    // Leaves the switch for the return below, which gives the function a result on every path.
    case TransferProtocol::Zmodem:
        break;
    }
    return farSends ? QStringList{"sz", "-b", file} : QStringList{"rz", "-b"};
}

// Members are built in the order written, and pair needs the directory from ports, so ports has to
// stay first.
struct Rig {
    VirtualPortDir ports;
    PtyPair pair{ports.Path()};
    CSerialPort port;
    QTemporaryDir near;
    QTemporaryDir far;

    bool Ready() {
        // The checks stop at the first failure, so the port is opened only once the pair is
        // running and both folders exist.
        return pair.IsRunning() && near.isValid() && far.isValid() &&
               port.Open(pair.PortPath(), 115200, 8, 0, 0, 0);
    }
    std::unique_ptr<CFarProgram> StartFar(const QStringList& command) {
        return std::make_unique<CFarProgram>(pair.FarPath(), command.front(), command.mid(1),
                                             far.path(), far.filePath(".stderr"));
    }
};

} // namespace

TEST(TransferSession, AMegabyteGoesByteExactInEachProtocolAndDirection) {
    const QByteArray data = RandomBytes(1024 * 1024, 24);
    for (TransferProtocol protocol :
         {TransferProtocol::Xmodem, TransferProtocol::Ymodem, TransferProtocol::Zmodem}) {
        for (TransferDirection direction : {TransferDirection::Send, TransferDirection::Receive}) {
            const std::string what = ProtocolName(protocol).toStdString() +
                                     (direction == TransferDirection::Send ? " send" : " receive");
            // A new rig for each combination keeps leftover bytes and files of one transfer out of
            // the next.
            Rig rig;
            ASSERT_TRUE(rig.Ready()) << what;
            TransferRequest request;
            request.protocol = protocol;
            request.direction = direction;
            QString source;
            QString target;
            std::unique_ptr<CFarProgram> far;
            if (direction == TransferDirection::Send) {
                source = rig.near.filePath("image.bin");
                // With XMODEM the receiver picks the name, so a different one is used; the other
                // two protocols carry image.bin across.
                target = rig.far.filePath(protocol == TransferProtocol::Xmodem ? "got.bin"
                                                                               : "image.bin");
                ASSERT_TRUE(WriteFile(source, data));
                request.file = source;
                request.fileSize = static_cast<std::uint64_t>(data.size());
                far = rig.StartFar(FarCommand(protocol, direction, target));
            } else {
                source = rig.far.filePath("image.bin");
                target = rig.near.filePath(protocol == TransferProtocol::Xmodem ? "got.bin"
                                                                                : "image.bin");
                ASSERT_TRUE(WriteFile(source, data));
                request.file = target; // XMODEM's target; the others name it themselves
                request.folder = rig.near.path();
                far = rig.StartFar(FarCommand(protocol, direction, source));
            }
            ASSERT_TRUE(far->Started()) << what;
            std::atomic<bool> running{true};
            // Overwritten by every report, so after the call it holds the final one, which for a
            // send must read 1048576 of 1048576.
            TransferProgressInfo last;
            const TransferResult result = RunTransfer(
                rig.port, request, running, [&](const TransferProgressInfo& info) { last = info; });
            EXPECT_EQ(result.outcome, TransferOutcome::Done)
                << what << ": " << result.message.toStdString();
            ASSERT_TRUE(WaitUntil([&] { return far->Exit().has_value(); }, 60000)) << what;
            EXPECT_EQ(far->Exit(), std::optional(0))
                << what << ReadFile(rig.far.filePath(".stderr")).right(300).toStdString();
            QByteArray got = ReadFile(target);
            // XMODEM pads the last block to its size with SUB (0x1A).
            if (protocol == TransferProtocol::Xmodem && got.size() > data.size()) {
                EXPECT_EQ(got.mid(data.size()), QByteArray(got.size() - data.size(), '\x1A'));
                got.truncate(data.size());
            }
            EXPECT_TRUE(got == data) << what << ": " << got.size() << " bytes";
            // Only a send knows its total for certain, from fileSize; an XMODEM receiver is never
            // told the size.
            if (direction == TransferDirection::Send) {
                EXPECT_EQ(last.total, std::optional<std::uint64_t>(data.size())) << what;
                EXPECT_EQ(last.done, static_cast<std::uint64_t>(data.size())) << what;
            }
            // The file's bytes travel in one direction and the replies in the other, so the sum
            // covers both cases. Protocol overhead can only make it larger.
            EXPECT_GE(result.fromFar + result.toFar, static_cast<std::uint64_t>(data.size()));
        }
    }
}

TEST(TransferSession, ACancelEndsBothSidesAndTheLineGoesOn) {
    const QByteArray data = RandomBytes(8 * 1024 * 1024, 24);
    for (TransferDirection direction : {TransferDirection::Send, TransferDirection::Receive}) {
        Rig rig;
        ASSERT_TRUE(rig.Ready());
        TransferRequest request;
        request.protocol = TransferProtocol::Zmodem;
        request.direction = direction;
        // Both operands are lvalues of one type, so the choice refers to the folder itself and
        // copies nothing.
        const QString source =
            (direction == TransferDirection::Send ? rig.near : rig.far).filePath("big.bin");
        ASSERT_TRUE(WriteFile(source, data));
        request.file = source;
        request.folder = rig.near.path();
        std::unique_ptr<CFarProgram> far =
            rig.StartFar(FarCommand(request.protocol, direction, source));
        ASSERT_TRUE(far->Started());
        std::atomic<bool> running{true};
        // Cancelled in the middle: once a part of the file went over.
        const TransferResult result =
            RunTransfer(rig.port, request, running, [&](const TransferProgressInfo& info) {
                // 256 * 1024 is 262144 bytes, about 3 percent of the 8 MiB file, so plenty is left
                // to send when the flag is cleared. Later reports may clear it again without
                // effect.
                if (info.done > 256 * 1024) {
                    running = false;
                }
            });
        EXPECT_EQ(result.outcome, TransferOutcome::Cancelled);
        // The far side took the cancel: it ends, with a failure, long before its own
        // time-outs would end it. What it still sends is read away meanwhile, as the
        // resumed receive thread would.
        const auto drain = [&] {
            char sink[4096];
            // Reads until no input has come for 20 ms, and throws the bytes away.
            while (rig.port.WaitForInput(20) > 0) {
                rig.port.Read(sink, sizeof sink);
            }
        };
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Draining is part of the polled condition because a far program blocked on a full
                // line could not get to its exit.
                drain();
                return far->Exit().has_value();
            },
            30000))
            << (direction == TransferDirection::Send ? "send " : "receive ") << result.toFar << " "
            << result.fromFar << " " << result.message.toStdString() << "\n"
            << ReadFile(rig.far.filePath(".stderr")).right(400).toStdString();
        EXPECT_NE(far->Exit(), std::optional(0));
        // The line is the receive thread's again, with nothing of the transfer in the way
        // of what comes next.
        drain();
        ASSERT_TRUE(rig.pair.WriteFar("after the transfer\n"));
        QByteArray got;
        ASSERT_TRUE(WaitUntil(
            [&] {
                char buffer[256];
                if (rig.port.WaitForInput(10) > 0) {
                    // Read may return a negative count on failure; max turns that into an append
                    // of nothing. The pieces are collected in got, as the line may arrive in
                    // several reads.
                    const int n = rig.port.Read(buffer, sizeof buffer);
                    got.append(buffer, std::max(n, 0));
                }
                return got.contains("after the transfer\n");
            },
            10000));
    }
}

TEST(TransferSession, AFarEndThatNeverAnswersIsGivenUpAndCancelled) {
    Rig rig;
    ASSERT_TRUE(rig.Ready());
    const QString source = rig.near.filePath("a.bin");
    ASSERT_TRUE(WriteFile(source, RandomBytes(1000, 24)));
    const int farFd = rig.pair.FarFd(); // opened: the far end listens and stays silent
    ASSERT_GE(farFd, 0);
    for (TransferProtocol protocol :
         {TransferProtocol::Xmodem, TransferProtocol::Ymodem, TransferProtocol::Zmodem}) {
        TransferRequest request;
        request.protocol = protocol;
        request.direction = TransferDirection::Send;
        request.file = source;
        // A short deadline, so that three unanswered transfers in a row take seconds.
        request.idleDeadlineMs = 1500;
        std::atomic<bool> running{true};
        // The callback is left empty, so a transfer must also work without anyone listening to its
        // progress.
        const TransferResult result = RunTransfer(rig.port, request, running, {});
        EXPECT_EQ(result.outcome, TransferOutcome::NoAnswer)
            << ProtocolName(protocol).toStdString();
        EXPECT_EQ(result.fromFar, 0u);
        // What reached the far side ends with the protocol's cancel.
        const QByteArray got = rig.pair.ReadFar();
        EXPECT_TRUE(got.endsWith(TransferCancelBytes()))
            << ProtocolName(protocol).toStdString() << ": " << got.right(40).toHex().toStdString();
    }
}

TEST(TransferSession, AMissingProgramIsSaidSoAndTouchesNothing) {
    Rig rig;
    ASSERT_TRUE(rig.Ready());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", rig.far.path().toLocal8Bit()); // an empty folder
    TransferRequest request;
    // The protocol stays at its default, which the expected program name rz shows to be ZMODEM.
    request.direction = TransferDirection::Receive;
    request.folder = rig.near.path();
    std::atomic<bool> running{true};
    const TransferResult result = RunTransfer(rig.port, request, running, {});
    qputenv("PATH", oldPath);
    EXPECT_EQ(result.outcome, TransferOutcome::NotInstalled);
    EXPECT_EQ(result.program, QStringLiteral("rz"));
    EXPECT_EQ(result.toFar, 0u);
    EXPECT_TRUE(rig.pair.ReadFar(200, 1000).isEmpty());
}

TEST(TransferPrograms, ProgressReportsAreRead) {
    CTransferProgress p;
    p.Feed("rz waiting to receive.Sending: f.bin\r\nBytes Sent:  12");
    // The number is split between two feeds, 12 and 3456, and must come out as 123456, so an
    // unfinished piece has to be kept until more arrives.
    p.Feed("3456/1048576   BPS:7382 ETA 00:01  \r");
    EXPECT_EQ(p.Done(), std::optional<std::uint64_t>(123456));
    EXPECT_EQ(p.Total(), std::optional<std::uint64_t>(1048576));
    p.Feed("Xmodem sectors/kbytes sent: 999/124k\r");
    // The count is taken from the sectors, 999 * 128 = 127872 bytes; the 124k beside it is rounded
    // down and would give 126976.
    EXPECT_EQ(p.Done(), std::optional<std::uint64_t>(999 * 128));
    p.Feed("\rBlocks received: 231\rrz:\tSecurity Violation\n");
    // A carriage return ends a line too, so the block count before it is not part of the message.
    EXPECT_EQ(p.LastMessage(), QStringLiteral("rz:\tSecurity Violation"));
    EXPECT_EQ(TransferProgressText(TransferProtocol::Zmodem, TransferDirection::Send, 12, 3000),
              QStringLiteral("ZMODEM发送 0012/3000B"));
    EXPECT_EQ(TransferCancelBytes().count('\x18'), 10);
}
