/*
 * Reads and writes settings text made of bracketed key headers followed by lines of a quoted name,
 * an equals sign and a typed value. Parse splits the bytes into lines, has ParseData read each
 * value and stores it through SetIn; Format writes the stored sections back in their order. Values
 * are held as bytes with a type tag, strings and numbers low byte first on any host. Lookups go
 * through indexes of case-folded names that hold positions in the section and entry lists, so both
 * must change together. Damaged lines are counted and skipped, and never stop the parse.
 */
#include "platform/sys/SettingsDocument.h"

#include <QStringDecoder>

#include <bit>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

// Strips spaces and tabs only. The result is a view into the caller's text, which must outlive it;
// a blank text gives an empty view.
QStringView Trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsSpace(s[b])) {
        ++b;
    }
    while (e > b && IsSpace(s[e - 1])) {
        --e;
    }
    return s.mid(b, e - b);
}

// Takes digits of either case and returns -1 for anything else, which callers must test before
// using the result in arithmetic.
int HexValue(QChar c) {
    char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// Characters that must not appear raw in a line: they would break or hide it in an editor.
bool NeedsCodeEscape(char16_t u) {
    // Covers the control characters, the Unicode line and paragraph separators and the byte order
    // mark. QuoteSettingText escapes these, and IsValidKeyPath refuses them because a key path is
    // written without escapes.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF;
}

// Strict UTF-8: overlong forms, encoded surrogates and values above U+10FFFF fail, so a
// line written in another encoding reads as absent instead of as altered text.
bool IsStrictUtf8(const unsigned char* s, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the smallest code point that
        // needs this length. The minimum exposes overlong forms: C0 80 decodes to 0, below 0x80,
        // and fails.
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a character cut off by the end of
        // the line fails here before anything is read past it.
        if (i + extra >= n) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// The check has to come first, since fromUtf8 does not report bad bytes but puts replacement
// characters in their place.
std::optional<QString> DecodeUtf8Strict(const char* p, qsizetype n) {
    if (!IsStrictUtf8(reinterpret_cast<const unsigned char*>(p), n)) {
        return std::nullopt;
    }
    return QString::fromUtf8(p, n);
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<QString> ParseQuoted(QStringView s, qsizetype& pos) {
    // pos moves only on success; after a failure it still holds the caller's starting position.
    if (pos >= s.size() || s[pos] != u'"') {
        return std::nullopt;
    }
    QString out;
    qsizetype i = pos + 1;
    while (i < s.size()) {
        // Text without quotes or backslashes is copied as one run. The loop stops at a quote, a
        // backslash or the end, and reaching the end means the closing quote is missing.
        qsizetype run = i;
        while (i < s.size() && s[i] != u'"' && s[i] != u'\\') {
            ++i;
        }
        out.append(s.mid(run, i - run));
        if (i >= s.size()) {
            return std::nullopt;
        }
        if (s[i] == u'"') {
            pos = i + 1;
            return out;
        }
        if (i + 1 >= s.size()) {
            return std::nullopt;
        }
        char16_t e = s[i + 1].unicode();
        i += 2;
        switch (e) {
        case u'\\':
            out.append(u'\\');
            break;
        case u'"':
            out.append(u'"');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u'n':
            out.append(u'\n');
            break;
        case u't':
            out.append(u'\t');
            break;
        case u'0':
            out.append(QChar(u'\0'));
            break;
        case u'u': {
            if (i + 4 > s.size()) {
                return std::nullopt;
            }
            int v = 0;
            for (int k = 0; k < 4; ++k) {
                int h = HexValue(s[i + k]);
                if (h < 0) {
                    return std::nullopt;
                }
                v = v * 16 + h;
            }
            // The unit is added as it is, even half a surrogate pair, so that text
            // QuoteSettingText wrote this way comes back unchanged.
            out.append(QChar(static_cast<char16_t>(v)));
            i += 4;
            break;
        }
        default:
            // An unknown escape fails the whole string rather than being kept as literal text.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// An empty list is a valid value of no bytes, distinct from nullopt, which means malformed.
std::optional<QByteArray> ParseHexList(QStringView s) {
    QByteArray out;
    s = Trimmed(s);
    if (s.isEmpty()) {
        return out;
    }
    for (QStringView item : s.split(u',')) {
        item = Trimmed(item);
        // Each item needs both digits, so "0a, ff" gives two bytes, while "a" or the empty item
        // after a trailing comma fails the whole list.
        if (item.size() != 2) {
            return std::nullopt;
        }
        int hi = HexValue(item[0]);
        int lo = HexValue(item[1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

// The start of the text decides the type: a quote, "dword:" or "hex:". Any other start is
// malformed.
std::optional<SettingValue> ParseData(QStringView s) {
    s = Trimmed(s);
    if (s.startsWith(u'"')) {
        qsizetype pos = 0;
        std::optional<QString> text = ParseQuoted(s, pos);
        // Only blanks may follow the closing quote; any further text makes the value malformed.
        if (!text || !Trimmed(s.mid(pos)).isEmpty()) {
            return std::nullopt;
        }
        return SettingValue::FromString(*text);
    }
    if (s.startsWith(u"dword:", Qt::CaseInsensitive)) {
        // Exactly eight digits, as written: a line cut short must not read as another number.
        QStringView digits = Trimmed(s.mid(6));
        if (digits.size() != 8) {
            return std::nullopt;
        }
        std::uint32_t v = 0;
        for (QChar c : digits) {
            int h = HexValue(c);
            if (h < 0) {
                return std::nullopt;
            }
            // Eight digits of four bits fill the 32 bits exactly, so no shift loses a digit.
            v = (v << 4) | static_cast<std::uint32_t>(h);
        }
        return SettingValue::FromDword(v);
    }
    if (s.startsWith(u"hex:", Qt::CaseInsensitive)) {
        std::optional<QByteArray> bytes = ParseHexList(s.mid(4));
        if (!bytes) {
            return std::nullopt;
        }
        return SettingValue::FromBytes(*bytes);
    }
    return std::nullopt;
}

// A tab is allowed because it may separate the parts of a line. Other control characters must be
// written as escapes, so a raw one marks the line as damaged.
bool HasRawControl(QStringView line) {
    for (QChar c : line) {
        char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F) {
            return true;
        }
    }
    return false;
}

// The lines of the file as text; a line that is not valid text is nullopt.
std::vector<std::optional<QString>> SplitLines(const QByteArray& bytes) {
    std::vector<std::optional<QString>> lines;
    auto splitText = [&lines](QStringView text) {
        for (QStringView line : text.split(u'\n')) {
            if (line.endsWith(u'\r')) {
                line.chop(1);
            }
            lines.emplace_back(line.toString());
        }
    };
    // A UTF-16 byte order mark selects the decoder. The text is decoded whole before splitting,
    // because a line feed takes two bytes there; lines from this branch are never nullopt.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        bool le = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QString text = decoder(QByteArrayView(bytes).sliced(2));
        splitText(text);
        return lines;
    }
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        // Left in place, the mark would become part of the first line, and a header there would no
        // longer begin with its bracket.
        view = view.sliced(3);
    }
    qsizetype start = 0;
    // The test includes the end position, so an empty file, or one ending in a line feed, yields a
    // last empty line. Parse skips empty lines, so this adds nothing to its counts.
    while (start <= view.size()) {
        qsizetype end = view.indexOf('\n', start);
        if (end < 0) {
            end = view.size();
        }
        qsizetype len = end - start;
        if (len > 0 && view[end - 1] == '\r') {
            --len;
        }
        // Decoding line by line confines a bad byte to its own line. Splitting first cannot cut a
        // character, since a line feed byte never occurs inside a UTF-8 sequence.
        lines.push_back(DecodeUtf8Strict(view.data() + start, len));
        start = end + 1;
    }
    return lines;
}

// Registry names compare without regard to case.
QString Folded(QStringView name) {
    return name.toString().toCaseFolded();
}

} // namespace

// Stores two bytes per UTF-16 code unit, low byte first and without a terminator: "A" becomes 41
// 00. Text reverses this.
SettingValue SettingValue::FromString(QStringView text) {
    QByteArray data;
    data.resize(text.size() * 2);
    if (text.isEmpty()) {
        // An empty view may have no storage at all; memcpy from null is undefined.
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(data.data(), text.utf16(), static_cast<std::size_t>(data.size()));
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char16_t u = text[i].unicode();
            data[2 * i] = static_cast<char>(u & 0xFF);
            data[2 * i + 1] = static_cast<char>(u >> 8);
        }
    }
    return {SettingType::String, data};
}

QString SettingValue::Text() const {
    // The division drops an odd last byte, so five bytes give two code units and the copy stays
    // within Data.
    QString text(Data.size() / 2, Qt::Uninitialized);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), Data.constData(), static_cast<std::size_t>(text.size()) * 2);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            text[i] =
                QChar(static_cast<char16_t>(static_cast<unsigned char>(Data[2 * i]) |
                                            (static_cast<unsigned char>(Data[2 * i + 1]) << 8)));
        }
    }
    return text;
}

// The low byte goes first: 0x12345678 is stored as 78 56 34 12. Format puts the number together in
// the same order.
SettingValue SettingValue::FromDword(std::uint32_t value) {
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i) {
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return {SettingType::Dword, data};
}

SettingValue SettingValue::FromBytes(QByteArray bytes) {
    return {SettingType::Binary, bytes};
}

// Produces UTF-8 that ParseQuoted turns back into the same code units once the line is decoded.
// Printable ASCII takes the short path; the rest becomes an escape or a multi-byte sequence.
QByteArray QuoteSettingText(QStringView text) {
    // At most six bytes per code unit ("\uXXXX"), plus the quotes.
    QByteArray out(text.size() * 6 + 2, Qt::Uninitialized);
    // Writes through o are not bounds-checked, so any new escape must keep within six bytes per
    // code unit or the buffer above must grow.
    char* o = out.data();
    auto put = [&o](const char* escape) {
        while (*escape != '\0') {
            *o++ = *escape++;
        }
    };
    *o++ = '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\' && u != u'"') {
            *o++ = static_cast<char>(u);
            continue;
        }
        // Each continue here moves on to the next character of the text, so only units without a
        // short escape reach the encoding below.
        switch (u) {
        case u'\\':
            put("\\\\");
            continue;
        case u'"':
            put("\\\"");
            continue;
        case u'\r':
            put("\\r");
            continue;
        case u'\n':
            put("\\n");
            continue;
        case u'\t':
            put("\\t");
            continue;
        case u'\0':
            put("\\0");
            continue;
        default:
            break;
        }
        // A complete pair becomes one four-byte sequence, and the ++i below consumes its second
        // half. D83D DE00 is U+1F600 and gives F0 9F 98 80. Half a pair falls through to the next
        // branch.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            char32_t cp = QChar::surrogateToUcs4(u, text[++i].unicode());
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (NeedsCodeEscape(u) || QChar::isSurrogate(u)) {
            // Half a surrogate pair has no valid UTF-8 form, and the strict reader would reject
            // the line, so it is written in hex like the hidden characters.
            put("\\u");
            for (int shift = 12; shift >= 0; shift -= 4) {
                *o++ = kHexDigits[(u >> shift) & 0xF];
            }
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    *o++ = '"';
    // The buffer was sized for the worst case and is uninitialized past o, so the unused tail must
    // be cut off.
    out.truncate(o - out.constData());
    return out;
}

std::optional<QString> UnquoteSettingText(QStringView quoted) {
    qsizetype pos = 0;
    std::optional<QString> text = ParseQuoted(quoted, pos);
    // The quotes must enclose the whole input: even a blank after the closing one gives nullopt,
    // unlike in ParseData.
    if (!text || pos != quoted.size()) {
        return std::nullopt;
    }
    return text;
}

bool SettingsDocument::IsValidKeyPath(QStringView key) {
    if (key.isEmpty()) {
        return false;
    }
    // An empty part means a leading, trailing or doubled backslash, and such a path is refused.
    for (QStringView part : key.split(u'\\')) {
        if (part.isEmpty()) {
            return false;
        }
        for (QChar c : part) {
            char16_t u = c.unicode();
            // Format writes the path raw between brackets, so a bracket or a character that needs
            // an escape could not be read back. Surrogates are refused even in pairs, which limits
            // keys to characters of one code unit.
            if (NeedsCodeEscape(u) || QChar::isSurrogate(u) || u == u'[' || u == u']') {
                return false;
            }
        }
    }
    return true;
}

SettingsDocument SettingsDocument::Parse(const QByteArray& bytes) {
    SettingsDocument doc;
    std::vector<std::optional<QString>> lines = SplitLines(bytes);
    // -1 means that no key is open, as before the first header or after a damaged one.
    qsizetype current = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A damaged line leaves the current key open, so the values after it still go where they
        // belong.
        if (!lines[i] || HasRawControl(*lines[i])) {
            ++doc.m_unreadableLines;
            continue;
        }
        QString logical = *lines[i];
        QStringView line = Trimmed(logical);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // A header without its closing bracket yields an empty path, which IsValidKeyPath
            // refuses, so both kinds of damage share one branch.
            QStringView path =
                line.endsWith(u']') ? Trimmed(line.mid(1, line.size() - 2)) : QStringView();
            if (IsValidKeyPath(path)) {
                ++doc.m_parsedLines;
                // A header that repeats an earlier key, in whatever case, reopens that section
                // instead of starting a second one.
                current = doc.SectionIndexFor(path);
            } else {
                // Values after a damaged header belong to no known key.
                current = -1;
                ++doc.m_unreadableLines;
            }
            continue;
        }
        qsizetype pos = 0;
        std::optional<QString> name = line.startsWith(u'"') ? ParseQuoted(line, pos) : std::nullopt;
        QStringView rest = name ? Trimmed(line.mid(pos)) : QStringView();
        if (!name || !rest.startsWith(u'=')) {
            ++doc.m_unreadableLines;
            continue;
        }
        QString data = Trimmed(rest.mid(1)).toString();
        // A long byte list may go on over lines ending in a backslash.
        while (data.startsWith(u"hex:", Qt::CaseInsensitive) && data.endsWith(u'\\') &&
               i + 1 < lines.size() && lines[i + 1] && !HasRawControl(*lines[i + 1])) {
            // The backslash goes and the next line is joined on: "hex:01,\" followed by "02,03"
            // reads as "hex:01,02,03". Moving i keeps the outer loop from reading the joined line
            // again. If the next line is damaged or absent, the backslash stays and ParseData
            // rejects the value.
            data.chop(1);
            data += Trimmed(*lines[++i]);
        }
        std::optional<SettingValue> value = ParseData(data);
        if (!value) {
            ++doc.m_unreadableLines;
            continue;
        }
        // A well-formed value outside any key is still a settings line, though unusable.
        ++doc.m_parsedLines;
        if (current < 0) {
            ++doc.m_unreadableLines;
            continue;
        }
        // When a name occurs twice under a key, the later value wins but keeps the place of the
        // first.
        doc.SetIn(current, *name, std::move(*value));
    }
    return doc;
}

