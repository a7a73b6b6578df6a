#pragma once

#include "platform/ui/IPrompts.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The editor of a word list: the words one per line, each over its colour as it is typed,
// the list's switches, and OK refused with the reason shown while the request's check fails.
class CWordListEditor : public QDialog {
    Q_OBJECT
public:
    CWordListEditor(const WordListRequest& request, const QString& ok, const QString& cancel,
                    QWidget* parent = nullptr);

    WordListAnswer Answer() const;
    // What the check said on the last OK; empty when it passed.
    QString Refusal() const;

    void accept() override;

    // The colour the line (trimmed) at this place among the non-empty lines is marked in;
    // nullopt when it has none (no palette given).
    std::optional<COLORREF> ColourOf(const QString& line, qsizetype place) const;

private:
    void ChooseColour();

    WordListRequest m_request;
    // Colours chosen or given by word, so a line keeps its colour when lines move about.
    QHash<QString, COLORREF> m_colours;
    QPlainTextEdit* m_edit = nullptr;
    std::vector<QCheckBox*> m_switches;
    QLabel* m_refusal = nullptr;
};
