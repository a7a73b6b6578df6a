#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The texts sent from the text box, newest first, each once. Recall steps through them from
// the text being edited (the draft) and back to it. UI thread.
class CSendHistory {
public:
    static constexpr int kMaxTexts = 50;
    // Longer texts (a pasted file) are sent but not kept: the list is stored whole at every send.
    static constexpr qsizetype kMaxTextLength = 4096;

    // Puts text first (moving it there when already kept) and ends a recall; false when the
    // text is not kept (empty, too long, holding a NUL) or already first.
    bool Add(const QString& text);
    void Clear();
    // The list as loaded: whatever a stored text holds, the rules of Add hold afterwards.
    void Restore(const QStringList& texts);
    const QStringList& Texts() const { return m_texts; }

    // One step older (older true) or newer from where the recall stands, current being the
    // text box's text; the text to show, or nothing at either end. Stepping newer past the
    // newest gives the draft back.
    std::optional<QString> Step(bool older, const QString& current);
    // The recall starts again from the draft (the user chose a text from the menu, sent, ...).
    void EndRecall() { m_position = -1; }

private:
    static bool Keeps(const QString& text);

    QStringList m_texts;
    int m_position = -1; // the recalled text's index; -1 the draft
    QString m_draft;
};

// A kept text as a menu item: its first line, at most 40 characters (an ellipsis when cut),
// tabs as spaces and ampersands doubled so none becomes a shortcut.
QString SendHistoryLabel(const QString& text);

// The stored form: the texts joined by NUL (which no kept text holds).
QString JoinSendHistory(const QStringList& texts);
QStringList SplitSendHistory(const QString& stored);
