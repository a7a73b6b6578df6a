// What the box shows: font and metrics, wrapping width, scrolling and painting.
#include "platform/ui/CTextBox.h"

#include "platform/ui/QtColour.h"

#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// Behind a match of the find bar, and behind the one it stepped to.
COLORREF MarkColour(HighlightKind kind) {
    return kind == HighlightKind::CurrentMatch ? Rgb(255, 150, 50) : Rgb(255, 236, 130);
}

// Time one ReflowSlice may take before the event loop gets its turn again.
constexpr int kReflowSliceMs = 10;

// Reads one character and sets units to the code units it takes. A lone surrogate comes back as
// itself with units 1, so a loop that steps by units moves on through broken text too.
char32_t CodeAt(const QString& text, qsizetype i, int& units) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    units = 1;
    return c.unicode();
}

} // namespace

// Fills m_faceFonts in pairs, regular then bold, in the order of the model's faces, with the box
// font's pair at the end. FaceFont and PaintLine count on this layout: face * 2, plus 1 for bold.
void CTextBox::ApplyFont() {
    QFont font;
    font.setFamilies(m_faces);
    font.setStyleHint(QFont::TypeWriter);
    // A twip is a twentieth of a point: 240 gives 12 pt.
    font.setPointSizeF(m_heightTwips / 20.0);
    // Wrapping and hit-testing add up one advance per character, so pairs must not be drawn closer
    // together than that.
    font.setKerning(false);
    setFont(font);
    // Comes before the faces are read: it replaces the advances they belong to and marks all lines
    // for a new wrap.
    m_doc.SetFont(font);
    m_faceFonts.clear();
    for (QFont face : m_doc.Advances().Faces()) {
        face.setKerning(false);
        m_faceFonts.push_back(face);
        face.setBold(true);
        m_faceFonts.push_back(face);
    }
    m_glyphs.Reset(m_faceFonts); // the box font's two come last and go unused
    m_faceFonts.push_back(font);
    font.setBold(true);
    m_faceFonts.push_back(font);
    // Lines are as high as the box font's; taller glyphs of other faces may reach over.
    const QFontMetricsF metrics(this->font());
    m_ascent = static_cast<int>(std::ceil(metrics.ascent()));
    // FullLines, PosAtPoint and Paint divide by the line height, so it must not be 0.
    m_lineHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    UpdateWrapWidth();
    viewport()->update();
}

// A negative or unknown face gets the box font's pair at the end. With three faces there are 8
// fonts and the fallback is 6: face 1 in bold is font 3, face -1 in bold is font 7.
const QFont& CTextBox::FaceFont(int face, bool bold) {
    const std::size_t fallback = m_faceFonts.size() - 2;
    const std::size_t i = face >= 0 && static_cast<std::size_t>(face) * 2 < fallback
                              ? static_cast<std::size_t>(face) * 2
                              : fallback;
    return m_faceFonts[i + (bold ? 1 : 0)];
}

void CTextBox::UpdateWrapWidth() {
    // 0 stands for no wrapping. It also holds until the widget has been given a size, so text set
    // earlier is not wrapped to a width that is about to change.
    std::int64_t width = 0;
    if (!m_options.singleLine && m_options.wrap && testAttribute(Qt::WA_Resized)) {
        // The model measures in 1/64 px: a viewport of 400 with a margin of 4 wraps at 392 * 64 =
        // 25088.
        width = std::int64_t{std::max(1, viewport()->width() - 2 * m_margin)} * 64;
    }
    if (width != m_doc.WrapWidth()) {
        m_doc.SetWrapWidth(width);
        if (m_doc.ReflowPending()) {
            ScheduleReflow();
        }
    }
    SyncScrollBar(m_atBottom);
    UpdateHorizontal();
}

void CTextBox::ScheduleReflow() {
    // Starting a running timer would begin its wait anew, and a steady run of resizes could put
    // the slice off for as long as it lasts.
    if (!m_reflowTimer.isActive()) {
        m_reflowTimer.start();
    }
}

