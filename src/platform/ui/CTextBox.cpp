#include "platform/ui/CTextBox.h"
#include "platform/ui/CFindSession.h"

#include "platform/ui/CTextBoxAccessible.h"
#include "platform/ui/CTextBoxOpScope.h"
#include "platform/ui/QtColour.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <malloc.h>

namespace {

// Removing this many characters or more hands the freed heap back to the system.
constexpr qsizetype kTrimAfterRemoving = 1 << 20;
// A slice of a long restyle: well within a frame.
constexpr int kRestyleSliceMs = 8;

// Built once, on the first call, and shared; each box copies it into m_faces, so a later
// SetCharFormat changes the faces of that box alone.
const QStringList& DefaultFaces() {
    static const QStringList faces{"Lucida Console", "DejaVu Sans Mono",
                                   "WenQuanYi Micro Hei Mono"};
    return faces;
}

// The style with what the format sets laid over it.
RunStyle Overlay(RunStyle style, const CharFormat& format) {
    if (format.textColour) {
        style.text = *format.textColour;
    }
    if (format.backColour) {
        style.back = *format.backColour;
    }
    if (format.bold) {
        style.bold = *format.bold;
    }
    return style;
}

} // namespace

CTextBox::CTextBox(const TextBoxOptions& options, QWidget* parent)
    : QAbstractScrollArea(parent), m_options(options), m_faces(DefaultFaces()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, !options.readOnly);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    CTextBoxAccessible::Install();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(!options.singleLine && options.verticalScrollBar
                                   ? Qt::ScrollBarAsNeeded
                                   : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->installEventFilter(this);
    m_defaultIndex = m_doc.StyleIndex(m_defaultStyle);
    ApplyFont();

    const int flash = QApplication::cursorFlashTime();
    m_blink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretShown = !m_caretShown;
        const QRect caret = cursorRect();
        viewport()->update(0, caret.y(), viewport()->width(), caret.height());
    });
    m_reflowTimer.setSingleShot(true);
    m_reflowTimer.setInterval(0);
    connect(&m_reflowTimer, &QTimer::timeout, this, &CTextBox::ReflowSlice);
    m_restyleTimer.setInterval(0);
    connect(&m_restyleTimer, &QTimer::timeout, this, [this] {
        if (m_doc.RestyleSlice(QDeadlineTimer(kRestyleSliceMs))) {
            m_restyleTimer.stop();
        }
    });
    m_frameTimer.setSingleShot(true);
    m_drainTimer.setSingleShot(true);
    connect(&m_drainTimer, &QTimer::timeout, this, &CTextBox::DrainTurn);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        // A turn waiting for this frame goes first, so its text shows in it.
        if (m_drainTimer.isActive()) {
            DrainTurn();
        }
        FlushAppendedView();
    });
    m_frameClock.start();
    m_autoScroll.setInterval(50);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] {
        QMouseEvent move(QEvent::MouseMove, m_lastMouse, viewport()->mapToGlobal(m_lastMouse),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&move);
    });
    // The view is at the bottom while its value is; a range that grows under it does not take
    // that away (the next append brings the view down).
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_syncingBar) {
            return;
        }
        m_topPos = m_doc.LineStart(std::clamp<qsizetype>(value, 0, m_doc.LineCount() - 1));
        m_atBottom = value >= verticalScrollBar()->maximum();
        viewport()->update();
    });
}

CTextBox::~CTextBox() {
    m_queue.Close();
}

