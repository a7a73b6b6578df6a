#pragma once

#include "platform/ui/IPrompts.h"

#include <QDialog>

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

private:
    WordListRequest m_request;
    QPlainTextEdit* m_edit = nullptr;
    std::vector<QCheckBox*> m_switches;
    QLabel* m_refusal = nullptr;
};