// One timed piece of a re-flow. Until the last piece is done, lines behind the front have the new
// width and those ahead may still have the old one.
void CTextBox::ReflowSlice() {
    if (!m_doc.ReflowPending()) {
        return;
    }
    // What is on screen first; the view keeps its first character meanwhile.
    const qsizetype top = TopLine();
    const qsizetype last = std::min<qsizetype>(top + FullLines() + 1, m_doc.LineCount() - 1);
    // The caret widens the range when it lies below the screen. If the paragraphs in between grow
    // too large, the model drops the hint and goes on from its front.
    const qsizetype to = std::max(m_doc.LineEnd(last), std::max(m_caret, m_topPos));
    const bool done = m_doc.Reflow(QDeadlineTimer(kReflowSliceMs), m_topPos, to);
    SyncScrollBar(!ViewHeld());
    viewport()->update();
    if (!done) {
        m_reflowTimer.start();
    }
}

// Wraps all that is left in one go, however long it takes, and stops the timer so that no slice
// follows.
void CTextBox::FinishReflow() {
    OnUi([&] {
        m_doc.FinishReflow();
        m_reflowTimer.stop();
        SyncScrollBar(!ViewHeld());
        viewport()->update();
    });
}

// Counts whole lines only, and at least one: a height of 205 with a margin of 2 and lines of 20
// gives 201 / 20 = 10.
int CTextBox::FullLines() const {
    return std::max(1, (viewport()->height() - 2 * m_margin) / m_lineHeight);
}

// The scroll position is kept as a character, not as a line number, so the same text stays on top
// when wrapping renumbers the lines. The clamp covers text that has become shorter since.
qsizetype CTextBox::TopLine() const {
    return m_doc.LineOf(std::clamp<qsizetype>(m_topPos, 0, m_doc.Length()));
}

// Fits the bar to the line count and moves the view only if it must: to the last screen with
// keepBottom, otherwise just back into range.
void CTextBox::SyncScrollBar(bool keepBottom) {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype lines = m_doc.LineCount();
    const int full = FullLines();
    const qsizetype maxTop = std::max<qsizetype>(0, lines - full);
    qsizetype top = keepBottom ? maxTop : std::min(TopLine(), maxTop);
    // setRange and setValue emit the bar's signals at once; the flag marks these changes as the
    // box's own while they run.
    m_syncingBar = true;
    bar->setPageStep(full);
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(maxTop, INT_MAX)));
    bar->setValue(Saturated(top));
    m_syncingBar = false;
    // Lines are compared, not positions: after a new wrap m_topPos may lie inside its line, and
    // moving it to the line's start each time would let the view creep upwards.
    if (top != TopLine()) {
        m_topPos = m_doc.LineStart(top);
        viewport()->update();
    }
    // This only ever sets the flag. Leaving the bottom is recorded in ScrollToLine.
    if (keepBottom || maxTop == 0) {
        m_atBottom = true;
    }
}

void CTextBox::ScrollToLine(qsizetype line, bool repaint) {
    QScrollBar* bar = verticalScrollBar();
    const qsizetype maxTop = std::max<qsizetype>(0, m_doc.LineCount() - FullLines());
    const qsizetype top = std::clamp<qsizetype>(line, 0, maxTop);
    m_syncingBar = true;
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(maxTop, INT_MAX)));
    bar->setValue(Saturated(top));
    m_syncingBar = false;
    m_topPos = m_doc.LineStart(top);
    m_atBottom = top >= maxTop;
    if (repaint) {
        viewport()->update();
    }
}

void CTextBox::scrollContentsBy(int, int) {
    // Nothing: the view repaints where its scroll position changes (a user's scroll, the
    // box's own moves, or the moved pixels of a stream).
}

void CTextBox::EnsureCaretVisible() {
    if (!m_options.singleLine) {
        const qsizetype line = m_doc.LineOf(m_caret);
        const qsizetype top = TopLine();
        const int full = FullLines();
        if (line < top) {
            ScrollToLine(line);
        } else if (line >= top + full) {
            ScrollToLine(line - full + 1);
        }
    }
    UpdateHorizontal();
}

