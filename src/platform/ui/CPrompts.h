#pragma once

#include "platform/ui/IPrompts.h"

#include <QPointer>
#include <QWidget>

// The labels and default titles the prompts show; the caller passes the texts in.
struct PromptTexts {
    QString yes;
    QString no;
    QString ok;
    QString cancel;
    QString openFileTitle; // a file dialog whose request has no title
    QString saveFileTitle;
    QString colourDialogTitle;
};

// The real prompts: Qt's message box, file and colour dialogs, never the desktop's native
// ones (their look and behaviour vary by desktop), owned by the given window.
class CPrompts final : public IPrompts {
public:
    explicit CPrompts(PromptTexts texts, QWidget* owner = nullptr);

    void SetOwner(QWidget* owner) { m_owner = owner; }
    // The labels and titles of the prompts from now on (the interface language changed).
    void SetTexts(PromptTexts texts) { m_texts = std::move(texts); }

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
    PromptTexts m_texts;
    QPointer<QWidget> m_owner;
};

// The entries as one Qt name filter, joined by ";;": each is "label (patterns)", where a
// parenthesised group ending the label is replaced by the patterns and "*.*" becomes "*".
QString FileFilterString(const std::vector<FileFilterEntry>& filters);

// The edited text as lines: each trimmed, empty ones dropped.
QStringList SplitEditedLines(const QString& text);
