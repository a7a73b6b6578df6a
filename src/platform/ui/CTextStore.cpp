/*
 * Holds a long text as a row of chunks, one byte per character while a chunk fits Latin-1 and
 * UTF-16 otherwise, and moves far chunks to a scratch file when memory exceeds a budget. Chunks
 * record their start and the paragraph breaks before them, so positions and paragraph numbers are
 * found by binary search; an edit must bring those sums up to date. A chunk leaves memory in two
 * steps: SpillFar queues a write, and a later call collects the finished write and drops the text.
 * Formats live apart in m_runs, which edits shift along with the text.
 */
#include "platform/ui/CTextStore.h"

#include <algorithm>
#include <malloc.h>
#include <unordered_map>

namespace {

bool Latin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// A cut of text at n that does not split a surrogate pair.
qsizetype CutAt(QStringView text, qsizetype n) {
    // The cut moves one unit forward, not back, so a cut at 1 still makes progress; a chunk can
    // therefore end up one unit longer than asked. A high surrogate that ends the text stays as it
    // is, since its partner is not here.
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate()) {
        ++n;
    }
    return n;
}

} // namespace

// The floor of 16 keeps Append moving: with a chunk size of 0 each new chunk would count as full
// at once, take no characters, and the loop would not end.
CTextStore::CTextStore(qsizetype chunkChars, std::function<int()> openSpill)
    : m_chunkChars(std::max<qsizetype>(chunkChars, 16)), m_openSpill(std::move(openSpill)) {}

CTextStore::~CTextStore() = default;

// Makes '\r' the one paragraph break that the rest of the store looks for. A lone CR stays, LF
// becomes CR and CR LF shrinks to one, so "a\r\nb\nc" goes from 6 units to "a\rb\rc" with 5. The
// result is never longer than the input, which is why the buffer can be filled without checks and
// cut at the end.
QString CTextStore::Normalise(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* t = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'\r' && i + 1 < n && t[i + 1].unicode() == u'\n') {
            continue; // the LF makes the break
        }
        *o++ = c == u'\n' ? QChar(u'\r') : QChar(c);
    }
    out.truncate(o - out.data());
    return out;
}

// ---- chunks ----

std::size_t CTextStore::ChunkOf(qsizetype pos) const {
    // Finds the last chunk that starts at or before pos, so a position on the edge of two chunks
    // belongs to the later one, and the text's end to the last chunk. The result is 0 for an empty
    // store too, so callers must check the size before they index with it.
    const auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), pos,
                                     [](qsizetype p, const Chunk& c) { return p < c.start; });
    return it == m_chunks.begin() ? 0 : static_cast<std::size_t>(it - m_chunks.begin() - 1);
}

// Brings a spilled chunk's text back into memory. It is const but writes to the chunk, so queries
// that come through here change the store's state and must not overlap on two threads without a
// lock. After a good read spillOffset stays set: the copy on disk still matches, and SpillFar can
// drop the text again without a second write.
void CTextStore::Load(const Chunk& chunk) const {
    if (chunk.resident) {
        return;
    }
    Chunk& c = const_cast<Chunk&>(chunk);
    const std::int64_t bytes = c.wide ? c.length * 2 : c.length;
    QByteArray data = m_spill->Read(c.spillOffset, bytes);
    c.resident = true;
    if (data.size() == bytes) {
        if (c.wide) {
            c.wideText = QString(reinterpret_cast<const QChar*>(data.constData()), c.length);
        } else {
            c.narrow = std::move(data);
        }
        return;
    }
    // Unreadable: every position stays where it was, as Peek shows it, and the copy on disk
    // is no longer this chunk's text.
    m_readBackFailed = true;
    c.spillOffset = -1;
    c.pendingOffset = -1;
    c.narrow = QByteArray();
    c.wide = true;
    c.wideText = QString(c.length, QChar::ReplacementCharacter);
    // Breaks that are in memory are put back into the filler text, so the text and the break list
    // still agree about where paragraphs end.
    if (c.breaksHeld) {
        for (const std::uint32_t b : c.breaks) {
            c.wideText[b] = u'\r';
        }
    }
}

