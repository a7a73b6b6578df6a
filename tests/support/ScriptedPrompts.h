#pragma once

#include "platform/ui/IPrompts.h"

#include <deque>
#include <functional>
#include <vector>

// Prompts answered from queues; every question is recorded. An empty queue answers as a
// user closing the box would: No, Cancel, or nothing chosen.
class ScriptedPrompts final : public IPrompts {
public:
    enum class Kind { Message, OpenFile, SaveFile, Colour, Lines, Number, Folder, WordList };

    struct Asked {
        Kind kind = Kind::Message;
        QString text;
        QString caption;
        PromptIcon icon = PromptIcon::None;
        PromptButtons buttons = PromptButtons::Ok;
        FileDialogRequest file;
        COLORREF initialColour = 0;
        CustomColours customIn{};
        LinesRequest lines;
        NumberRequest number;
        WordListRequest wordList;
        QString refusal; // what the word list's check said of the answer
    };

    std::deque<PromptResult> messageAnswers;
    std::deque<QString> fileAnswers; // shared by open, save and folder; "" cancels
    struct ColourAnswer {
        std::optional<COLORREF> colour;
        std::optional<CustomColours> customOut; // written back on success when set
    };
    std::deque<ColourAnswer> colourAnswers;
    struct LinesAnswer {
        bool cancel = false;
        QStringList lines;
    };
    std::deque<LinesAnswer> linesAnswers;
    std::deque<std::optional<int>> numberAnswers; // nullopt cancels
    // nullopt cancels; an answer the request's check refuses counts as cancelled after it
    std::deque<std::optional<WordListAnswer>> wordListAnswers;
    // When set, answers word lists instead of wordListAnswers (a test's real editor).
    std::function<std::optional<WordListAnswer>(const WordListRequest&)> wordListEditor;
    std::vector<Asked> asked;

    PromptResult MessageBox(const QString& text, const QString& caption, PromptIcon icon,
                            PromptButtons buttons) override;
    std::optional<QString> OpenFile(const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(const FileDialogRequest& request) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial, CustomColours& custom) override;
    std::optional<QStringList> EditLines(const LinesRequest& request) override;
    std::optional<WordListAnswer> EditWordList(const WordListRequest& request) override;
    std::optional<int> AskNumber(const NumberRequest& request) override;

private:
    std::optional<QString> NextFile();
};
