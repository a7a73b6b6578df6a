#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The file transfers over the open port, carried out by the lrzsz programs.
enum class TransferProtocol { Xmodem, Ymodem, Zmodem };
enum class TransferDirection { Send, Receive };

// "XMODEM", "YMODEM" or "ZMODEM".
QString ProtocolName(TransferProtocol protocol);

struct TransferCommand {
    QString program;
    QStringList args;
};

// The lrzsz program and its arguments: a send takes file (an absolute path); an XMODEM
// receive writes file (the protocol carries no name; the program runs in TransferFolderFor's
// folder); YMODEM and ZMODEM receives write the names the sender gives into the program's
// working folder, never replacing a file (a name already there gets a number appended) and
// refusing names that lead out of the folder.
TransferCommand TransferCommandFor(TransferProtocol protocol, TransferDirection direction,
                                   const QString& file);

// The folder the program runs in: an XMODEM receive's file's own, else folder.
QString TransferFolderFor(TransferProtocol protocol, TransferDirection direction,
                          const QString& file, const QString& folder);

// What every protocol's receiver takes as the end of a transfer: ten CAN, then ten
// backspaces to wipe them off a terminal that shows them.
QByteArray TransferCancelBytes();

// Reads the progress the lrzsz programs report on their error output ("-vv"): byte counts
// where they give them, and the last line that is no progress report (a reason for a
// failure). Fed in any pieces.
class CTransferProgress {
public:
    void Feed(QByteArrayView bytes);
    // Bytes of the file done so far, and the file's size, as far as reported.
    std::optional<std::uint64_t> Done() const { return m_done; }
    std::optional<std::uint64_t> Total() const { return m_total; }
    QString LastMessage() const { return m_message; }

private:
    void TakeLine(const QString& line);

    QByteArray m_partial;
    std::optional<std::uint64_t> m_done;
    std::optional<std::uint64_t> m_total;
    QString m_message;
};

// The title's progress of a transfer: "ZMODEM发送 0123/1048576B" (a send) or
// "ZMODEM接收 0123B" (a receive without a known size).
QString TransferProgressText(TransferProtocol protocol, TransferDirection direction,
                             std::uint64_t done, std::optional<std::uint64_t> total);
