#include "platform/ui/CTextLayout.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

std::int32_t ToFixed(qreal px) {
    return static_cast<std::int32_t>(std::lround(px * 64));
}

// Characters that draw nothing by design, so an empty outline is no missing glyph.
bool DrawsNothing(char32_t c) {
    return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0xAD || (c >= 0x2000 && c <= 0x200F) ||
           c == 0x3000 || QChar::category(c) == QChar::Separator_Space;
}

bool IsWhite(char32_t c) {
    return c == u' ' || c == u'\t' || c == 0x3000;
}

bool IsIdeograph(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

// Punctuation that never starts a line (、。，）」 ...) or never ends one (（「 ...).
bool ClosesCjk(char32_t c) {
    static const char16_t kCloses[] = u"、。，．：；？！）」』】〉》〕〗〙〛ー々〻・";
    return std::char_traits<char16_t>::find(kCloses, std::size(kCloses) - 1,
                                            static_cast<char16_t>(c)) != nullptr &&
           c <= 0xFFFF;
}

bool OpensCjk(char32_t c) {
    static const char16_t kOpens[] = u"（「『【〈《〔〖〘〚";
    return std::char_traits<char16_t>::find(kOpens, std::size(kOpens) - 1,
                                            static_cast<char16_t>(c)) != nullptr &&
           c <= 0xFFFF;
}

} // namespace

CCharAdvances::CCharAdvances(const QFont& font) : m_font(font) {
    QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    // Last resort before Qt's fallback: a proportional face with wide coverage that draws
    // what the monospaced faces lack (℃, many symbols).
    families << QStringLiteral("DejaVu Sans");
    for (const QString& family : families) {
        QFont face(font);
        face.setFamilies({family});
        // Only faces that are installed: a missing one would be Qt's substitute.
        const QRawFont raw = QRawFont::fromFont(face);
        if (raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0) {
            m_faces.push_back(face);
            m_raw.push_back(raw);
        }
    }
}

CCharAdvances::Metric CCharAdvances::Find(char32_t c) const {
    const QString s = QString::fromUcs4(&c, 1);
    for (size_t i = 0; i < m_raw.size(); ++i) {
        const QRawFont& raw = m_raw[i];
        if (!raw.supportsCharacter(c)) {
            continue;
        }
        const QList<quint32> glyphs = raw.glyphIndexesForString(s);
        if (glyphs.isEmpty() || glyphs[0] == 0) {
            continue;
        }
        if (!DrawsNothing(c) && raw.pathForGlyph(glyphs[0]).isEmpty()) {
            continue; // the face claims it but draws it blank
        }
        return Metric{ToFixed(QFontMetricsF(m_faces[i]).horizontalAdvance(s)),
                      static_cast<std::int32_t>(i)};
    }
    return Metric{ToFixed(QFontMetricsF(m_font).horizontalAdvance(s)), -1};
}

const CCharAdvances::Metric& CCharAdvances::Measure(char32_t c) {
    if (c < 256) {
        Metric& m = m_latin[c];
        if (m.advance < 0) {
            m = Find(c);
        }
        return m;
    }
    auto it = m_other.find(c);
    if (it == m_other.end()) {
        it = m_other.insert(c, Find(c));
    }
    return *it;
}

CLineWrapper::CLineWrapper(CCharAdvances& advances, std::int32_t width, std::int32_t tabStop)
    : m_advances(advances), m_width(width), m_tabStop(std::max(tabStop, 64)) {}

const std::int32_t* CCharAdvances::LatinAdvances() {
    if (!m_latinMeasured) {
        for (char32_t c = 0; c < 256; ++c) {
            m_latinAdvances[c] = Measure(c).advance;
        }
        m_latinMeasured = true;
    }
    return m_latinAdvances.data();
}

