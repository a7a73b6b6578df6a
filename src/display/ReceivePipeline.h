#pragma once

#include "core/OptionValues.h"
#include "display/AnsiFilter.h"
#include "display/CrMapping.h"
#include "display/HexLines.h"
#include "display/ReceiveFormatter.h"
#include "display/ReceiveTimestamps.h"
#include "platform/sys/CUtf8Codec.h"
#include "platform/sys/TextEncoding.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The receive view's options; the defaults are the program's plain receive path.
struct ReceiveOptions {
    TextEncoding encoding = TextEncoding::Gbk;
    AnsiMode ansi = AnsiMode::Show;
    bool timestamps = false;
    TimestampFormat stampFormat = TimestampFormat::Clock;
    HexLayout hexLayout = HexLayout::Stream;
    CrMapping cr = CrMapping::Space;
    // NULs and form feeds stay in the text, for their pictures (ShowControlPictures).
    bool keepControls = false;

    bool IsDefault() const {
        return encoding == TextEncoding::Gbk && ansi == AnsiMode::Show && !timestamps &&
               hexLayout == HexLayout::Stream && cr == CrMapping::Space && !keepControls;
    }
    bool operator==(const ReceiveOptions&) const = default;
};

// When a read arrived: a steady clock for gaps, the wall clock for the shown time.
struct ReceiveClock {
    std::int64_t steadyMs = 0;
    std::int64_t wallMs = 0;
    static ReceiveClock Now();
};

// The colour local echo shows what was sent in.
inline constexpr COLORREF kLocalEchoColour = Rgb(0, 110, 220);

// What one read (or an idle moment) does to the receive box: optionally clear it, then append
// the text with its runs (positions within text).
struct ReceiveChunk {
    bool clearBox = false;
    QString text;
    std::vector<StyleRun> runs;
};

// The formatting of one receive thread, options applied. With the default options every
// read gives exactly what CReceiveFormatter gives. A held part (a GBK lead byte, an unfinished
// UTF-8 sequence) belongs to the bytes it came with: switching the view or the encoding hands
// it on rather than dropping or fusing it.
class CReceivePipeline {
public:
    ReceiveChunk Format(QByteArrayView bytes, bool numberMode, const ReceiveOptions& options,
                        const ReceiveClock& now);
    // What was sent, shown where it stands among what arrives, in kLocalEchoColour: decoded
    // apart from the received bytes (a character held from them stays held for its rest),
    // escape sequences as sent, a NUL dropped and a form feed kept unless the controls are to
    // be made visible; in the hex view its values, on a line of its own in the lines layout.
    // Timestamps start its lines as they start received ones.
    ReceiveChunk Echo(QByteArrayView sent, bool numberMode, const ReceiveOptions& options,
                      const ReceiveClock& now);
    // Called while nothing arrives: gives a held hex line once its frame has ended.
    ReceiveChunk Idle(const ReceiveClock& now);
    // The thread leaves: whatever is held is given now (a hex line, the bytes of an
    // unfinished character as one U+FFFD each sequence, an unfinished escape sequence as
    // received); in numberMode the held bytes as their values.
    ReceiveChunk Finish(bool numberMode = false);
    // The same for what was sent (Echo): what its decoder still holds.
    ReceiveChunk FinishEcho();
    // The box was emptied: what comes next starts a line.
    void BoxCleared() {
        m_stamps.StartLine();
        m_breakBeforeNext = false;
    }
    // Milliseconds until Idle has something to give (0: now); -1 when it never will.
    std::int64_t IdleDueInMs(const ReceiveClock& now) const {
        return m_hexLines.FlushDueInMs(now.steadyMs);
    }

private:
    ReceiveChunk FormatText(QByteArrayView bytes, const ReceiveOptions& options,
                            const ReceiveClock& now);
    ReceiveChunk FormatHex(QByteArrayView bytes, const ReceiveOptions& options,
                           const ReceiveClock& now);
    // The decoders' held bytes, and with withCr the CR the mapper holds after them.
    QByteArray TakeHeldBytes(bool withCr);

    CReceiveFormatter m_gbk;
    CUtf8Decoder m_utf8;
    CAnsiFilter m_ansi;
    CTimestampPrefixer m_stamps;
    CCrMapper m_cr;
    CHexLines m_hexLines;
    std::unique_ptr<CReceivePipeline> m_echo; // decodes what was sent
    TextEncoding m_encoding = TextEncoding::Gbk;
    std::int64_t m_lastByte = 0;
    bool m_seenBytes = false;
    std::optional<bool> m_lastNumberMode; // the view of the last read
    bool m_breakBeforeNext = false;       // a view switch left a line unfinished
};