bool CTextBox::event(QEvent* e) {
    if (OnDrainEvent(e)) {
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // A multi-line box that takes edits keeps Tab as a character.
        if (key->key() == Qt::Key_Tab && !m_options.singleLine && !m_options.readOnly &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            // Called directly because the base class would use Tab to move the focus before
            // keyPressEvent saw it.
            keyPressEvent(key);
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Editing keys belong to the box, not to a shortcut of the window.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll) ||
            key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right || key->key() == Qt::Key_Backspace ||
            key->key() == Qt::Key_Delete) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of triggering the shortcut.
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CTextBox::SetInputFilter(InputFilter filter) {
    // Capturing by reference is fine here: OnUiOptions either runs the lambda at once or waits for
    // it, so filter outlives the call.
    OnUiOptions([&] { m_inputFilter = std::move(filter); });
}

void CTextBox::AppendNow(QStringView text, bool scrollToBottom, const std::vector<TextRun>& runs) {
    CTextBoxOpScope scope(*this);
    QString cut;
    if (m_options.singleLine) {
        cut = SingleLineCut(text);
        text = cut;
    }
    // Runs in order, in the raw text's positions (the document makes each break one CR and
    // moves them with it); what they leave out takes the default format.
    std::vector<StyledSpan> spans;
    qsizetype at = 0;
    const qsizetype length = text.size();
    const auto add = [&](qsizetype a, qsizetype b, std::uint16_t style) {
        if (b <= a) {
            return;
        }
        if (!spans.empty() && spans.back().style == style && spans.back().end == a) {
            spans.back().end = b;
        } else {
            spans.push_back(StyledSpan{a, b, style});
        }
    };
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const qsizetype start = std::clamp<qsizetype>(runs[k].start, at, length);
        const qsizetype end = std::clamp<qsizetype>(runs[k].start + runs[k].length, start, length);
        add(at, start, m_defaultIndex);
        add(start, end, StyleFor(runs[k].format, m_defaultStyle));
        at = end;
    }
    if (!spans.empty()) {
        add(at, length, m_defaultIndex);
    }
    if (text.isEmpty()) {
        // Nothing to show; the caret and the view still go to the end.
        if (ViewHeld()) {
            return;
        }
        if (scrollToBottom) {
            ScrollToLine(verticalScrollBar()->maximum());
        }
        MoveCaret(m_doc.Length(), false);
        return;
    }
    // Scrolled up, holding a selection or a pressed button, the user reads: the append moves
    // nothing they see.
    const bool hold = ViewHeld();
    const qsizetype oldTop = TopLine();
    const qsizetype firstChanged = m_doc.LineCount() - 1; // the last line may re-wrap
    const qsizetype before = m_doc.Length();
    const qsizetype appended = m_doc.Append(text, spans, m_defaultIndex);
    AccessibleEdit(before, QString(), AccessibleText(before, m_doc.Length()));
    FindAppended();
    WatchAppended();
    m_appendChange = true;
    TextChanged(false);
    m_appendChange = false;
    AfterAppend(appended);
    // The scroll bar and the pixels follow once per frame (FlushAppendedView).
    NoteHeldArrival(hold);
    if (hold) {
        NoteAppended(oldTop, firstChanged);
        return;
    }
    m_anchor = m_caret = m_doc.Length();
    m_goalX = -1;
    // To the bottom, or as far as the caret at the end needs.
    const int full = FullLines();
    const qsizetype maxTop = std::max<qsizetype>(0, m_doc.LineCount() - full);
    const qsizetype line = m_doc.LineOf(m_caret);
    qsizetype top = scrollToBottom ? maxTop : std::min(TopLine(), maxTop);
    if (line >= top + full) {
        top = line - full + 1;
    }
    m_topPos = m_doc.LineStart(top);
    m_atBottom = top >= maxTop;
    UpdateHorizontal();
    RestartBlink();
    if (!m_preedit.isEmpty()) {
        CaretMoved(false); // an input method composing here is told where the caret went
    }
    NoteAppended(oldTop, firstChanged);
}

// ---- selection and replacement ----

void CTextBox::SetSel(int start, int end) {
    OnUiLater([=, this] {
        const qsizetype length = m_doc.Length();
        if (start < 0) {
            SetSelection(length, length);
        } else {
            const qsizetype a = std::min<qsizetype>(start, length);
            const qsizetype b = end < 0 ? length : std::min<qsizetype>(end, length);
            // A start beyond the end is passed on unswapped: SetSel(8, 3) puts the anchor at 8 and
            // the caret at 3, and SelStart and SelEnd sort them when a range is needed.
            SetSelection(a, b);
        }
        EnsureCaretVisible();
    });
}

TextRange CTextBox::GetSel() {
    return OnUi([&] { return TextRange{Saturated(SelStart()), Saturated(SelEnd())}; });
}

void CTextBox::ReplaceSel(const QString& text, bool undoable) {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        const bool all = SelStart() == 0 && SelEnd() == m_doc.Length() && m_doc.Length() > 0;
        // Replacing all of hours of capture (or a huge loaded file) keeps no copy for undo:
        // the memory goes back.
        const bool huge = all && m_doc.Length() > kLargestUndoableClear;
        if (all && (!undoable || huge)) {
            // Everything replaced, nothing to keep for undo: the memory goes back at once.
            EmptyNow(false);
        }
        ReplaceSelection(SingleLineCut(text),
                         undoable && !huge ? CTextDoc::Edit::Undoable : CTextDoc::Edit::Silent);
        EnsureCaretVisible();
    });
}

void CTextBox::EmptyNow(bool undoable) {
    const qsizetype removed = m_doc.Length();
    const QString told = AccessibleText(0, removed);
    m_doc.Empty(undoable);
    if (removed > 0) {
        AccessibleEdit(0, told, QString());
    }
    if (removed >= kTrimAfterRemoving) {
        malloc_trim(0);
    }
    m_anchor = m_caret = 0;
    m_topPos = 0;
    m_hOffset = 0;
    m_goalX = -1;
    NoteHeldArrival(false);
    if (removed > 0) {
        TextChanged();
    }
}