void CTextStore::Widen(Chunk& chunk) const {
    if (!chunk.wide) {
        QString wide;
        // Room for a whole chunk is taken up front, so that later appends to the last chunk do not
        // reallocate it again and again. The UTF-16 form is one way: no step here turns a wide
        // chunk back to bytes.
        wide.reserve(std::max(m_chunkChars, chunk.length));
        wide.append(QLatin1StringView(chunk.narrow));
        chunk.wideText = std::move(wide);
        chunk.narrow = QByteArray();
        chunk.wide = true;
    }
}

namespace {

template <class C>
void FindBreaks(const C* text, qsizetype n, qsizetype expected, std::vector<std::uint32_t>& out) {
    out.clear();
    out.reserve(static_cast<std::size_t>(expected));
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == C('\r')) {
            out.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

} // namespace

void CTextStore::Rescan(Chunk& chunk) {
    if (chunk.wide) {
        FindBreaks(reinterpret_cast<const char16_t*>(chunk.wideText.constData()), chunk.length, 0,
                   chunk.breaks);
    } else {
        FindBreaks(chunk.narrow.constData(), chunk.length, 0, chunk.breaks);
    }
    chunk.breakCount = static_cast<qsizetype>(chunk.breaks.size());
    chunk.breaksHeld = true;
}

// Gives the chunk's break offsets, counted from its start and in rising order, finding them first
// if they were dropped. The reference is good only until the list is dropped or edited: asking for
// another chunk's breaks can empty this one.
const std::vector<std::uint32_t>& CTextStore::BreaksOf(const Chunk& chunk) const {
    if (chunk.breaksHeld) {
        return chunk.breaks;
    }
    // Read through the scratch file without making the text resident: a look at a far
    // paragraph costs one chunk's read, and only the breaks stay.
    Chunk& c = const_cast<Chunk&>(chunk);
    if (c.resident) {
        if (c.wide) {
            FindBreaks(reinterpret_cast<const char16_t*>(c.wideText.constData()), c.length,
                       c.breakCount, c.breaks);
        } else {
            FindBreaks(c.narrow.constData(), c.length, c.breakCount, c.breaks);
        }
    } else {
        const QByteArray data = m_spill->Read(c.spillOffset, c.wide ? c.length * 2 : c.length);
        if (c.wide) {
            FindBreaks(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2,
                       c.breakCount, c.breaks);
        } else {
            FindBreaks(data.constData(), data.size(), c.breakCount, c.breaks);
        }
    }
    if (static_cast<qsizetype>(c.breaks.size()) != c.breakCount) {
        // A failed read: the count stays what the index was built with, so every paragraph
        // number still answers (at the chunk's start).
        m_readBackFailed = true;
        // Missing entries become 0 and surplus ones are cut; the sort then moves the zeros to the
        // front, because ParagraphOf searches this list by halves. With a count of 3 and nothing
        // read, the list is 0, 0, 0.
        c.breaks.resize(static_cast<std::size_t>(c.breakCount), 0);
        std::sort(c.breaks.begin(), c.breaks.end());
    }
    c.breaksHeld = true;
    // The counter goes up for resident chunks as well, so it is an upper estimate that triggers a
    // sweep, not an exact number of far lists. The chunk being asked about is spared, as its list
    // is about to be returned.
    if (++m_heldFarBreaks > kHeldFarBreaks) {
        DropFarBreaks(&c);
    }
    return c.breaks;
}

void CTextStore::DropFarBreaks(const Chunk* except) const {
    for (Chunk& c : m_chunks) {
        // A list may go only when it can be rebuilt from the disk copy, hence the test of
        // spillOffset. Lists of resident chunks stay, and breakCount is left alone because the
        // paragraph index depends on it.
        if (&c != except && !c.resident && c.spillOffset >= 0 && c.breaksHeld) {
            std::vector<std::uint32_t>().swap(c.breaks);
            c.breaksHeld = false;
        }
    }
    m_heldFarBreaks = except != nullptr ? 1 : 0;
}

// Recomputes start and breaksBefore as running sums from chunk from onwards. The chunk in front of
// it must already be right, and from may equal the number of chunks, in which case nothing is left
// to do.
void CTextStore::Reindex(std::size_t from) {
    qsizetype start = from == 0 ? 0 : m_chunks[from - 1].start + m_chunks[from - 1].length;
    qsizetype breaks =
        from == 0 ? 0 : m_chunks[from - 1].breaksBefore + m_chunks[from - 1].breakCount;
    for (std::size_t i = from; i < m_chunks.size(); ++i) {
        m_chunks[i].start = start;
        m_chunks[i].breaksBefore = breaks;
        start += m_chunks[i].length;
        breaks += m_chunks[i].breakCount;
    }
}

// Adds text to the end of a chunk, and is meant for the last one: no later chunk's start is moved.
// The caller adds to m_length itself and keeps the piece within the chunk's size.
void CTextStore::AppendTo(Chunk& chunk, QStringView text) {
    Load(chunk);
    BreaksOf(chunk); // a spilled chunk can be the last once the text after it is removed
    // The copy on disk is now out of date. Clearing pendingOffset also disowns a write still under
    // way: when it finishes, CollectSpilled finds no chunk waiting for that offset, so the old
    // text cannot be taken for the new.
    chunk.spillOffset = -1;
    chunk.pendingOffset = -1;
    // A reader shares the chunk: the store's copy keeps a whole chunk's room, as before.
    if (!chunk.wide && !chunk.narrow.isDetached()) {
        QByteArray own;
        own.reserve(std::max(m_chunkChars, chunk.length + text.size()));
        own.append(chunk.narrow);
        chunk.narrow = std::move(own);
    } else if (chunk.wide && !chunk.wideText.isDetached()) {
        QString own;
        own.reserve(std::max(m_chunkChars, chunk.length + text.size()));
        own.append(chunk.wideText);
        chunk.wideText = std::move(own);
    }
    const QChar* t = text.data();
    const qsizetype n = text.size();
    if (!chunk.wide) {
        // Narrowed, its breaks found and checked for Latin-1 in one pass.
        const qsizetype old = chunk.narrow.size();
        // The buffer grows by the whole piece before the loop knows that it fits; if a wider
        // character turns up, the unused part is cut off again below.
        chunk.narrow.resize(old + n);
        char* out = chunk.narrow.data() + old;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t c = t[i].unicode();
            if (c > 0xFF) {
                break;
            }
            if (c == u'\r') {
                chunk.breaks.push_back(static_cast<std::uint32_t>(chunk.length + i));
            }
            out[i] = static_cast<char>(c);
        }
        if (i == n) {
            chunk.length += n;
            chunk.breakCount = static_cast<qsizetype>(chunk.breaks.size());
            return;
        }
        // A wider character: the chunk turns to UTF-16 and takes the rest as it is.
        chunk.narrow.truncate(old + i);
        // The length must grow before the rest is handled, as break offsets are counted from it.
        // With 10 characters held and "ab\rЖ\r" added, the loop stops at 3 with a break at 12, the
        // length becomes 13, and the second break lands at 13 + 1 = 14.
        chunk.length += i;
        text = text.sliced(i);
        Widen(chunk);
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            chunk.breaks.push_back(static_cast<std::uint32_t>(chunk.length + i));
        }
    }
    chunk.wideText.append(text);
    chunk.length += text.size();
    chunk.breakCount = static_cast<qsizetype>(chunk.breaks.size());
}

