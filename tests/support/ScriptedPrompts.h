#pragma once

#include "platform/ui/IPrompts.h"

#include <deque>
#include <vector>

// Prompts answered from queues; every question is recorded. An empty queue answers as a
// user closing the box would: No, Cancel, or nothing chosen.
class ScriptedPrompts final : public IPrompts {
public:
    enum class Kind { Message, OpenFile, SaveFile, Colour, Lines, Number };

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
    };

    std::deque<PromptResult> messageAnswers;
    std::deque<QString> fileAnswers; // shared by open and save; "" cancels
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
    std::vector<Asked> asked;

    PromptResult MessageBox(const QString& text, const QString& caption, PromptIcon icon,
                            PromptButtons buttons) override;
    std::optional<QString> OpenFile(const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(const FileDialogRequest& request) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial, CustomColours& custom) override;
    std::optional<QStringList> EditLines(const LinesRequest& request) override;
    std::optional<int> AskNumber(const NumberRequest& request) override;

private:
    std::optional<QString> NextFile();
};