void CTextBox::Empty(bool undoable) {
    // One queued operation: what arrives before it goes, what arrives after it stays, and
    // the model is reset whole (never an ordinary removal of what was there a moment ago).
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        // A box the user cannot edit has no use for an undo copy, nor has hours of capture.
        EmptyNow(undoable && m_undoEnabled && !m_options.readOnly &&
                 m_doc.Length() <= kLargestUndoableClear);
        SyncScrollBar(true);
        ScrollToLine(0);
        CaretMoved();
    });
}

void CTextBox::SetText(const QString& text) {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        const qsizetype removed = m_doc.Length();
        const QString told = AccessibleText(0, removed);
        m_doc.Clear();
        if (removed >= kTrimAfterRemoving) {
            malloc_trim(0);
        }
        m_anchor = m_caret = 0;
        m_topPos = 0;
        m_hOffset = 0;
        const QString cut = SingleLineCut(text);
        if (!cut.isEmpty()) {
            m_doc.Replace(0, 0, cut, m_defaultIndex, CTextDoc::Edit::Silent);
        }
        TextChanged();
        if (removed > 0 || !cut.isEmpty()) {
            AccessibleEdit(0, told, AccessibleText(0, m_doc.Length()));
        }
        m_anchor = m_caret = 0;
        m_goalX = -1;
        SyncScrollBar();
        ScrollToLine(0);
        EnsureCaretVisible();
        CaretMoved();
    });
}

// Deletes the selection only, as an undoable edit; the rest of the text stays. SetText with an
// empty string is what empties the box.
void CTextBox::Clear() {
    OnUiLater([=, this] {
        CTextBoxOpScope scope(*this);
        ReplaceSelection(QString(), CTextDoc::Edit::Undoable);
        EnsureCaretVisible();
    });
}

void CTextBox::Paste() {
    OnUiLater([=, this] {
        // The clipboard is read when the lambda runs on the UI thread, so a paste queued by
        // another thread inserts what the clipboard holds at that moment, not at the time of the
        // call.
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (mime && mime->hasText()) {
            InsertFromUser(mime->text());
        }
    });
}

// ---- text ----

int CTextBox::GetTextLength() {
    return OnUi([&] { return Saturated(m_doc.Length()); });
}

QString CTextBox::GetText() {
    return OnUi([&] { return m_doc.ReadString(0, m_doc.Length()).value_or(QString()); });
}

QString CTextBox::GetTextRange(int start, int end) {
    return OnUi([&] {
        const qsizetype length = m_doc.Length();
        const qsizetype a = std::clamp<qsizetype>(start, 0, length);
        const qsizetype b = end < 0 ? length : std::clamp<qsizetype>(end, 0, length);
        return b <= a ? QString() : m_doc.ReadString(a, b).value_or(QString());
    });
}

FormattedText CTextBox::GetStyledRange(int start, int end) {
    return OnUi([&] {
        FormattedText styled;
        const qsizetype length = m_doc.Length();
        const qsizetype a = std::clamp<qsizetype>(start, 0, length);
        const qsizetype b = end < 0 ? length : std::clamp<qsizetype>(end, 0, length);
        if (b <= a) {
            return styled;
        }
        styled.text = m_doc.ReadString(a, b).value_or(QString());
        for (const StyledSpan& span : m_doc.Spans(a, b)) {
            const RunStyle& style = m_doc.Style(span.style);
            styled.runs.push_back(TextRun{span.start - a, span.end - span.start,
                                          CharFormat{.bold = style.bold,
                                                     .textColour = style.text,
                                                     .backColour = style.back}});
        }
        return styled;
    });
}

// ---- formats, colours, scrolling ----

std::uint16_t CTextBox::StyleFor(const CharFormat& format, RunStyle base) {
    return m_doc.StyleIndex(Overlay(base, format));
}

void CTextBox::SetCharFormat(const CharFormat& format, FormatScope scope) {
    OnUiLater([=, this] {
        bool fontChanged = false;
        if (format.faces && !format.faces->isEmpty() && *format.faces != m_faces) {
            m_faces = *format.faces;
            fontChanged = true;
        }
        if (format.heightTwips && *format.heightTwips > 0 && *format.heightTwips != m_heightTwips) {
            m_heightTwips = *format.heightTwips;
            fontChanged = true;
        }
        if (fontChanged) {
            ApplyFont();
        }
        if (scope == FormatScope::Default) {
            m_defaultIndex = StyleFor(format, m_defaultStyle);
            m_defaultStyle = m_doc.Style(m_defaultIndex);
            return;
        }
        if (!HasSelection() || !(format.textColour || format.backColour || format.bold)) {
            return;
        }
        m_doc.Restyle(SelStart(), SelEnd(), [format](RunStyle s) { return Overlay(s, format); });
        if (m_doc.RestylePending()) {
            m_restyleTimer.start();
        }
        viewport()->update();
    });
}