// Writes UTF-8 with plain line feeds and no byte order mark. A section without entries still gets
// its header, so empty keys survive a save and reload.
QByteArray SettingsDocument::Format() const {
    QByteArray out("; Nivra settings\n");
    for (const SettingSection& section : m_sections) {
        out.append('\n');
        out.append('[');
        out.append(section.Path.toUtf8());
        out.append("]\n");
        for (const SettingEntry& e : section.Entries) {
            out.append(QuoteSettingText(e.Name));
            out.append('=');
            const QByteArray& d = e.Value.Data;
            switch (e.Value.Type) {
            case SettingType::String: {
                out.append(QuoteSettingText(e.Value.Text()));
                break;
            }
            case SettingType::Dword: {
                std::uint32_t v = 0;
                // Data shorter than four bytes leaves the high bits zero, and bytes past the
                // fourth are ignored.
                for (int i = 0; i < 4 && i < d.size(); ++i) {
                    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[i])) << (8 * i);
                }
                out.append("dword:");
                // Leading zeros are kept because ParseData accepts exactly eight digits: 1 is
                // written as dword:00000001.
                for (int shift = 28; shift >= 0; shift -= 4) {
                    out.append(kHexDigits[(v >> shift) & 0xF]);
                }
                break;
            }
            case SettingType::Binary:
                out.append("hex:");
                // The list stays on one line however long it is. No bytes at all leave just
                // "hex:", which reads back as an empty value.
                for (qsizetype i = 0; i < d.size(); ++i) {
                    if (i > 0) {
                        out.append(',');
                    }
                    auto b = static_cast<unsigned char>(d[i]);
                    out.append(kHexDigits[b >> 4]);
                    out.append(kHexDigits[b & 0xF]);
                }
                break;
            }
            out.append('\n');
        }
    }
    return out;
}

