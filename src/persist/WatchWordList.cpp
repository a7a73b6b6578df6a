#include "persist/WatchWordList.h"

#include "persist/CRegSettingsKey.h"

namespace {

constexpr char16_t kWordsName[] = u"WatchWords";
constexpr char16_t kMatchName[] = u"WatchWordsMatch";
constexpr char16_t kColoursName[] = u"WatchWordsColours";
constexpr std::uint32_t kCaseBit = 1;
constexpr std::uint32_t kWordBit = 2;
constexpr std::uint32_t kRegexBit = 4;

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if ((u | 0x20) >= u'a' && (u | 0x20) <= u'f') {
        return (u | 0x20) - u'a' + 10;
    }
    return -1;
}

// "#RRGGBB" exactly; anything else is no colour.
std::optional<COLORREF> ParseColour(QStringView text) {
    if (text.size() != 7 || text[0] != u'#') {
        return std::nullopt;
    }
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        rgb[i] = high * 16 + low;
    }
    return Rgb(rgb[0], rgb[1], rgb[2]);
}

QString ColourText(COLORREF c) {
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(c), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(c), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(c), 2, 16, QLatin1Char('0'));
}

} // namespace

const std::vector<COLORREF>& WatchColourPalette() {
    // Light backgrounds that keep dark text legible.
    static const std::vector<COLORREF> colours = {
        Rgb(255, 235, 59),  Rgb(255, 167, 38),  Rgb(239, 154, 154), Rgb(129, 212, 250),
        Rgb(165, 214, 167), Rgb(206, 147, 216), Rgb(255, 204, 188), Rgb(176, 190, 197),
    };
    return colours;
}

COLORREF DefaultWatchColour(qsizetype index) {
    const std::vector<COLORREF>& palette = WatchColourPalette();
    return palette[static_cast<std::size_t>(index) % palette.size()];
}

COLORREF WatchWordList::ColourOf(qsizetype index) const {
    const auto at = static_cast<std::size_t>(index);
    return at < colours.size() ? colours[at] : DefaultWatchColour(index);
}

bool WatchWordList::operator==(const WatchWordList& other) const {
    if (words != other.words || matchCase != other.matchCase || wholeWord != other.wholeWord ||
        regex != other.regex) {
        return false;
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (ColourOf(i) != other.ColourOf(i)) {
            return false;
        }
    }
    return true;
}

void SetWatchWordLines(WatchWordList& list, const QStringList& lines,
                       const std::vector<std::optional<COLORREF>>& colours) {
    list.words.clear();
    list.colours.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString word = lines[i].trimmed();
        if (word.isEmpty() || word.size() > kMaxWatchWordLength || list.words.contains(word)) {
            continue;
        }
        const auto at = static_cast<std::size_t>(i);
        COLORREF colour = DefaultWatchColour(list.words.size());
        if (at < colours.size() && colours[at].has_value()) {
            colour = *colours[at];
        }
        list.colours.push_back(colour);
        list.words << word;
        if (list.words.size() == kMaxWatchWords) {
            break;
        }
    }
}

QStringList WatchWordLines(const QStringList& lines) {
    WatchWordList list;
    SetWatchWordLines(list, lines, {});
    return list.words;
}

WatchWordList LoadWatchWords(SettingsKeys keys) {
    WatchWordList list;
    if (const std::optional<QString> stored = keys.Main.ReadString(QStringView(kWordsName))) {
        std::vector<std::optional<COLORREF>> colours;
        if (const std::optional<QString> text = keys.Main.ReadString(QStringView(kColoursName))) {
            for (const QStringView line : QStringView(*text).split(u'\n')) {
                colours.push_back(ParseColour(line.trimmed()));
            }
        }
        SetWatchWordLines(list, stored->split(QLatin1Char('\n')), colours);
    }
    const std::uint32_t match = keys.Main.ReadDword(QStringView(kMatchName)).value_or(0);
    list.matchCase = (match & kCaseBit) != 0;
    list.wholeWord = (match & kWordBit) != 0;
    list.regex = (match & kRegexBit) != 0;
    return list;
}

bool SaveWatchWords(const WatchWordList& list, SettingsKeys keys) {
    const std::uint32_t match = (list.matchCase ? kCaseBit : 0) | (list.wholeWord ? kWordBit : 0) |
                                (list.regex ? kRegexBit : 0);
    QStringList colours;
    for (qsizetype i = 0; i < list.words.size(); ++i) {
        colours << ColourText(list.ColourOf(i));
    }
    const bool words = keys.Main.WriteString(QStringView(kWordsName), list.words.join(u'\n'));
    const bool shades = keys.Main.WriteString(QStringView(kColoursName), colours.join(u'\n'));
    return keys.Main.WriteDword(QStringView(kMatchName), match) && words && shades;
}