void CTextBox::UpdateHorizontal() {
    // Wrapped lines fit the width, so an offset left from unwrapped text is dropped.
    if (!m_options.singleLine && m_options.wrap) {
        m_hOffset = 0;
        return;
    }
    const int before = m_hOffset;
    const qsizetype line = m_doc.LineOf(m_caret);
    const int x = static_cast<int>(m_doc.XOf(line, m_caret) / 64);
    // One pixel is kept free for the caret itself at the right edge.
    const int room = std::max(1, viewport()->width() - 2 * m_margin - 1);
    // With room for 200, an offset of 0 and the caret at 250, the offset becomes 50 and the caret
    // stands at the edge.
    if (x - m_hOffset > room) {
        m_hOffset = x - room;
    } else if (x < m_hOffset) {
        m_hOffset = x;
    }
    m_hOffset = std::max(0, m_hOffset);
    if (m_hOffset != before) {
        viewport()->update();
    }
}

// Top left corner of a line in the viewport, counted from the top line, so lines above the view
// get a negative y. Painting, hit-testing and the caret all use it and therefore agree.
QPointF CTextBox::LineOrigin(qsizetype line) const {
    qreal x = m_margin - m_hOffset;
    if (m_options.singleLine && m_options.rightAligned) {
        const qreal width = m_doc.XOf(line, m_doc.LineEnd(line)) / 64.0;
        const qreal room = viewport()->width() - 2 * m_margin - 1;
        // Right alignment holds only while the text fits. A longer line starts at the left and
        // moves with the horizontal offset, so the caret can be brought into view.
        if (width < room) {
            x = m_margin + room - width;
        }
    }
    return QPointF(x, m_margin + static_cast<qreal>(line - TopLine()) * m_lineHeight);
}

qsizetype CTextBox::PosAtPoint(const QPointF& p) const {
    // Rounding down matters above the first row: 5 px over it with lines of 16 gives -1, the line
    // before, where a plain cast would give 0.
    const qsizetype rows = static_cast<qsizetype>(std::floor((p.y() - m_margin) / m_lineHeight));
    const qsizetype line = std::clamp<qsizetype>(TopLine() + rows, 0, m_doc.LineCount() - 1);
    const QPointF origin = LineOrigin(line);
    const std::int64_t x = std::llround((p.x() - origin.x()) * 64);
    return m_doc.PosAt(line, std::max<std::int64_t>(0, x));
}

// A one pixel wide box in front of the character, as high as the line; positions outside the text
// are clamped to its ends.
QRect CTextBox::PositionRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, m_doc.Length());
    const qsizetype line = m_doc.LineOf(position);
    const QPointF origin = LineOrigin(line);
    const int x = static_cast<int>(std::floor(origin.x() + m_doc.XOf(line, position) / 64.0));
    return QRect(x, static_cast<int>(origin.y()), 1, m_lineHeight);
}

QRect CTextBox::cursorRect() const {
    return PositionRect(m_caret);
}

void CTextBox::CaretMoved(bool repaint) {
    RestartBlink();
    AccessibleCaret();
    if (repaint) {
        viewport()->update();
    }
    // An input method places its window by the caret and reads the text around it, so it is told
    // after the caret has its new place.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                               Qt::ImAnchorPosition | Qt::ImSurroundingText |
                                               Qt::ImCurrentSelection);
    }
}

void CTextBox::RestartBlink() {
    // Shown at once and timed anew, so the caret does not vanish while it is being moved.
    m_caretShown = true;
    if (hasFocus() && !m_options.readOnly) {
        m_blink.start();
    } else {
        m_blink.stop();
    }
}

// Adds up what several appends did before the next frame: the lines the top moved by, and the
// first line whose content changed. -1 means no changed line yet.
void CTextBox::NoteAppended(qsizetype oldTop, qsizetype firstChanged) {
    m_pendingRows += TopLine() - oldTop;
    m_pendingDirty = m_pendingDirty < 0 ? firstChanged : std::min(m_pendingDirty, firstChanged);
}

// Limits painting to one flush per frame. With a frame of 50 ms of which 20 have passed, the timer
// gets the other 30, and appends until then join the same flush.
void CTextBox::ScheduleAppendedView() {
    if (m_pendingDirty < 0 && m_pendingRows == 0) {
        return;
    }
    const qint64 since = m_frameClock.elapsed();
    const int frame = m_fastStream ? kFastStreamFrameMs : kStreamFrameMs;
    if (since >= frame) {
        FlushAppendedView();
    } else if (!m_frameTimer.isActive()) {
        m_frameTimer.start(static_cast<int>(frame - since));
    }
}

