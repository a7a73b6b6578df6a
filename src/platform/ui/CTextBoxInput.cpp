#include "platform/ui/CTextBox.h"

#include "platform/ui/CTextBoxOpScope.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QUrl>

namespace {

QStringList LocalFiles(const QMimeData* mime) {
    QStringList paths;
    if (mime && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
    }
    return paths;
}

bool IsMoveKey(QKeyEvent* e) {
    return e->matches(QKeySequence::MoveToPreviousChar) ||
           e->matches(QKeySequence::MoveToNextChar) ||
           e->matches(QKeySequence::SelectPreviousChar) ||
           e->matches(QKeySequence::SelectNextChar) ||
           e->matches(QKeySequence::MoveToPreviousWord) ||
           e->matches(QKeySequence::MoveToNextWord) ||
           e->matches(QKeySequence::SelectPreviousWord) || e->matches(QKeySequence::SelectNextWord);
}

bool IsTyping(QKeyEvent* e) {
    const QString text = e->text();
    return !text.isEmpty() && text[0].isPrint() &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

void CTextBox::keyPressEvent(QKeyEvent* e) {
    DrainQueue();
    CTextBoxOpScope scope(*this);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && m_options.singleLine) {
        e->ignore(); // the dialog gets it
        return;
    }
    QTextCursor c = textCursor();
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (enter && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        bool first = true;
        RemoveSelection(c, UndoMode::Record, first);
        InsertText(c, u"\n", m_defaultFormat, UndoMode::Record, first);
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (c.hasSelection()) {
            copy();
            bool first = true;
            RemoveSelection(c, UndoMode::Record, first);
            setTextCursor(c);
        }
        return;
    }
    const bool backspace =
        e->key() == Qt::Key_Backspace || e->matches(QKeySequence::DeleteStartOfWord);
    const bool del = e->matches(QKeySequence::Delete) || e->matches(QKeySequence::DeleteEndOfWord);
    if (IsTyping(e)) {
        // Typed text takes the box's format, as inserted text does, also once the box was
        // emptied (an empty document forgets every format).
        setCurrentCharFormat(m_defaultFormat);
        c = textCursor();
    }
    if (c.hasSelection() && (backspace || del || IsTyping(e))) {
        // Removed here, so a removal that starts at an invisible break keeps it invisible.
        QTextCursor block(document());
        block.beginEditBlock();
        bool first = false;
        RemoveSelection(c, UndoMode::Join, first);
        setTextCursor(c);
        if (IsTyping(e)) {
            setCurrentCharFormat(m_defaultFormat);
            QPlainTextEdit::keyPressEvent(e);
        }
        block.endEditBlock();
        return;
    }
    if (!c.hasSelection() && (backspace || del)) {
        const int pos = c.position();
        const QTextBlock b = c.block();
        if (backspace && pos == b.position() && IsSoft(b)) {
            c.setPosition(pos - 1); // step over the invisible break to a real character
            setTextCursor(c);
        } else if (del && pos == b.position() + b.length() - 1 && IsSoft(b.next())) {
            c.setPosition(pos + 1);
            setTextCursor(c);
        }
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (IsMoveKey(e)) {
        const int before = textCursor().position();
        QPlainTextEdit::keyPressEvent(e);
        const int after = textCursor().position();
        if (std::abs(after - before) == 1 && m_index.Contains(std::min(before, after))) {
            QPlainTextEdit::keyPressEvent(e); // the break is no character: move once more
        }
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// The middle button has meanings of its own on these boxes (the dialog's gestures); X11's
// paste of the primary selection never happens here.
void CTextBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton && m_options.detectLinks) {
        DrainQueue();
        int logicalPos = 0;
        const QString href = AnchorAtPoint(e->position().toPoint(), logicalPos);
        if (!href.isEmpty()) {
            const TextRange range = LinkRange(logicalPos, href);
            Q_EMIT LinkClicked(href, range.start, range.end);
        }
    }
    QPlainTextEdit::mousePressEvent(e);
}

void CTextBox::mouseMoveEvent(QMouseEvent* e) {
    if (m_options.detectLinks && e->buttons() == Qt::NoButton) {
        const bool overLink = !anchorAt(e->position().toPoint()).isEmpty();
        viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    QPlainTextEdit::mouseMoveEvent(e);
}

void CTextBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void CTextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(e);
}

void CTextBox::inputMethodEvent(QInputMethodEvent* e) {
    if (m_inputFilter && !e->commitString().isEmpty()) {
        e->setCommitString(m_inputFilter(e->commitString()), e->replacementStart(),
                           e->replacementLength());
    }
    if (!e->commitString().isEmpty()) {
        setCurrentCharFormat(m_defaultFormat);
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void CTextBox::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    CheckWidth();
}

void CTextBox::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_layoutDirtyFrom = 0;
        ++m_layoutEpoch;
        MarkAllDirty();
    }
}

void CTextBox::contextMenuEvent(QContextMenuEvent* e) {
    e->ignore(); // the dialog shows its own menu
}

void CTextBox::dragEnterEvent(QDragEnterEvent* e) {
    if (!LocalFiles(e->mimeData()).isEmpty()) {
        if (m_options.acceptFileDrops) {
            e->acceptProposedAction();
        } else {
            e->ignore();
        }
        return;
    }
    QPlainTextEdit::dragEnterEvent(e);
}

void CTextBox::dragMoveEvent(QDragMoveEvent* e) {
    if (!LocalFiles(e->mimeData()).isEmpty()) {
        if (m_options.acceptFileDrops) {
            e->acceptProposedAction();
        } else {
            e->ignore();
        }
        return;
    }
    QPlainTextEdit::dragMoveEvent(e);
}

void CTextBox::dropEvent(QDropEvent* e) {
    const QStringList files = LocalFiles(e->mimeData());
    if (!files.isEmpty()) {
        if (m_options.acceptFileDrops) {
            e->acceptProposedAction();
            Q_EMIT FilesDropped(files);
        } else {
            e->ignore();
        }
        return;
    }
    DrainQueue();
    CTextBoxOpScope scope(*this);
    QPlainTextEdit::dropEvent(e);
}

QMimeData* CTextBox::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    const QTextCursor c = textCursor();
    mime->setText(DocText(c.selectionStart(), c.selectionEnd(), QChar('\n')));
    return mime;
}

bool CTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void CTextBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly()) {
        return;
    }
    DrainQueue();
    CTextBoxOpScope scope(*this);
    QTextCursor c = textCursor();
    // Pasted and dropped text takes the box's format and the dialog's typing rules.
    const QString text = m_inputFilter ? m_inputFilter(source->text()) : source->text();
    if (text.isEmpty()) {
        return;
    }
    bool first = true;
    RemoveSelection(c, UndoMode::Record, first);
    InsertText(c, text, m_defaultFormat, UndoMode::Record, first);
    setTextCursor(c);
    ensureCursorVisible();
}
