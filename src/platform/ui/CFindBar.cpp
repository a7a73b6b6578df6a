/*
 * Builds a row with a pattern field, four check boxes, a status label and a close button, and
 * turns what the user does there into signals. Typing or toggling emits QueryChanged; a listener
 * can then read the state with Query and put its outcome back with ShowStatus. Keys come through
 * an event filter on the field, which offers them to OwnKey before the field handles them.
 */
#include "platform/ui/CFindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CFindBar::CFindBar(QWidget* parent) : QWidget(parent) {
    setProperty(kOwnKeysProperty, true);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setMinimumWidth(80);
    m_case = new QCheckBox(this);
    m_word = new QCheckBox(this);
    m_regex = new QCheckBox(this);
    m_hex = new QCheckBox(this);
    m_case->setObjectName(QStringLiteral("matchCase"));
    m_word->setObjectName(QStringLiteral("wholeWord"));
    m_regex->setObjectName(QStringLiteral("regex"));
    m_hex->setObjectName(QStringLiteral("hexBytes"));
    m_status = new QLabel(this);
    m_status->setTextInteractionFlags(Qt::NoTextInteraction);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    layout->addWidget(m_edit, 3);
    for (QCheckBox* box : {m_case, m_word, m_regex, m_hex}) {
        box->setFocusPolicy(Qt::NoFocus); // the keys stay in the pattern
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &CFindBar::QueryChanged);
    }
    layout->addWidget(m_status, 2);
    layout->addWidget(m_close);
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_edit, &QLineEdit::textChanged, this, &CFindBar::QueryChanged);
    connect(m_close, &QToolButton::clicked, this, &CFindBar::Closed);
    // Key events go to the focused field, not to the bar around it, so the bar has to filter them
    // there.
    m_edit->installEventFilter(this);
    SetTexts(FindBarTexts{});
}

void CFindBar::SetTexts(const FindBarTexts& texts) {
    // Kept whole because the status strings go on no widget here; they are read back through
    // Texts().
    m_texts = texts;
    m_case->setText(texts.matchCase);
    m_word->setText(texts.wholeWord);
    m_regex->setText(texts.regex);
    m_hex->setText(texts.hexBytes);
    m_close->setToolTip(texts.close);
}

FindQuery CFindBar::Query() const {
    FindQuery q;
    q.pattern = m_edit->text();
    q.matchCase = m_case->isChecked();
    q.wholeWord = m_word->isChecked();
    q.regex = m_regex->isChecked();
    q.hexBytes = m_hex->isChecked();
    return q;
}

void CFindBar::SetPattern(const QString& pattern) {
    // Goes through textChanged: a pattern that differs from the field's text emits QueryChanged,
    // an equal one emits nothing.
    m_edit->setText(pattern);
}

void CFindBar::FocusPattern() {
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

void CFindBar::ShowStatus(const QString& text, bool error) {
    m_status->setText(text);
    QPalette palette = m_status->palette();
    // The normal colour comes from the bar's palette, because the label's own may still hold the
    // red of an earlier error.
    palette.setColor(QPalette::WindowText,
                     error ? QColor(200, 0, 0) : this->palette().color(QPalette::WindowText));
    m_status->setPalette(palette);
}

QString CFindBar::Status() const {
    return m_status->text();
}

bool CFindBar::OwnKey(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        Q_EMIT Step(!shift);
        return true;
    case Qt::Key_Escape:
        Q_EMIT Closed();
        return true;
    default:
        return false;
    }
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        if (OwnKey(static_cast<QKeyEvent*>(event))) {
            // Returning true ends the event here, so the field does not act on Enter or Esc as
            // well.
            event->accept();
            return true;
        }
    }
    if (watched == m_edit && event->type() == QEvent::ShortcutOverride) {
        // Esc and F3 belong to the bar, not to a shortcut elsewhere in the window.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F3) {
            // Qt sends ShortcutOverride before it looks for shortcuts; accepting it makes the key
            // arrive as a plain KeyPress, which the branch above handles.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
