#include "display/ReceivePipeline.h"

#include "platform/sys/CCodePage.h"

#include <chrono>
#include <utility>

ReceiveClock ReceiveClock::Now() {
    using namespace std::chrono;
    ReceiveClock clock;
    // The steady clock never runs backwards, so gaps between reads stay right when the system time
    // is changed.
    clock.steadyMs = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    clock.wallMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return clock;
}

QByteArray CReceivePipeline::TakeHeldBytes(bool withCr) {
    QByteArray held = m_utf8.TakeHeld();
    if (const auto lead = m_gbk.HeldLeadByte()) {
        held.append(static_cast<char>(*lead));
        m_gbk = CReceiveFormatter();
    }
    if (withCr) {
        held.append(m_cr.TakeHeld());
    }
    return held;
}

ReceiveChunk CReceivePipeline::Format(QByteArrayView bytes, bool numberMode,
                                      const ReceiveOptions& options, const ReceiveClock& now) {
    ReceiveChunk chunk;
    // With timestamps, the first data after a view switch starts a line of its own with its
    // time, rather than running on in the line the other view left.
    const bool switched = m_lastNumberMode && *m_lastNumberMode != numberMode;
    m_lastNumberMode = numberMode;
    if (switched && options.timestamps && !bytes.isEmpty()) {
        m_breakBeforeNext = !m_stamps.AtLineStart();
    }
    if (options.IsDefault() && m_encoding == TextEncoding::Gbk && m_utf8.Held().isEmpty() &&
        m_hexLines.HeldSize() == 0 && m_ansi.HeldSize() == 0 && !m_cr.HasState()) {
        ReceiveOutput out = m_gbk.Format(bytes, numberMode);
        chunk.clearBox = out.clearBox;
        chunk.text = std::move(out.text);
        if (chunk.clearBox) {
            m_stamps.StartLine();
        }
        m_stamps.Follow(chunk.text);
    } else {
        chunk = numberMode ? FormatHex(bytes, options, now) : FormatText(bytes, options, now);
    }
    if (!bytes.isEmpty()) {
        m_seenBytes = true;
        m_lastByte = now.steadyMs;
    }
    return chunk;
}

ReceiveChunk CReceivePipeline::FormatText(QByteArrayView bytes, const ReceiveOptions& options,
                                          const ReceiveClock& now) {
    ReceiveChunk chunk;
    // A hex line still held ends before the text starts.
    QString head = m_hexLines.Flush(now.steadyMs, true);
    if (!head.isEmpty()) {
        m_stamps.StartLine();
    } else if (std::exchange(m_breakBeforeNext, false) && options.timestamps) {
        head = QStringLiteral("\n");
        m_stamps.StartLine();
    }

    QByteArray mapped;
    if (options.cr != CrMapping::Space || m_cr.HasState()) {
        mapped = m_cr.Map(bytes, options.cr);
        bytes = mapped;
    }
    QByteArray joined;
    QByteArrayView input = bytes;
    if (options.encoding != m_encoding) {
        // The CR the mapper holds may have just come with these bytes: it stays held.
        joined = TakeHeldBytes(false);
        joined.append(bytes);
        input = joined;
        m_encoding = options.encoding;
    }
    ReceiveOutput decoded = options.encoding == TextEncoding::Gbk
                                ? m_gbk.FormatText(input, options.keepControls)
                                : FinishReceivedText(m_utf8.Decode(input), options.keepControls);
    if (decoded.clearBox) {
        chunk.clearBox = true;
        head.clear();
        m_stamps.StartLine();
    }

    StyledText styled;
    if (options.ansi != AnsiMode::Show || m_ansi.HeldSize() > 0) {
        styled = m_ansi.Filter(decoded.text, options.ansi);
    } else {
        styled.text = std::move(decoded.text);
    }
    if (options.timestamps) {
        m_stamps.Prefix(styled, {now.wallMs, now.steadyMs}, options.stampFormat);
    } else {
        m_stamps.Follow(styled.text);
    }

    if (head.isEmpty()) {
        chunk.text = std::move(styled.text);
        chunk.runs = std::move(styled.runs);
    } else {
        chunk.text = head + styled.text;
        for (StyleRun& run : styled.runs) {
            run.start += head.size();
        }
        chunk.runs = std::move(styled.runs);
    }
    return chunk;
}