QString CTextStore::ChunkText(const Chunk& chunk, qsizetype from, qsizetype to) const {
    Load(chunk);
    if (chunk.wide) {
        return chunk.wideText.mid(from, to - from);
    }
    return QString::fromLatin1(chunk.narrow.constData() + from, to - from);
}

// ---- edits ----

void CTextStore::Append(QStringView text, std::uint16_t format) {
    if (text.isEmpty()) {
        return;
    }
    // The run has to start at the old length, so this comes before the loop moves m_length.
    m_runs.Append(m_length, format);
    while (!text.isEmpty()) {
        // The last chunk is filled up before a new one is begun: with a chunk size of 16, 40
        // characters put into an empty store become chunks of 16, 16 and 8. Just the last chunk
        // changes, so no Reindex is needed; a new one takes its sums from its neighbour.
        if (m_chunks.empty() || m_chunks.back().length >= m_chunkChars) {
            Chunk next;
            if (!m_chunks.empty()) {
                const Chunk& last = m_chunks.back();
                next.breaksBefore = last.breaksBefore + last.breakCount;
            }
            next.start = m_length;
            next.narrow.reserve(m_chunkChars); // a chunk's bytes in one block, no slack
            m_chunks.push_back(std::move(next));
        }
        Chunk& last = m_chunks.back();
        const qsizetype n =
            CutAt(text, std::min<qsizetype>(text.size(), m_chunkChars - last.length));
        AppendTo(last, text.first(n));
        m_length += n;
        text = text.sliced(n);
    }
}

