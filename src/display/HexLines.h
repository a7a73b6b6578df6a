#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// A gap without data after which received bytes start a new line in the hex view.
inline constexpr std::int64_t kHexIdleGapMs = 20;

// Received bytes as lines of 16: the offset within the frame (bytes since the last idle
// gap), the bytes as "XX ", and their ASCII (printable bytes as they are, others as '.').
//
//   00000000  48 65 6C 6C 6F 0D 0A                                  Hello..
//
// A line is written once it is full or the line's frame ended (an idle gap), so its ASCII
// column is complete; until then its bytes are held (at most 15).
class CHexLines {
public:
    // Adds a read that arrived at steadyMs; returns the lines it completed. prefix, when not
    // empty, is put in front of each line whose first byte came with this read; laterPrefix,
    // when given, in front of each such line but the first.
    QString Add(QByteArrayView bytes, std::int64_t steadyMs, const QString& prefix,
                const QString* laterPrefix = nullptr);
    // Whether adding size bytes at steadyMs starts a line.
    bool StartsLine(qsizetype size, std::int64_t steadyMs) const;
    // The held line when the gap since the last byte has passed (or force), else empty.
    QString Flush(std::int64_t steadyMs, bool force);
    // Milliseconds until Flush has a line to give (0: now); -1 when nothing is held.
    std::int64_t FlushDueInMs(std::int64_t steadyMs) const;
    qsizetype HeldSize() const { return m_line.size(); }

private:
    // Writes one line of bytes (the held line or a whole one from a read) and starts afresh.
    void CompleteLine(QString& out, QByteArrayView bytes);

    QByteArray m_line;           // bytes of the line not yet written
    QString m_linePrefix;        // the prefix of the held line
    std::uint32_t m_offset = 0;  // frame offset of the held line's first byte
    std::int64_t m_lastByte = 0; // steady time of the last byte
    bool m_seenBytes = false;
};

// One whole line as CHexLines writes it (bytes: 1 to 16).
QString FormatHexLine(std::uint32_t offset, QByteArrayView bytes);
