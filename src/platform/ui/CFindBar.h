#pragma once

#include "platform/ui/CTextSearch.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The texts of a find bar; the caller gives them (the platform keeps no texts of its own).
struct FindBarTexts {
    QString matchCase;  // the case switch
    QString wholeWord;  // the whole-word switch
    QString regex;      // the expression switch
    QString hexBytes;   // the hex-bytes switch
    QString close;      // the close button's tip
    QString counting;   // while the count runs: %1 found so far
    QString total;      // %1 matches, none stepped to yet
    QString current;    // %1 of %2
    QString none;       // nothing found
    QString wrappedTop; // stepping went past the end and on from the start
    QString wrappedEnd; // stepping went past the start and on from the end
    QString badRegex;   // %1: why the expression is not valid
    QString badHex;     // the pattern is not hex bytes
};

// The bar below a text box's text that finds in it. It keeps its keys while it has the focus
// (the dialog's shortcuts do not see them): Enter and F3 step to the next match, with Shift to
// the previous one, Esc closes it. It tells its box what to find; the box does the finding.
class CFindBar : public QWidget {
    Q_OBJECT
public:
    explicit CFindBar(QWidget* parent);

    void SetTexts(const FindBarTexts& texts);
    const FindBarTexts& Texts() const { return m_texts; }
    FindQuery Query() const;
    void SetPattern(const QString& pattern);
    void FocusPattern();
    // What the bar says under its pattern.
    void ShowStatus(const QString& text, bool error);
    QString Status() const;
    QLineEdit* Edit() const { return m_edit; }

    // Marks a widget tree as keeping its keys from the dialog's shortcuts.
    static constexpr const char* kOwnKeysProperty = "nivraOwnKeys";

Q_SIGNALS:
    void QueryChanged();
    void Step(bool forward);
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OwnKey(QKeyEvent* e);

    FindBarTexts m_texts;
    QLineEdit* m_edit = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_word = nullptr;
    QCheckBox* m_regex = nullptr;
    QCheckBox* m_hex = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_close = nullptr;
};
