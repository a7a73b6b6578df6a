#pragma once

#include "platform/model/Colour.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptResult { Ok, Cancel, Yes, No };

struct FileFilterEntry {
    QString label;   // "Text files (*.txt)"
    QString pattern; // "*.txt"; several separated by ';'
};

struct FileDialogRequest {
    QString title; // empty: the default "open" or "save as" title
    std::vector<FileFilterEntry> filters;
    QString initialPath;          // a file name or a folder; empty: the current folder
    QString defaultSuffix;        // appended to a typed name without one ("txt")
    bool overwritePrompt = false; // save: ask before replacing an existing file
    bool showHidden = false;
};

using CustomColours = std::array<COLORREF, 16>;

// A list of short texts edited one per line (network port addresses).
struct LinesRequest {
    QString title;
    QString hint; // shown above the lines
    QStringList lines;
};

// A list of words edited one per line, each shown over its colour, with switches that apply
// to the whole list.
struct WordListRequest {
    QString title;
    QString hint;
    QStringList lines;
    QStringList switchLabels;
    std::vector<bool> switches;        // one per label
    std::vector<COLORREF> colours;     // a new line's colour, in turn by its place
    std::vector<COLORREF> lineColours; // the lines' own colours, one per line
    // Asks for the colour of the line under the caret, starting at its colour; nullopt when
    // cancelled. Null: colours cannot be chosen.
    std::function<std::optional<COLORREF>(COLORREF initial)> chooseColour;
    QString colourLabel; // the button that asks chooseColour
    // Why the lines cannot be taken as they are (said in the editor, which stays open);
    // empty when they can. Null: any lines are taken.
    std::function<QString(const QStringList& lines, const std::vector<bool>& switches)> check;
};
struct WordListAnswer {
    QStringList lines; // each trimmed, empty ones dropped
    std::vector<bool> switches;
    std::vector<COLORREF> colours; // one per line; past the end: the line has no colour of its own
};

// A whole number in [min, max] (an option's value), value to start from.
struct NumberRequest {
    QString title;
    QString label; // shown above the number
    int value = 0;
    int min = 0;
    int max = 0;
};

// The modal questions and choosers of the main dialog. Each call blocks until the user
// answers and runs on the UI thread only.
class IPrompts {
public:
    virtual ~IPrompts() = default;
    // Closing the box without a button counts as No (YesNo) or Cancel (OkCancel) or Ok.
    virtual PromptResult MessageBox(const QString& text, const QString& caption, PromptIcon icon,
                                    PromptButtons buttons) = 0;
    // The chosen existing file; nullopt when cancelled.
    virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
    // The chosen target name; nullopt when cancelled.
    virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
    // The chosen existing folder; nullopt when cancelled (or where no chooser exists).
    virtual std::optional<QString> ChooseFolder(const FileDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }
    // The chosen colour; nullopt when cancelled. `custom` is shown and, on success, updated
    // with the user's custom colours; it is left unchanged when cancelled.
    virtual std::optional<COLORREF> ChooseColour(COLORREF initial, CustomColours& custom) = 0;
    // The lines as the user left them (empty lines dropped, each trimmed); nullopt when
    // cancelled (also by a prompt set that has no such editor).
    virtual std::optional<QStringList> EditLines(const LinesRequest& request) {
        (void)request;
        return std::nullopt;
    }
    // The lines and switches as the user left them, passing the request's check; nullopt
    // when cancelled (also by a prompt set that has no such editor).
    virtual std::optional<WordListAnswer> EditWordList(const WordListRequest& request) {
        (void)request;
        return std::nullopt;
    }
    // The number the user chose, within the range; nullopt when cancelled (also by a prompt
    // set that has no such question).
    virtual std::optional<int> AskNumber(const NumberRequest& request) {
        (void)request;
        return std::nullopt;
    }
};