bool CLineWrapper::LatinBreaks(QStringView text, std::vector<qsizetype>& breaks) const {
    // Without ideographs and tabs a line may start only after a space, and a width does not
    // depend on the pen. False at the first character outside that.
    const std::int32_t* adv = m_advances.LatinAdvances();
    const QChar* t = text.data();
    const qsizetype n = text.size();
    const std::int64_t space = adv[u' '];
    qsizetype lineStart = 0;
    std::int64_t committed = 0;
    std::int64_t pending = 0;
    bool hasContent = false;
    for (qsizetype segStart = 0; segStart < n;) {
        qsizetype i = segStart;
        std::int64_t word = 0;
        while (i < n && t[i].unicode() != u' ') {
            const char16_t c = t[i].unicode();
            if (c > 0xFF || c == u'\t') {
                return false;
            }
            word += adv[c];
            ++i;
        }
        const qsizetype wordEnd = i;
        std::int64_t spaces = 0;
        while (i < n && t[i].unicode() == u' ') {
            spaces += space;
            ++i;
        }
        if (hasContent && committed + pending + word > m_width) {
            breaks.push_back(segStart);
            lineStart = segStart;
            committed = pending = 0;
            hasContent = false;
        }
        if (!hasContent && committed + pending + word > m_width) {
            // Blanks alone never end a line: the word goes on after them, cut at the edge.
            std::int64_t x = committed + pending;
            for (qsizetype k = segStart; k < wordEnd; ++k) {
                const std::int64_t a = adv[t[k].unicode()];
                if (x + a > m_width && k > lineStart) {
                    breaks.push_back(k);
                    lineStart = k;
                    x = 0;
                }
                x += a;
            }
            committed = x;
        } else {
            committed += pending + word;
        }
        pending = spaces;
        hasContent = hasContent || wordEnd > segStart;
        segStart = i;
    }
    return true;
}

bool CLineWrapper::MayStartLine(QChar previous, QChar next) {
    const char32_t before = previous.unicode();
    const char32_t at = next.unicode();
    if (before == u' ' && at != u' ' && at != u'\t') {
        return true; // the common case first
    }
    if (IsWhite(at) || next.isLowSurrogate()) {
        return false;
    }
    return IsWhite(before) || (IsIdeograph(at) && !OpensCjk(before)) ||
           (IsIdeograph(before) && !ClosesCjk(at) && !OpensCjk(before));
}

std::vector<qsizetype> CLineWrapper::Breaks(QStringView text) const {
    std::vector<qsizetype> breaks;
    const qsizetype n = text.size();
    if (n == 0) {
        return breaks;
    }
    if (LatinBreaks(text, breaks)) {
        return breaks;
    }
    breaks.clear();
    const QChar* t = text.data();
    // Where a line may start: after white space, and around ideographs except before closing
    // and after opening punctuation. One rule for counting and painting.
    const auto nextOpportunity = [&](qsizetype from) {
        for (qsizetype p = from + 1; p < n; ++p) {
            if (MayStartLine(t[p - 1], t[p])) {
                return p;
            }
        }
        return n;
    };
    const QStringView view(t, n);
    const auto advanceAt = [&](qsizetype i, std::int64_t x, qsizetype& units) -> std::int64_t {
        int u = 1;
        const std::int64_t a = AdvanceAtPen(m_advances, m_tabStop, view, i, x, u);
        units = u;
        return a;
    };
    const auto measure = [&](std::int64_t x0, qsizetype from, qsizetype to) {
        std::int64_t x = x0;
        for (qsizetype i = from; i < to;) {
            qsizetype units = 1;
            x += advanceAt(i, x, units);
            i += units;
        }
        return x - x0;
    };

    qsizetype lineStart = 0;
    std::int64_t committed = 0; // width on the line, without its trailing spaces
    std::int64_t pending = 0;   // trailing spaces after it
    bool hasContent = false;
    for (qsizetype segStart = 0; segStart < n;) {
        const qsizetype segEnd = nextOpportunity(segStart);
        // The segment's word and its trailing white space, measured from the current pen.
        qsizetype wordEnd = segEnd;
        while (wordEnd > segStart && IsWhite(t[wordEnd - 1].unicode())) {
            --wordEnd;
        }
        std::int64_t word = measure(committed + pending, segStart, wordEnd);
        if (hasContent && committed + pending + word > m_width) {
            breaks.push_back(segStart);
            lineStart = segStart;
            committed = pending = 0;
            hasContent = false;
            word = measure(0, segStart, wordEnd);
        }
        if (!hasContent && committed + pending + word > m_width) {
            // Longer than a line (blanks alone never end one): cut where it reaches the edge,
            // one character at least.
            std::int64_t x = committed + pending;
            for (qsizetype i = segStart; i < wordEnd;) {
                qsizetype units = 1;
                const std::int64_t a = advanceAt(i, x, units);
                if (x + a > m_width && i > lineStart) {
                    breaks.push_back(i);
                    lineStart = i;
                    x = 0;
                }
                x += advanceAt(i, x, units);
                i += units;
            }
            committed = x;
        } else {
            committed += pending + word;
        }
        pending = measure(committed, wordEnd, segEnd);
        hasContent = hasContent || wordEnd > segStart;
        segStart = segEnd;
    }
    return breaks;
}
