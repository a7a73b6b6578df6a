/*
 * Each prompt leaves an Asked record in asked and takes its answer from the front of a queue, so a
 * test loads the answers beforehand and reads the questions afterwards. The open, save and folder
 * prompts share NextFile() and one queue, so their answers go out in call order whatever the kind.
 * A word list can instead be answered by a callback, and its record is stored only after the
 * answer has been checked.
 */
#include "support/ScriptedPrompts.h"

PromptResult ScriptedPrompts::MessageBox(const QString& text, const QString& caption,
                                         PromptIcon icon, PromptButtons buttons) {
    Asked a;
    a.kind = Kind::Message;
    a.text = text;
    a.caption = caption;
    a.icon = icon;
    a.buttons = buttons;
    asked.push_back(a);
    if (!messageAnswers.empty()) {
        const PromptResult r = messageAnswers.front();
        messageAnswers.pop_front();
        return r;
    }
    // With nothing queued the reply follows the buttons offered; an Ok box has no refusing button,
    // so it leaves the switch for the Ok below.
    switch (buttons) {
    case PromptButtons::YesNo:
        return PromptResult::No;
    case PromptButtons::OkCancel:
        return PromptResult::Cancel;
    case PromptButtons::Ok:
        break;
    }
    return PromptResult::Ok;
}

std::optional<QString> ScriptedPrompts::NextFile() {
    if (fileAnswers.empty()) {
        return std::nullopt;
    }
    const QString path = fileAnswers.front();
    fileAnswers.pop_front();
    // The empty entry is already popped, so a queue of "" and "/tmp/a" cancels the first file
    // prompt and answers the second.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> ScriptedPrompts::OpenFile(const FileDialogRequest& request) {
    Asked a;
    a.kind = Kind::OpenFile;
    a.file = request;
    asked.push_back(a);
    return NextFile();
}

std::optional<QString> ScriptedPrompts::SaveFile(const FileDialogRequest& request) {
    Asked a;
    a.kind = Kind::SaveFile;
    a.file = request;
    asked.push_back(a);
    return NextFile();
}

std::optional<QString> ScriptedPrompts::ChooseFolder(const FileDialogRequest& request) {
    Asked a;
    a.kind = Kind::Folder;
    a.file = request;
    asked.push_back(a);
    return NextFile();
}

std::optional<COLORREF> ScriptedPrompts::ChooseColour(COLORREF initial, CustomColours& custom) {
    Asked a;
    a.kind = Kind::Colour;
    a.initialColour = initial;
    // Copied before the answer can overwrite custom, so the record keeps the caller's colours.
    a.customIn = custom;
    asked.push_back(a);
    if (colourAnswers.empty()) {
        return std::nullopt;
    }
    ColourAnswer answer = colourAnswers.front();
    colourAnswers.pop_front();
    // A cancelled choice leaves custom untouched even when customOut is set.
    if (answer.colour && answer.customOut) {
        custom = *answer.customOut;
    }
    return answer.colour;
}

std::optional<QStringList> ScriptedPrompts::EditLines(const LinesRequest& request) {
    Asked a;
    a.kind = Kind::Lines;
    a.caption = request.title;
    a.text = request.hint;
    a.lines = request;
    asked.push_back(a);
    if (linesAnswers.empty()) {
        return std::nullopt;
    }
    const LinesAnswer answer = linesAnswers.front();
    linesAnswers.pop_front();
    if (answer.cancel) {
        return std::nullopt;
    }
    return answer.lines;
}

std::optional<WordListAnswer> ScriptedPrompts::EditWordList(const WordListRequest& request) {
    Asked a;
    a.kind = Kind::WordList;
    a.caption = request.title;
    a.text = request.hint;
    a.wordList = request;
    std::optional<WordListAnswer> answer;
    // While an editor is set, queued answers are neither used nor popped.
    if (wordListEditor) {
        answer = wordListEditor(request);
    } else if (!wordListAnswers.empty()) {
        answer = wordListAnswers.front();
        wordListAnswers.pop_front();
    }
    // A cancelled answer skips the check; a refused one becomes a cancel, with the reason kept in
    // refusal.
    if (answer && request.check) {
        a.refusal = request.check(answer->lines, answer->switches);
        if (!a.refusal.isEmpty()) {
            answer.reset();
        }
    }
    // Stored last because push_back copies the record, and refusal must be filled in by then.
    asked.push_back(a);
    return answer;
}

std::optional<int> ScriptedPrompts::AskNumber(const NumberRequest& request) {
    Asked a;
    a.kind = Kind::Number;
    a.caption = request.title;
    a.text = request.label;
    a.number = request;
    asked.push_back(a);
    if (numberAnswers.empty()) {
        return std::nullopt;
    }
    const std::optional<int> answer = numberAnswers.front();
    numberAnswers.pop_front();
    return answer;
}