// Sets the counters to what Parse would find in the output of Format, without parsing it: one line
// per header and one per entry. Sections with three and zero entries give 4 + 1 = 5. This holds
// while each path satisfies IsValidKeyPath.
void SettingsDocument::AssumeFormatted() {
    m_unreadableLines = 0;
    m_parsedLines = 0;
    for (const SettingSection& section : m_sections) {
        m_parsedLines += 1 + static_cast<int>(section.Entries.size());
    }
}

// Gives -1 for an unknown key and never creates one, so lookups and removals leave no empty
// sections behind.
qsizetype SettingsDocument::FindSectionIndex(QStringView key) const {
    return m_sectionIndex.value(Folded(key), -1);
}

qsizetype SettingsDocument::SectionIndexFor(QStringView key) {
    QString folded = Folded(key);
    auto it = m_sectionIndex.constFind(folded);
    if (it != m_sectionIndex.constEnd()) {
        return *it;
    }
    m_sections.push_back({key.toString(), {}});
    // m_entryIndex runs parallel to m_sections, one name table per section at the same position,
    // so both must grow together.
    m_entryIndex.emplace_back();
    auto index = static_cast<qsizetype>(m_sections.size() - 1);
    m_sectionIndex.insert(folded, index);
    return index;
}

// The section must be a valid index, as SectionIndexFor returns it.
void SettingsDocument::SetIn(qsizetype section, QStringView name, SettingValue value) {
    QHash<QString, qsizetype>& names = m_entryIndex[section];
    std::vector<SettingEntry>& entries = m_sections[section].Entries;
    QString folded = Folded(name);
    auto it = names.constFind(folded);
    if (it != names.constEnd()) {
        // Only the value changes; the name keeps its first spelling and its place.
        entries[*it].Value = std::move(value);
        return;
    }
    // The size before the push is the position the new entry will take, so this must come first.
    names.insert(folded, static_cast<qsizetype>(entries.size()));
    entries.push_back({name.toString(), std::move(value)});
}