void CTextStore::Insert(qsizetype pos, QStringView text, std::uint16_t format) {
    pos = std::clamp<qsizetype>(pos, 0, m_length);
    if (pos == m_length) {
        Append(text, format);
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    // From here pos is inside the text, so a chunk exists. At the edge of two chunks the text goes
    // to the front of the later one.
    const std::size_t i = ChunkOf(pos);
    Chunk& c = m_chunks[i];
    Load(c);
    c.spillOffset = -1;
    c.pendingOffset = -1;
    // One character above 0xFF in the new text makes the whole chunk wide; toLatin1 below would
    // otherwise lose it. A chunk that is already wide takes the text as it is.
    if (!c.wide && !Latin1(text)) {
        Widen(c);
    }
    if (c.wide) {
        c.wideText.insert(pos - c.start, text);
    } else {
        c.narrow.insert(pos - c.start, text.toLatin1());
    }
    c.length += text.size();
    Rescan(c);
    if (c.length > 2 * m_chunkChars) {
        // Cut the grown chunk in two, so chunks stay about the same size.
        Chunk tail;
        const QString all = ChunkText(c, 0, c.length);
        const qsizetype cut = CutAt(all, all.size() / 2);
        tail.wide = c.wide;
        if (c.wide) {
            tail.wideText = all.mid(cut);
            c.wideText.truncate(cut);
        } else {
            tail.narrow = c.narrow.mid(cut);
            c.narrow.truncate(cut);
        }
        tail.length = all.size() - cut;
        c.length = cut;
        Rescan(c);
        Rescan(tail);
        // Inserting into the vector can move its chunks, so the reference c must not be used after
        // this line. The tail's start and breaksBefore are filled in by Reindex, which starts at
        // the first half.
        m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    }
    Reindex(i);
    m_length += text.size();
    // The runs behind pos move first to open a gap of the new text's size, and the gap then gets
    // its format. Put is given the new total length, so m_length has to be updated before it.
    m_runs.Shift(pos, text.size());
    m_runs.Put(pos, pos + text.size(), format, m_length);
}

// Cuts a range that may cross several chunks. With chunks of 16, 16 and 8, Remove(10, 35) takes
// units 10 to 16 of the first, the whole second and 3 units of the third, leaving lengths 10 and
// 5. The loop relies on the old starts, so the index is rebuilt only after it.
void CTextStore::Remove(qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, m_length);
    to = std::clamp<qsizetype>(to, from, m_length);
    if (from == to) {
        return;
    }
    const std::size_t first = ChunkOf(from);
    for (std::size_t i = first; i < m_chunks.size() && m_chunks[i].start < to; ++i) {
        Chunk& c = m_chunks[i];
        const qsizetype a = std::max(from, c.start) - c.start;
        const qsizetype b = std::min(to, c.start + c.length) - c.start;
        if (a == 0 && b == c.length) {
            // Gone whole: no need to read a spilled chunk back first.
            c = Chunk();
            continue;
        }
        Load(c);
        c.spillOffset = -1;
        c.pendingOffset = -1;
        if (c.wide) {
            c.wideText.remove(a, b - a);
        } else {
            c.narrow.remove(a, b - a);
        }
        c.length -= b - a;
        Rescan(c);
    }
    std::erase_if(m_chunks, [](const Chunk& c) { return c.length == 0; });
    // If the first chunk touched was erased, this index now names the one that followed it, or the
    // end of the vector when none did; Reindex handles both.
    Reindex(std::min(first, m_chunks.size()));
    const qsizetype removed = to - from;
    m_length -= removed;

    // The runs still describe the text as it was, so they get the length from before the removal.
    m_runs.Remove(from, to, m_length + removed);
}