void CTextBox::FlushAppendedView() {
    m_frameTimer.stop();
    if (m_pendingDirty < 0 && m_pendingRows == 0) {
        return;
    }
    // A frame that follows a stream scrolling by less than a screen stays short.
    m_fastStream = m_frameClock.elapsed() < 2 * kFastStreamFrameMs && m_pendingRows >= FullLines();
    m_frameClock.start();
    SyncScrollBar();
    const int height = viewport()->height();
    const int width = viewport()->width();
    // Three new rows of 16 px move the picture up by 48. A jump of a screen or more leaves no
    // pixels to reuse, and a move backwards is painted in full.
    if (m_pendingRows > 0 && m_pendingRows < FullLines()) {
        // The text below the top margin moves up; what comes into view is painted.
        viewport()->scroll(0, -static_cast<int>(m_pendingRows) * m_lineHeight,
                           QRect(0, m_margin, width, height - m_margin));
    } else if (m_pendingRows != 0) {
        viewport()->update();
    }
    if (m_pendingDirty >= 0) {
        // Taken after the scroll, with the new top line, so it is the place where the changed line
        // now stands. If that is above the view, painting starts at 0.
        const int y = static_cast<int>(std::max<qreal>(0, LineOrigin(m_pendingDirty).y()));
        if (y < height) {
            viewport()->update(0, y, width, height - y);
        }
    }
    m_pendingRows = 0;
    m_pendingDirty = -1;
}

// ---- painting ----

void CTextBox::paintEvent(QPaintEvent* e) {
    if (m_pendingDirty >= 0 || m_pendingRows != 0) {
        // Painted before the stream's frame came: what this paint leaves out is stale, so
        // the whole view follows (instead of moving pixels that are new already).
        m_pendingRows = 0;
        m_pendingDirty = -1;
        SyncScrollBar();
        if (e->rect() != viewport()->rect()) {
            viewport()->update();
        }
    }
    QPainter p(viewport());
    Paint(p, e->rect());
}

void CTextBox::Paint(QPainter& p, const QRect& area) {
    const QColor base = palette().color(QPalette::Base);
    p.fillRect(area, base);
    const qsizetype top = TopLine();
    const qsizetype lines = m_doc.LineCount();
    // Only lines that touch the area are drawn; the top margin counts as part of the first row.
    const qsizetype first = top + std::max(0, (area.top() - m_margin) / m_lineHeight);
    qsizetype last = first;
    while (last + 1 < lines && LineOrigin(last + 1).y() <= area.bottom()) {
        ++last;
    }
    // An area wholly below the text leaves last under first, so no line and no highlight is asked
    // for.
    last = std::min(last, lines - 1);
    Highlights marks;
    if (first <= last) {
        // Fetched once for all lines to be painted. PaintLine walks the list forwards and needs it
        // in order of start.
        marks = HighlightsIn(m_doc.LineStart(first), m_doc.LineEnd(last));
    }
    for (qsizetype line = first; line <= last; ++line) {
        PaintLine(p, line, LineOrigin(line), marks);
    }
    if (hasFocus() && !m_options.readOnly && m_caretShown) {
        QRect caret = cursorRect();
        // The pre-edit string is not in the document, so the caret is moved past it by its drawn
        // width.
        if (!m_preedit.isEmpty()) {
            caret.translate(static_cast<int>(QFontMetricsF(font()).horizontalAdvance(m_preedit)),
                            0);
        }
        p.fillRect(caret, palette().color(QPalette::Text));
    }
    PaintHeldMark(p);
}

// ---- the mark of a held view ----

void CTextBox::SetHeldMark(const QString& text) {
    // The old place is measured before the change and joined with the new one, so a longer mark is
    // wiped in full when a shorter one replaces it.
    const QRect before = HeldMarkRect();
    m_heldMark = text;
    viewport()->update(before.united(HeldMarkRect()));
}

// Needs a text, a held view and something that has arrived since; otherwise HeldMarkRect is empty,
// and nothing is painted for it.
bool CTextBox::HeldMarkShown() const {
    return !m_heldMark.isEmpty() && m_heldArrived && ViewHeld();
}

