#pragma once

#include "persist/SettingsTable.h"

#include <QString>
#include <QStringList>

// The receive box's watch words (扩展功能 → 关注词…), stored as one string value ("WatchWords")
// of the settings key, one word or pattern per line in the user's order, and how they match
// as a dword ("WatchWordsMatch": bit 0 case, bit 1 whole word, bit 2 regular expressions).

inline constexpr int kMaxWatchWords = 16;
inline constexpr int kMaxWatchWordLength = 200;

struct WatchWordList {
    QStringList words;
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false;
    bool operator==(const WatchWordList&) const = default;
};

// Lines as typed or stored: each trimmed; empty lines, repeats and lines longer than
// kMaxWatchWordLength dropped; at most kMaxWatchWords kept.
QStringList WatchWordLines(const QStringList& lines);

// What is stored, read as WatchWordLines reads lines; unknown match bits are ignored.
// Nothing stored: no words.
WatchWordList LoadWatchWords(SettingsKeys keys = GlobalSettingsKeys());
bool SaveWatchWords(const WatchWordList& list, SettingsKeys keys = GlobalSettingsKeys());