void CTextStore::Clear() {
    std::vector<Chunk>().swap(m_chunks);
    m_runs.Clear();
    m_length = 0;
    m_readBackFailed = false;
    if (m_spill) {
        // The chunks are gone by now, so no offset into the file is held by the store itself. When
        // the file is let go, the next SpillFar that needs one makes a new one.
        if (m_spill.use_count() > 1) {
            m_spill.reset(); // a reader still walks it; it goes when the reader does
        } else {
            m_spill->Reset();
        }
    }
}

// ---- queries ----

QString CTextStore::Text(qsizetype from, qsizetype to) const {
    // Out-of-range ends are clamped, and a reversed range gives an empty text. Spilled chunks on
    // the way are loaded and stay in memory until SpillFar drops them, so Peek suits a passing
    // look at far text better.
    from = std::clamp<qsizetype>(from, 0, m_length);
    to = std::clamp<qsizetype>(to, from, m_length);
    QString out;
    out.reserve(to - from);
    for (std::size_t i = ChunkOf(from); i < m_chunks.size() && m_chunks[i].start < to; ++i) {
        const Chunk& c = m_chunks[i];
        out += ChunkText(c, std::max(from, c.start) - c.start,
                         std::min(to, c.start + c.length) - c.start);
    }
    return out;
}

// Returns the same range as Text but leaves spilled chunks on disk, reading just the slice it
// needs.
QString CTextStore::Peek(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, m_length);
    to = std::clamp<qsizetype>(to, from, m_length);
    QString out;
    out.reserve(to - from);
    for (std::size_t i = ChunkOf(from); i < m_chunks.size() && m_chunks[i].start < to; ++i) {
        const Chunk& c = m_chunks[i];
        const qsizetype a = std::max(from, c.start) - c.start;
        const qsizetype b = std::min(to, c.start + c.length) - c.start;
        if (c.resident) {
            out += ChunkText(c, a, b);
            continue;
        }
        const int unit = c.wide ? 2 : 1;
        // Offsets in the chunk count characters, offsets in the file count bytes. For a wide chunk
        // at 4096, characters 10 to 30 are the 40 bytes from 4116.
        const QByteArray data = m_spill->Read(c.spillOffset + a * unit, (b - a) * unit);
        if (c.wide) {
            out.append(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
        } else {
            out += QLatin1StringView(data);
        }
        // A failed read keeps every position where it was.
        const qsizetype expected = c.start + b - from;
        if (out.size() < expected) {
            m_readBackFailed = true;
            out.resize(expected, QChar::ReplacementCharacter);
        }
    }
    return out;
}

// Takes a snapshot of a range. Resident text is shared, not copied, through Qt's implicit sharing,
// so a later edit detaches the store's copy and leaves the reader's alone. Spilled parts carry the
// chunk's place in the file, and the reader's hold on m_spill keeps that file in being.
CTextReader CTextStore::Read(qsizetype from, qsizetype to) const {
    CTextReader reader;
    reader.m_from = std::clamp<qsizetype>(from, 0, m_length);
    reader.m_to = std::clamp<qsizetype>(to, reader.m_from, m_length);
    reader.m_spill = m_spill;
    for (std::size_t i = ChunkOf(reader.m_from);
         i < m_chunks.size() && m_chunks[i].start < reader.m_to; ++i) {
        const Chunk& c = m_chunks[i];
        CTextReader::Part part;
        part.start = std::max(reader.m_from, c.start);
        part.offset = part.start - c.start;
        part.length = std::min(reader.m_to, c.start + c.length) - part.start;
        part.wide = c.wide;
        // An empty range inside a chunk still enters the loop, because the chunk starts before it;
        // it yields no part.
        if (part.length <= 0) {
            continue;
        }
        if (c.resident) {
            part.narrow = c.narrow;
            part.wideText = c.wideText;
        } else {
            part.spillOffset = c.spillOffset;
        }
        reader.m_parts.push_back(std::move(part));
    }
    return reader;
}