CharFormat CTextBox::CharFormatAt(int position) {
    return OnUi([&] {
        // A position outside the text, including -1 and the one just past the last character,
        // reports the default style.
        const RunStyle& style = position >= 0 && position < m_doc.Length()
                                    ? m_doc.Style(m_doc.StyleAt(position))
                                    : m_defaultStyle;
        CharFormat format;
        format.faces = m_faces;
        format.heightTwips = m_heightTwips;
        format.bold = style.bold;
        format.textColour = style.text;
        format.backColour = style.back;
        return format;
    });
}

void CTextBox::SetBackground(std::optional<COLORREF> colour) {
    OnUiLater([=, this] {
        m_background = colour;
        QPalette pal = palette();
        const QColor base =
            colour ? ToQColor(*colour) : QApplication::palette(this).color(QPalette::Base);
        // All three groups get the colour; otherwise the background would change when the window
        // loses focus or the box is disabled.
        pal.setColor(QPalette::Active, QPalette::Base, base);
        pal.setColor(QPalette::Inactive, QPalette::Base, base);
        pal.setColor(QPalette::Disabled, QPalette::Base, base);
        setPalette(pal);
        viewport()->update();
    });
}

void CTextBox::Scroll(ScrollAction action) {
    OnUiLater([=, this] {
        SyncScrollBar(); // a stream's last lines may not be in the range yet
        QScrollBar* bar = verticalScrollBar();
        switch (action) {
        case ScrollAction::Top:
            bar->setValue(bar->minimum());
            break;
        case ScrollAction::Bottom:
            bar->setValue(bar->maximum());
            // Set by hand because a bar already at its maximum emits no valueChanged, and the
            // handler that normally updates this flag would not run.
            m_atBottom = true;
            break;
        case ScrollAction::PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case ScrollAction::PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        }
    });
}

// ---- options ----

void CTextBox::SetUndoLimit(int steps) {
    OnUi([&] {
        // Any value but 0 leaves undo enabled, negative ones included.
        m_undoEnabled = steps != 0;
        m_doc.SetUndoLimit(steps);
    });
}

void CTextBox::Undo() {
    OnUi([&] { DoUndo(false); });
}

bool CTextBox::CanUndo() {
    return OnUi([&] { return m_doc.CanUndo(); });
}

void CTextBox::SetAcceptFileDrops(bool accept) {
    OnUiOptions([&] { m_options.acceptFileDrops = accept; });
}

bool CTextBox::AcceptsFileDrops() {
    return OnUiOptions([&] { return m_options.acceptFileDrops; });
}

void CTextBox::SetLinkDetection(bool on) {
    OnUiOptions([&] {
        m_options.detectLinks = on;
        viewport()->update();
    });
}

void CTextBox::SetBoxReadOnly(bool readOnly) {
    // OnUi rather than OnUiOptions: writes queued before this call are carried out while the old
    // setting still holds.
    OnUi([&] {
        m_options.readOnly = readOnly;
        // Kept in step with the constructor, which also enables input methods only for a box that
        // can be edited.
        setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
        RestartBlink();
    });
}

void CTextBox::SetMargin(int px) {
    OnUi([&] {
        m_margin = std::max(0, px);
        // The margin takes room from the text, so the wrap width has to follow it.
        UpdateWrapWidth();
        viewport()->update();
    });
}

void CTextBox::AfterAppend(qsizetype appended) {
    // Now and then, not per append: keep the resident text within its budget, holding on to
    // what is shown and selected.
    m_sinceSpillCheck += appended;
    if (m_sinceSpillCheck < (1 << 20)) {
        return;
    }
    m_sinceSpillCheck = 0;
    if (m_doc.ResidentBytes() <= m_residentBudget) {
        return;
    }
    // The view and the selection's two ends stay, not what lies between them: a held
    // select-all keeps no more in memory than a caret does.
    const qsizetype top = m_topPos;
    const qsizetype line = m_doc.LineOf(top);
    const qsizetype bottom =
        m_doc.LineStart(std::min<qsizetype>(line + FullLines() + 1, m_doc.LineCount() - 1));
    m_doc.SpillFar(
        {{top, m_doc.LineEnd(m_doc.LineOf(bottom))}, {m_anchor, m_anchor}, {m_caret, m_caret}},
        m_residentBudget);
}
