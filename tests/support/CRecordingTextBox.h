/*
 * Calls that change the box take the mutex, log themselves as a string and then work through
 * private helpers; queries take the mutex but leave no entry. The helpers expect the lock to be
 * held already, and since std::mutex is not recursive they must not call a public method.
 * Positions are QString indices, with a paragraph break counting as one.
 */
#pragma once

#include "platform/model/ITextBox.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// An in-memory text box for tests of code that only writes into a box: it keeps the text and
// the selection like the real box (paragraph breaks held as one CR, no wrapping) and records
// every call in order. Safe to call from several threads.
class CRecordingTextBox : public ITextBox {
public:
    // The selection as it stood when the format was applied; later edits do not move it.
    struct FormatCall {
        TextRange range;
        CharFormat format;
    };

    QStringList Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Empties the call log only; the formats recorded so far stay in FormatCalls().
    void ClearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }
    std::vector<FormatCall> FormatCalls() {
        std::lock_guard lock(m_mutex);
        return m_formats;
    }
    // Reflects the last text change alone: SetText and AppendText reset it, Clear sets it,
    // ReplaceSel passes on its flag.
    bool UndoAvailable() {
        std::lock_guard lock(m_mutex);
        return m_undoable;
    }

    void SetSel(int start, int end) override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("SetSel(%1,%2)").arg(start).arg(end));
        SetSelLocked(start, end);
    }
    TextRange GetSel() override {
        std::lock_guard lock(m_mutex);
        return {m_selStart, m_selEnd};
    }
    void ReplaceSel(const QString& text, bool undoable) override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("ReplaceSel(\"%1\",%2)").arg(Shown(text), Flag(undoable)));
        ReplaceLocked(text, undoable);
    }
    int GetTextLength() override {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_text.size());
    }
    QString GetText() override {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    QString GetTextRange(int start, int end) override {
        std::lock_guard lock(m_mutex);
        return m_text.mid(start, end - start);
    }
    void SetText(const QString& text) override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("SetText(\"%1\")").arg(Shown(text)));
        m_text = Breaks(text);
        m_selStart = m_selEnd = 0;
        m_undoable = false;
    }
    void AppendText(const QString& text, bool scrollToBottom) override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("AppendText(\"%1\",%2)").arg(Shown(text), Flag(scrollToBottom)));
        // Moves to the end first, so the replacement below inserts there and overwrites no
        // selected text. The earlier selection is lost, and scrollToBottom is only logged.
        SetSelLocked(-1, -1);
        ReplaceLocked(text, false);
    }
    int GetLineCount() override {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_text.count(u'\r')) + 1;
    }
    int LineIndex(int line) override {
        std::lock_guard lock(m_mutex);
        if (line < 0) {
            line = LineOf(m_selEnd);
        }
        int index = 0;
        for (int l = 0; l < line; ++l) {
            const qsizetype next = m_text.indexOf(u'\r', index);
            if (next < 0) {
                return -1;
            }
            index = static_cast<int>(next) + 1;
        }
        return index;
    }
    int LineLength(int charIndex) override {
        std::lock_guard lock(m_mutex);
        const qsizetype start = m_text.lastIndexOf(u'\r', charIndex - 1) + 1;
        qsizetype end = m_text.indexOf(u'\r', charIndex);
        if (end < 0) {
            end = m_text.size();
        }
        return static_cast<int>(end - start);
    }
    // Takes the lock through GetText(), so locking here as well would deadlock. A line out of
    // range gives an empty string.
    QString GetLine(int line) override { return GetText().split(u'\r').value(line); }
    int LineFromChar(int charIndex) override {
        std::lock_guard lock(m_mutex);
        return LineOf(charIndex < 0 ? m_selEnd : charIndex);
    }
    void SetCharFormat(const CharFormat& format, FormatScope scope) override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("SetCharFormat"));
        // Other scopes show up in the call log but store no format.
        if (scope == FormatScope::Selection) {
            m_formats.push_back({{m_selStart, m_selEnd}, format});
        }
    }
    void SetBackground(std::optional<COLORREF>) override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("SetBackground"));
    }
    void Scroll(ScrollAction action) override {
        std::lock_guard lock(m_mutex);
        Record(action == ScrollAction::Bottom ? QStringLiteral("Scroll(Bottom)")
                                              : QStringLiteral("Scroll(other)"));
    }
    // Logged only; the text stays as it is.
    void Paste() override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("Paste"));
    }
    // Removes the selection, not the whole text; with nothing selected the text is unchanged.
    void Clear() override {
        std::lock_guard lock(m_mutex);
        Record(QStringLiteral("Clear"));
        ReplaceLocked(QString(), true);
    }

private:
    static QString Breaks(QString text) {
        // CRLF has to go first: otherwise its LF would turn into a second CR and one break would
        // count as two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        text.replace(u'\n', u'\r');
        return text;
    }
    static QString Shown(QString text) {
        text.replace(u'\n', QStringLiteral("\\n"));
        return text;
    }
    static QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
    void Record(const QString& call) { m_calls.push_back(call); }
    // A start of -1 puts the caret at the end whatever end is; an end of -1 reaches to the end of
    // the text, so (0,-1) selects everything.
    void SetSelLocked(int start, int end) {
        const int length = static_cast<int>(m_text.size());
        if (start == -1) {
            m_selStart = m_selEnd = length;
            return;
        }
        if (end == -1) {
            end = length;
        }
        // Sorts and clamps, so 0 <= m_selStart <= m_selEnd <= length holds: with five characters,
        // (9,2) becomes 2 to 5. ReplaceLocked relies on this.
        m_selStart = std::clamp(std::min(start, end), 0, length);
        m_selEnd = std::clamp(std::max(start, end), 0, length);
    }
    void ReplaceLocked(const QString& text, bool undoable) {
        const QString inserted = Breaks(text);
        m_text.replace(m_selStart, m_selEnd - m_selStart, inserted);
        // Counts the converted text: "a\r\nb" moves the caret by 3, not 4.
        m_selStart = m_selEnd = m_selStart + static_cast<int>(inserted.size());
        m_undoable = undoable;
    }
    // Counts the breaks before the index, so a CR belongs to the line it ends. Callers replace a
    // negative index first, since left() would then take the whole text.
    int LineOf(int charIndex) const {
        return static_cast<int>(m_text.left(charIndex).count(u'\r'));
    }

    // Guards all the members below.
    std::mutex m_mutex;
    QString m_text;
    int m_selStart = 0;
    int m_selEnd = 0;
    bool m_undoable = false;
    QStringList m_calls;
    std::vector<FormatCall> m_formats;
};