qsizetype CTextStore::ParagraphCount() const {
    if (m_chunks.empty()) {
        // A text has one paragraph more than it has breaks, so an empty text has 1 and "a\rb\r"
        // has 3, the last one empty.
        return 1;
    }
    const Chunk& last = m_chunks.back();
    return last.breaksBefore + last.breakCount + 1;
}

qsizetype CTextStore::ParagraphStart(qsizetype paragraph) const {
    if (paragraph == 0) {
        return 0;
    }
    if (paragraph < 0 || paragraph >= ParagraphCount()) {
        return -1;
    }
    const qsizetype k = paragraph - 1; // the break in front of it
    // Picks the last chunk with breaksBefore at or below k. Chunks without breaks share that sum
    // with the next chunk and are passed over: with 3, 0 and 2 breaks the sums are 0, 3 and 3, so
    // k = 3 gives the third chunk, local break 0. The first sum is 0, so it - 1 exists.
    const auto it =
        std::upper_bound(m_chunks.begin(), m_chunks.end(), k,
                         [](qsizetype b, const Chunk& c) { return b < c.breaksBefore; });
    const Chunk& c = *(it - 1);
    return c.start + BreaksOf(c)[static_cast<std::size_t>(k - c.breaksBefore)] + 1;
}

qsizetype CTextStore::ParagraphOf(qsizetype pos) const {
    if (m_chunks.empty()) {
        return 0;
    }
    pos = std::clamp<qsizetype>(pos, 0, m_length);
    const Chunk& c = m_chunks[ChunkOf(pos)];
    const std::vector<std::uint32_t>& breaks = BreaksOf(c);
    // Counts the breaks strictly before pos, so a break belongs to the paragraph it ends. In
    // "ab\rcd" position 2 is in paragraph 0 and position 3 in paragraph 1.
    const auto in =
        std::lower_bound(breaks.begin(), breaks.end(), static_cast<std::uint32_t>(pos - c.start));
    return c.breaksBefore + (in - breaks.begin());
}

// ---- formats ----

std::uint16_t CTextStore::FormatAt(qsizetype pos) const {
    return m_runs.FormatAt(pos);
}

std::vector<CTextStore::Run> CTextStore::RunsIn(qsizetype from, qsizetype to) const {
    return m_runs.RunsIn(from, to);
}

qsizetype CTextStore::MapFormats(qsizetype from, qsizetype to,
                                 const std::function<std::uint16_t(std::uint16_t)>& fn,
                                 std::size_t maxRuns) {
    return m_runs.Map(from, to, fn, m_length, maxRuns);
}

void CTextStore::SetFormat(qsizetype from, qsizetype to, std::uint16_t format) {
    m_runs.Put(std::clamp<qsizetype>(from, 0, m_length), std::clamp<qsizetype>(to, 0, m_length),
               format, m_length);
}

// ---- spilling ----

void CTextStore::SpillFar(qsizetype keepFrom, qsizetype keepTo, std::int64_t budget) {
    SpillFar({{keepFrom, keepTo}}, budget);
}