// Rebuilds both indexes from m_sections, at a cost that grows with the whole document. Needed
// after any erase, which shifts the positions of what follows.
void SettingsDocument::Reindex() {
    m_sectionIndex.clear();
    m_entryIndex.assign(m_sections.size(), {});
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        m_sectionIndex.insert(Folded(m_sections[s].Path), static_cast<qsizetype>(s));
        const std::vector<SettingEntry>& entries = m_sections[s].Entries;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            m_entryIndex[s].insert(Folded(entries[e].Name), static_cast<qsizetype>(e));
        }
    }
}

const SettingValue* SettingsDocument::Find(QStringView key, QStringView name) const {
    qsizetype s = FindSectionIndex(key);
    if (s < 0) {
        return nullptr;
    }
    qsizetype e = m_entryIndex[s].value(Folded(name), -1);
    // The pointer leads into the entry list, so it must not be kept across a Set, Remove or
    // RemoveKey, which can move or destroy the value.
    return e < 0 ? nullptr : &m_sections[s].Entries[e].Value;
}

void SettingsDocument::Set(QStringView key, QStringView name, SettingValue value) {
    SetIn(SectionIndexFor(key), name, std::move(value));
}

bool SettingsDocument::Remove(QStringView key, QStringView name) {
    qsizetype s = FindSectionIndex(key);
    if (s < 0) {
        return false;
    }
    qsizetype e = m_entryIndex[s].value(Folded(name), -1);
    if (e < 0) {
        return false;
    }
    // The section stays even when this was its last entry; only RemoveKey drops the key itself.
    m_sections[s].Entries.erase(m_sections[s].Entries.begin() + e);
    Reindex();
    return true;
}

bool SettingsDocument::RemoveKey(QStringView key) {
    QString folded = Folded(key);
    auto below = [&folded](const SettingSection& s) {
        QString path = Folded(s.Path);
        // The backslash test stops the match at a whole path part: removing a\b also removes a\b\c
        // but leaves a\bc. The size comparison must come first, as it keeps the index within the
        // path.
        return path == folded || (path.size() > folded.size() && path[folded.size()] == u'\\' &&
                                  path.startsWith(folded));
    };
    auto oldSize = m_sections.size();
    std::erase_if(m_sections, below);
    Reindex();
    // True when at least one section went, whether the key itself or only keys below it.
    return m_sections.size() != oldSize;
}