QRect CTextBox::HeldMarkRect() const {
    if (!HeldMarkShown()) {
        return QRect();
    }
    const QFontMetrics metrics(font());
    // Room around the text grows with the font: a height of 16 gives 4, so the box is 8 wider and
    // 4 higher than the text.
    const int pad = std::max(2, metrics.height() / 4);
    const int width = metrics.horizontalAdvance(m_heldMark) + 2 * pad;
    const int height = metrics.height() + pad;
    const QRect view = viewport()->rect();
    return QRect(view.right() - width - m_margin, view.bottom() - height - m_margin, width, height);
}

void CTextBox::NoteHeldArrival(bool arrived) {
    if (arrived == m_heldArrived) {
        return;
    }
    const QRect before = HeldMarkRect();
    m_heldArrived = arrived;
    viewport()->update(before.united(HeldMarkRect()));
}

// Lets go of the selection and of a drag in progress, then puts the caret at the end. With the
// drag left on, the next mouse move could select again and hold the view.
void CTextBox::FollowAgain() {
    m_heldArrived = false;
    m_mouseSelecting = false;
    m_autoScroll.stop();
    m_anchor = m_caret = m_doc.Length();
    m_goalX = -1;
    SyncScrollBar(true);
    CaretMoved();
    viewport()->update();
}