// Brings memory down towards the budget, front to back, outside the kept ranges. It does not wait
// for the disk, so one call may just queue writes while a later one frees the text; ResidentBytes
// can stay above the budget in between.
void CTextStore::SpillFar(const std::vector<std::pair<qsizetype, qsizetype>>& keep,
                          std::int64_t budget) {
    CollectSpilled();
    std::int64_t resident = ResidentBytes();
    if (resident <= budget || m_chunks.size() < 2) {
        return;
    }
    if (!m_spill) {
        m_spill = std::make_shared<CSpillFile>(m_openSpill);
    }
    // The last chunk is left out, because appends go there and would have to read it back.
    for (std::size_t i = 0; i + 1 < m_chunks.size() && resident > budget; ++i) {
        Chunk& c = m_chunks[i];
        const bool kept = std::any_of(keep.begin(), keep.end(), [&](const auto& range) {
            // The upper end counts as inside: with a range of 100 to 200, a chunk starting at 200
            // is kept while one ending at 100 is not.
            return c.start <= range.second && c.start + c.length > range.first;
        });
        if (!c.resident || kept) {
            continue;
        }
        std::int64_t held = c.wide ? c.wideText.capacity() * 2 : c.narrow.capacity();
        // The text is on disk and unchanged since, so it can go at once. The breaks go with it and
        // BreaksOf can read them again; breakCount stays for the index.
        if (c.spillOffset >= 0) {
            c.narrow = QByteArray();
            c.wideText = QString();
            c.resident = false;
            held += static_cast<std::int64_t>(c.breaks.capacity() * 4);
            m_releasedSinceTrim += held;
            std::vector<std::uint32_t>().swap(c.breaks);
            c.breaksHeld = false;
        } else if (c.pendingOffset < 0) {
            // The narrow text goes shared (an edit detaches it), the wide one as a copy.
            QByteArray bytes =
                c.wide ? QByteArray(reinterpret_cast<const char*>(c.wideText.constData()),
                                    c.wideText.size() * 2)
                       : c.narrow;
            c.pendingOffset = m_spill->WriteLater(std::move(bytes));
            if (c.pendingOffset < 0) {
                break; // the writer has enough to do, or spilling is off: it stays for now
            }
        }
        // Chunks being written count as freed, so no more is queued than needed. At 1300 bytes
        // with a budget of 1000 and far chunks of 200, two are queued and the loop stops at 900.
        resident -= held; // gone, or on its way
    }
    TrimReleased();
}

void CTextStore::TrimReleased() {
    // Once the allocator has raised its threshold for separate maps, chunks come from the
    // heap, and those freed between newer index blocks are not given back on their own: the
    // resident size would follow everything ever held, not what is held.
    if (m_releasedSinceTrim >= kTrimAfterReleasing) {
        m_releasedSinceTrim = 0;
        malloc_trim(0);
    }
}

void CTextStore::CollectSpilled() {
    if (!m_spill) {
        return;
    }
    const std::vector<CSpillFile::Finished> done = m_spill->TakeFinished();
    if (done.empty()) {
        return;
    }
    for (Chunk& c : m_chunks) {
        // Chunks edited since their write was queued have no pending offset and are skipped here.
        if (c.pendingOffset < 0) {
            continue;
        }
        for (const CSpillFile::Finished& f : done) {
            if (f.offset == c.pendingOffset) {
                c.pendingOffset = -1;
                // A write that failed leaves the chunk resident with neither offset set, so a
                // later SpillFar will try it again.
                if (f.stored) {
                    c.spillOffset = f.offset;
                }
            }
        }
    }
}

// Repeats SpillFar until the budget is met. In each round the first pass queues writes, and the
// second, once the writer is idle, drops what was stored. More rounds are needed when the writer
// refuses part of the work.
void CTextStore::SpillFarAndWait(qsizetype keepFrom, qsizetype keepTo, std::int64_t budget) {
    std::int64_t last = -1;
    for (;;) {
        SpillFar(keepFrom, keepTo, budget);
        if (!m_spill) {
            return;
        }
        m_spill->WaitIdle();
        SpillFar(keepFrom, keepTo, budget);
        const std::int64_t now = ResidentBytes();
        // An unchanged size means another round would not help, for instance when the rest is kept
        // or cannot be written. The second pass may have queued new writes, so these are waited
        // for and collected before returning.
        if (now <= budget || now == last) {
            m_spill->WaitIdle();
            CollectSpilled();
            return;
        }
        last = now;
    }
}

std::size_t CTextStore::ResidentChunks() const {
    return static_cast<std::size_t>(
        std::count_if(m_chunks.begin(), m_chunks.end(), [](const Chunk& c) { return c.resident; }));
}

// Counts reserved capacity, not text length, plus the runs, the chunk records and the break lists,
// including those of spilled chunks. The budget given to SpillFar covers all of this, so a small
// one may be out of reach even with the text on disk.
std::int64_t CTextStore::ResidentBytes() const {
    std::int64_t bytes = m_runs.Bytes();
    for (const Chunk& c : m_chunks) {
        bytes += static_cast<std::int64_t>(sizeof(Chunk) + c.breaks.capacity() * 4);
        if (c.resident) {
            bytes += c.wide ? c.wideText.capacity() * 2 : c.narrow.capacity();
        }
    }
    return bytes;
}
