#pragma once

#include "persist/SettingsTable.h"
#include "platform/model/Colour.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The receive box's watch words (扩展功能 → 关注词…), stored as one string value ("WatchWords")
// of the settings key, one word or pattern per line in the user's order, and how they match
// as a dword ("WatchWordsMatch": bit 0 case, bit 1 whole word, bit 2 regular expressions).
// Each word's colour is "#RRGGBB" on the same line of "WatchWordsColours"; a word without one
// (a list stored before colours could be chosen) takes the palette's colour for its place.

inline constexpr int kMaxWatchWords = 16;
inline constexpr int kMaxWatchWordLength = 200;

struct WatchWordList {
    QStringList words;
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false;
    // The words' colours in order; a word past the end has DefaultWatchColour of its place.
    std::vector<COLORREF> colours;

    COLORREF ColourOf(qsizetype index) const;
    bool operator==(const WatchWordList& other) const;
};

// Lines as typed or stored: each trimmed; empty lines, repeats and lines longer than
// kMaxWatchWordLength dropped; at most kMaxWatchWords kept.
QStringList WatchWordLines(const QStringList& lines);

// The colour of a new word at this place in the list.
COLORREF DefaultWatchColour(qsizetype index);
// The palette DefaultWatchColour takes its colours from in turn.
const std::vector<COLORREF>& WatchColourPalette();

// Lines and their colours (same order) kept as WatchWordLines keeps lines, each colour with
// its line; a line without a colour gets DefaultWatchColour of its place in the result.
void SetWatchWordLines(WatchWordList& list, const QStringList& lines,
                       const std::vector<std::optional<COLORREF>>& colours);

// What is stored, read as WatchWordLines reads lines; unknown match bits are ignored.
// Nothing stored: no words.
WatchWordList LoadWatchWords(SettingsKeys keys = GlobalSettingsKeys());
bool SaveWatchWords(const WatchWordList& list, SettingsKeys keys = GlobalSettingsKeys());