void CTextBox::PaintHeldMark(QPainter& p) {
    const QRect box = HeldMarkRect();
    if (box.isEmpty()) {
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawRoundedRect(box, 3, 3);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setFont(font());
    p.drawText(box, Qt::AlignCenter, m_heldMark);
    p.restore();
}

// Walks the line character by character and collects neighbours that look alike into a group,
// which flush paints: background first, then glyphs, then the link's underline. A change of look,
// a pre-edit string or the line's end closes the group.
void CTextBox::PaintLine(QPainter& p, qsizetype line, QPointF origin, const Highlights& marks) {
    const qsizetype start = m_doc.LineStart(line);
    const qsizetype end = m_doc.LineEnd(line);
    const QString text = m_doc.Text(start, end);
    const std::vector<StyledSpan> spans = m_doc.Spans(start, end);
    const qsizetype selFrom = SelStart();
    const qsizetype selTo = SelEnd();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    // At a soft wrap one position is both the end of a line and the start of the next. LineOf
    // settles which of them shows the pre-edit string, so it is not drawn twice.
    const bool preeditHere =
        !m_preedit.isEmpty() && m_caret >= start && m_caret <= end && m_doc.LineOf(m_caret) == line;
    CCharAdvances& advances = m_doc.Advances();
    const qreal baseline = origin.y() + m_ascent;

    std::size_t span = 0;
    std::size_t nextMark = 0;
    std::vector<const Highlight*> active; // the marks holding the character at hand
    std::int64_t x = 0;                   // pen position of the model, 1/64 px
    qreal shift = 0;                      // room a pre-edit string takes, px
    QString group;         // characters drawn together: one style, face, selection state, link
    QList<quint32> glyphs; // their glyphs in the face, and their places from the group's start
    QList<QPointF> places;
    qreal groupX = 0;
    std::int64_t groupWidth = 0;
    int groupFace = -2;
    std::uint16_t groupStyle = 0;
    bool groupSelected = false;
    bool groupLink = false;
    std::optional<COLORREF> groupMark; // a highlight's colour behind the group
    const auto flush = [&] {
        // A group of combining characters can have no width and still needs drawing; only one with
        // neither width nor text is skipped.
        if (groupWidth == 0 && group.isEmpty()) {
            return;
        }
        const RunStyle& style = m_doc.Style(groupStyle);
        const QRectF box(origin.x() + groupX, origin.y(), groupWidth / 64.0, m_lineHeight);
        // The selection covers a highlight, and a highlight covers the text's own background.
        if (groupSelected) {
            p.fillRect(box, highlight);
        } else if (groupMark) {
            p.fillRect(box, ToQColor(*groupMark));
        } else if (style.back) {
            p.fillRect(box, ToQColor(*style.back));
        }
        const QColor colour = groupSelected ? highlightText : ToQColor(style.text);
        if (!group.isEmpty()) {
            p.setPen(colour);
            if (groupFace >= 0) {
                // The glyphs at the model's places: no shaping, and nothing drawn elsewhere
                // than where hit-testing and wrapping put the characters.
                QGlyphRun run;
                run.setRawFont(m_glyphs.Raw(static_cast<std::size_t>(groupFace) * 2 + style.bold));
                run.setGlyphIndexes(glyphs);
                run.setPositions(places);
                p.drawGlyphRun(QPointF(origin.x() + groupX, baseline), run);
            } else {
                p.setFont(FaceFont(groupFace, style.bold));
                p.drawText(QPointF(origin.x() + groupX, baseline), group);
            }
        }
        if (groupLink) {
            p.setPen(colour);
            const qreal y = baseline + 1.5;
            p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        }
        group.clear();
        glyphs.clear();
        places.clear();
        groupWidth = 0;
    };
    const auto drawPreedit = [&] {
        flush();
        const QFont& font = this->font();
        const qreal width = QFontMetricsF(font).horizontalAdvance(m_preedit);
        const qreal left = origin.x() + x / 64.0 + shift;
        p.setFont(font);
        p.setPen(ToQColor(m_defaultStyle.text));
        p.drawText(QPointF(left, baseline), m_preedit);
        p.drawLine(QPointF(left, baseline + 1.5), QPointF(left + width, baseline + 1.5));
        // Only the drawing moves right. x stays the model's pen position, on which the tab stops
        // further along the line depend.
        shift += width;
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype pos = start + i;
        if (preeditHere && pos == m_caret) {
            drawPreedit();
        }
        int units = 1;
        const char32_t c = CodeAt(text, i, units);
        while (span + 1 < spans.size() && spans[span].end <= pos) {
            ++span;
        }
        std::erase_if(active, [&](const Highlight* h) { return h->end <= pos; });
        while (nextMark < marks.size() && marks[nextMark].start <= pos) {
            // A highlight that ended before this character, such as one on an earlier line, is
            // passed over for good.
            if (marks[nextMark].end > pos) {
                active.push_back(&marks[nextMark]);
            }
            ++nextMark;
        }
        bool inLink = false;
        std::optional<COLORREF> mark;
        int rank = -1; // the current match shows over a match, a match over a watch word
        for (const Highlight* h : active) {
            if (h->kind == HighlightKind::Link) {
                inLink = true;
            } else if (static_cast<int>(h->kind) > rank) {
                rank = static_cast<int>(h->kind);
                mark = h->kind == HighlightKind::Watch ? h->colour : MarkColour(h->kind);
            }
        }
        const std::uint16_t style = spans.empty() ? m_defaultIndex : spans[span].style;
        const bool selected = pos >= selFrom && pos < selTo;
        const bool control = c < 0x20 || c == 0x7F;
        // The pen position goes in because a tab's width depends on where it starts.
        const std::int64_t advance = AdvanceAtPen(advances, m_doc.TabStop(), text, i, x, units);
        const int face = control ? -2 : advances.Face(c);
        // Qt's own fallback draws each character at the model's place; tabs and control
        // characters show as blank room.
        if (face != groupFace || face < 0 || style != groupStyle || selected != groupSelected ||
            inLink != groupLink || mark != groupMark) {
            flush();
            groupX = x / 64.0 + shift;
            groupFace = face;
            groupStyle = style;
            groupSelected = selected;
            groupLink = inLink;
            groupMark = mark;
        }
        if (!control) {
            group += QStringView(text).sliced(i, units);
            if (face >= 0) {
                const bool bold = m_doc.Style(style).bold;
                glyphs.append(m_glyphs.Glyph(static_cast<std::size_t>(face) * 2 + bold, c));
                // Places count from the group's start, so this must come before the advance is
                // added.
                places.append(QPointF(groupWidth / 64.0, 0));
            }
        }
        groupWidth += advance;
        x += advance;
        i += units;
    }
    // The loop stops before the line's end, so a pre-edit string at a caret there is drawn here.
    if (preeditHere && m_caret == end) {
        drawPreedit();
    }
    flush();
    // A selected paragraph break shows as a blank of one space.
    if (end < m_doc.Length() && end >= selFrom && end < selTo && m_doc.At(end) == u'\r') {
        p.fillRect(QRectF(origin.x() + x / 64.0 + shift, origin.y(), advances.Advance(u' ') / 64.0,
                          m_lineHeight),
                   highlight);
    }
}
