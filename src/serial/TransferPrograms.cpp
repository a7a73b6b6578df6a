/*
 * Turns a protocol and direction into an lrzsz command line and working folder, and turns the
 * program's error output back into progress. TransferCommandFor and TransferFolderFor belong
 * together: an XMODEM receive passes a bare file name that is right only in the folder the other
 * returns. CTransferProgress collects bytes into lines in Feed and sorts each line in TakeLine
 * into counts or a message. TransferProgressText formats the counts for display.
 */
#include "serial/TransferPrograms.h"

#include "res/Texts.h"

#include <QFileInfo>
#include <QRegularExpression>

QString ProtocolName(TransferProtocol protocol) {
    switch (protocol) {
    case TransferProtocol::Xmodem:
        return QStringLiteral("XMODEM");
    case TransferProtocol::Ymodem:
        return QStringLiteral("YMODEM");
    case TransferProtocol::Zmodem:
        break;
    }
    return QStringLiteral("ZMODEM");
}

// Sending "/tmp/a.bin" by YMODEM gives "sb -vv -b -- /tmp/a.bin". The "--" ends the options, so a
// file name that begins with a dash is not read as one.
TransferCommand TransferCommandFor(TransferProtocol protocol, TransferDirection direction,
                                   const QString& file) {
    // -vv: progress on the error output; -b: the bytes as they are.
    const QStringList common = {QStringLiteral("-vv"), QStringLiteral("-b")};
    TransferCommand command;
    if (direction == TransferDirection::Send) {
        command.program = protocol == TransferProtocol::Xmodem   ? QStringLiteral("sx")
                          : protocol == TransferProtocol::Ymodem ? QStringLiteral("sb")
                                                                 : QStringLiteral("sz");
        command.args = common;
        command.args << QStringLiteral("--") << file;
        return command;
    }
    if (protocol == TransferProtocol::Xmodem) {
        // The user chose (and agreed to replace) the file; ask the sender for CRC blocks. The
        // program runs in the file's folder and is given its bare name (restricted mode takes
        // no absolute name).
        command.program = QStringLiteral("rx");
        command.args = common;
        command.args << QStringLiteral("-c") << QStringLiteral("-y") << QStringLiteral("--")
                     << QFileInfo(file).fileName();
        return command;
    }
    // Restricted mode (lrzsz's default, asked for anyway): no absolute names, no "..".
    command.program =
        protocol == TransferProtocol::Ymodem ? QStringLiteral("rb") : QStringLiteral("rz");
    command.args = common;
    command.args << QStringLiteral("-E") << QStringLiteral("-R");
    return command;
}

QString TransferFolderFor(TransferProtocol protocol, TransferDirection direction,
                          const QString& file, const QString& folder) {
    // For "/data/in.bin" this gives "/data", where the bare name "in.bin" from TransferCommandFor
    // then lands.
    if (protocol == TransferProtocol::Xmodem && direction == TransferDirection::Receive) {
        return QFileInfo(file).absolutePath();
    }
    return folder;
}

QByteArray TransferCancelBytes() {
    return QByteArray(10, '\x18') + QByteArray(10, '\b');
}

void CTransferProgress::Feed(QByteArrayView bytes) {
    for (char c : bytes) {
        // Either character ends a line, since progress is redrawn with a carriage return alone.
        // The second half of a CR LF pair finds m_partial empty and is skipped.
        if (c == '\r' || c == '\n') {
            if (!m_partial.isEmpty()) {
                TakeLine(QString::fromLocal8Bit(m_partial));
                // Beyond 4096 bytes the rest of a line is dropped, which bounds the memory that
                // output without line ends can take.
                m_partial.clear();
            }
        } else if (m_partial.size() < 4096) {
            m_partial += c;
        }
    }
}

// Tries the progress patterns in turn; a line that fits none becomes the message. "Bytes Sent:
// 1024/4096" sets done to 1024 and total to 4096.
void CTransferProgress::TakeLine(const QString& line) {
    static const QRegularExpression bytesLine(
        QStringLiteral(R"(Bytes (?:Sent|received):\s*(\d+)(?:\s*/\s*(\d+))?)"));
    static const QRegularExpression sectorsLine(
        QStringLiteral(R"(sectors/kbytes sent:\s*(\d+)\s*/)"));
    static const QRegularExpression blocksLine(QStringLiteral(R"(Blocks received:\s*\d+)"));
    const QString text = line.trimmed();
    if (text.isEmpty()) {
        return;
    }
    if (const QRegularExpressionMatch m = bytesLine.match(text); m.hasMatch()) {
        m_done = m.captured(1).toULongLong();
        // A line without a total leaves the earlier one in place.
        if (m.hasCaptured(2) && !m.captured(2).isEmpty()) {
            m_total = m.captured(2).toULongLong();
        }
        return;
    }
    if (const QRegularExpressionMatch m = sectorsLine.match(text); m.hasMatch()) {
        // Counted in sectors of 128 bytes whatever the block size.
        m_done = m.captured(1).toULongLong() * 128;
        // The last sector is padded, so the count can pass the file's size: with a total of 300,
        // three sectors make 384 and are cut to 300.
        if (m_total && *m_done > *m_total) {
            m_done = m_total;
        }
        return;
    }
    // Recognised only to keep it out of m_message; no count is taken from it.
    if (blocksLine.match(text).hasMatch()) {
        return;
    }
    m_message = text.left(200);
}

QString TransferProgressText(TransferProtocol protocol, TransferDirection direction,
                             std::uint64_t done, std::optional<std::uint64_t> total) {
    QString text = ProtocolName(protocol);
    text += QString::fromUtf16(direction == TransferDirection::Send ? texts::kTransferSendWord
                                                                    : texts::kTransferReceiveWord);
    text += u' ';
    if (total) {
        // Pads done to at least four digits; longer numbers are printed whole.
        text += QString::asprintf("%04llu/%lluB", static_cast<unsigned long long>(done),
                                  static_cast<unsigned long long>(*total));
    } else {
        text += QString::asprintf("%04lluB", static_cast<unsigned long long>(done));
    }
    return text;
}
