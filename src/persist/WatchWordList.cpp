#include "persist/WatchWordList.h"

#include "persist/CRegSettingsKey.h"

namespace {

constexpr char16_t kWordsName[] = u"WatchWords";
constexpr char16_t kMatchName[] = u"WatchWordsMatch";
constexpr std::uint32_t kCaseBit = 1;
constexpr std::uint32_t kWordBit = 2;
constexpr std::uint32_t kRegexBit = 4;

} // namespace

QStringList WatchWordLines(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (word.isEmpty() || word.size() > kMaxWatchWordLength || out.contains(word)) {
            continue;
        }
        out << word;
        if (out.size() == kMaxWatchWords) {
            break;
        }
    }
    return out;
}

WatchWordList LoadWatchWords(SettingsKeys keys) {
    WatchWordList list;
    if (const std::optional<QString> stored = keys.Main.ReadString(QStringView(kWordsName))) {
        list.words = WatchWordLines(stored->split(QLatin1Char('\n')));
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
    const bool words = keys.Main.WriteString(QStringView(kWordsName), list.words.join(u'\n'));
    return keys.Main.WriteDword(QStringView(kMatchName), match) && words;
}