ReceiveChunk CReceivePipeline::FormatHex(QByteArrayView bytes, const ReceiveOptions& options,
                                         const ReceiveClock& now) {
    ReceiveChunk chunk;
    // What a text decoder held came with earlier bytes: it is shown first, as its values.
    QByteArray joined = TakeHeldBytes(true);
    QByteArrayView input = bytes;
    if (!joined.isEmpty()) {
        joined.append(bytes);
        input = joined;
    }

    if (options.hexLayout == HexLayout::Lines16) {
        QString text;
        if (m_hexLines.HeldSize() == 0 && !m_stamps.AtLineStart()) {
            text.append(QChar(u'\n'));
        }
        // Lines after the first one of a read share its time: a delta of 0.
        QString prefix;
        QString later;
        if (options.timestamps && m_hexLines.StartsLine(input.size(), now.steadyMs)) {
            prefix = m_stamps.Stamp({now.wallMs, now.steadyMs}, options.stampFormat);
            later =
                options.stampFormat == TimestampFormat::Delta ? DeltaTimestampPrefix(0) : prefix;
        }
        text += m_hexLines.Add(input, now.steadyMs, prefix, &later);
        m_stamps.StartLine();
        chunk.text = std::move(text);
        return chunk;
    }

    QString text = m_hexLines.Flush(now.steadyMs, true);
    if (!text.isEmpty()) {
        m_stamps.StartLine();
    } else if (std::exchange(m_breakBeforeNext, false) && options.timestamps) {
        text = QStringLiteral("\n");
        m_stamps.StartLine();
    }
    if (options.timestamps && !input.isEmpty()) {
        // A frame after an idle gap starts its own line with the time of its first byte.
        const bool gap = !m_seenBytes || now.steadyMs - m_lastByte >= kHexIdleGapMs;
        if (gap || m_stamps.AtLineStart()) {
            if (!m_stamps.AtLineStart()) {
                text.append(QChar(u'\n'));
            }
            text += m_stamps.Stamp({now.wallMs, now.steadyMs}, options.stampFormat);
        }
    }
    text += FormatNumbers(input);
    m_stamps.Follow(text);
    chunk.text = std::move(text);
    return chunk;
}

ReceiveChunk CReceivePipeline::Echo(QByteArrayView sent, bool numberMode,
                                    const ReceiveOptions& options, const ReceiveClock& now) {
    ReceiveChunk chunk;
    if (sent.isEmpty()) {
        return chunk;
    }
    // A hex line still held came before what was sent.
    QString head = m_hexLines.Flush(now.steadyMs, true);
    if (!head.isEmpty()) {
        m_stamps.StartLine();
    }
    const StampTime time{now.wallMs, now.steadyMs};
    StyledText styled;
    TextStyle echo;
    echo.foreground = kLocalEchoColour;
    if (numberMode && options.hexLayout == HexLayout::Lines16) {
        if (!m_stamps.AtLineStart()) {
            head.append(QChar(u'\n'));
        }
        if (options.timestamps) {
            head += m_stamps.Stamp(time, options.stampFormat);
        }
        styled.text = FormatNumbers(sent);
        AddRun(styled.runs, 0, styled.text.size(), echo);
        styled.text.append(QChar(u'\n'));
        m_stamps.StartLine();
    } else {
        if (numberMode) {
            styled.text = FormatNumbers(sent);
        } else {
            if (!m_echo) {
                m_echo = std::make_unique<CReceivePipeline>();
            }
            ReceiveOptions plain;
            plain.encoding = options.encoding;
            plain.cr = options.cr;
            plain.keepControls = true; // a sent form feed never clears the box
            styled.text = m_echo->Format(sent, false, plain, now).text;
            if (!options.keepControls) {
                styled.text.remove(QChar(0));
            }
        }
        AddRun(styled.runs, 0, styled.text.size(), echo);
        if (options.timestamps) {
            m_stamps.Prefix(styled, time, options.stampFormat);
        } else {
            m_stamps.Follow(styled.text);
        }
    }
    for (StyleRun& run : styled.runs) {
        run.start += head.size();
    }
    chunk.text = head + styled.text;
    chunk.runs = std::move(styled.runs);
    return chunk;
}

ReceiveChunk CReceivePipeline::Idle(const ReceiveClock& now) {
    ReceiveChunk chunk;
    chunk.text = m_hexLines.Flush(now.steadyMs, false);
    if (!chunk.text.isEmpty()) {
        m_stamps.StartLine();
    }
    return chunk;
}

ReceiveChunk CReceivePipeline::Finish(bool numberMode) {
    ReceiveChunk chunk;
    chunk.text = m_hexLines.Flush(0, true);
    // In the order the bytes came: an escape sequence decoded earlier, then what the decoder
    // holds, then a CR the mapper holds (it maps before decoding).
    if (m_ansi.HeldSize() > 0) {
        chunk.text += m_ansi.Filter(QStringView(), AnsiMode::Show).text;
    }
    if (numberMode) {
        // The view turned to hex after the held bytes came: their values, as the next read
        // would have shown them.
        chunk.text += FormatNumbers(TakeHeldBytes(true));
        return chunk;
    }
    const QByteArray held = m_utf8.TakeHeld();
    if (!held.isEmpty()) {
        chunk.text += CUtf8Decoder::ToUnicode(held);
    }
    // A lead byte whose trail never came is invalid GBK, shown as any other.
    if (const auto lead = m_gbk.HeldLeadByte()) {
        chunk.text += CCodePage::GbkToUnicode(QByteArray(1, static_cast<char>(*lead)));
        m_gbk = CReceiveFormatter();
    }
    if (!m_cr.TakeHeld().isEmpty()) {
        chunk.text += QChar(u' '); // a CR is shown as a space
    }
    return chunk;
}

ReceiveChunk CReceivePipeline::FinishEcho() {
    ReceiveChunk chunk;
    if (m_echo) {
        chunk.text = m_echo->Finish().text;
        TextStyle echo;
        echo.foreground = kLocalEchoColour;
        AddRun(chunk.runs, 0, chunk.text.size(), echo);
    }
    return chunk;
}
