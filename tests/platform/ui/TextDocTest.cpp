// The text model: display lines kept by arithmetic agree with wrapping each paragraph whole,
// through appends, edits and re-flows; styles, geometry and undo.
#include "platform/ui/CTextDoc.h"

#include "support/TextSamples.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

using samples::BoxFont;
const auto Hex = samples::RandomHex;

// Display-line starts of the whole text, each paragraph wrapped in one piece.
std::vector<qsizetype> Reference(CTextDoc& doc) {
    const QString text = doc.Text();
    // The advances and the width come from the document itself, so the reference follows a font or
    // width change without being told, and the two sides differ just in how the lines are worked
    // out.
    CLineWrapper wrapper(doc.Advances(), static_cast<std::int32_t>(doc.WrapWidth()));
    std::vector<qsizetype> starts;
    qsizetype para = 0;
    while (true) {
        // A paragraph starts a line even when it is empty, so "ab\r" gives the starts 0 and 3, and
        // an empty text gives the single start 0.
        starts.push_back(para);
        // Stored text is normalised: a paragraph ends in one CR, and no CR LF pair has to be
        // looked for here.
        const qsizetype cr = text.indexOf(u'\r', para);
        const qsizetype end = cr < 0 ? text.size() : cr;
        // Width 0 means no wrapping, which leaves one line per paragraph.
        if (doc.WrapWidth() > 0) {
            // The wrapper sees one paragraph at a time and returns offsets into it, hence the
            // added start of the paragraph. The paragraph's own start is already in the list.
            for (qsizetype b : wrapper.Breaks(QStringView(text).sliced(para, end - para))) {
                starts.push_back(para + b);
            }
        }
        if (cr < 0) {
            break;
        }
        para = cr + 1;
    }
    return starts;
}

// Checks every line start against Reference. An ASSERT leaves just this function, so callers that
// must stop wrap the call in ASSERT_NO_FATAL_FAILURE. Tests that change the width of a filled
// document finish the re-flow before they call it.
void ExpectLines(CTextDoc& doc) {
    const std::vector<qsizetype> ref = Reference(doc);

    // The counts are compared first so that the loop asks for no line the document does not have.
    ASSERT_EQ(doc.LineCount(), static_cast<qsizetype>(ref.size()));
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(doc.LineStart(static_cast<qsizetype>(i)), ref[i]) << "line " << i;
    }
}

// Text with tabs, blanks, both kinds of line break, ideographs, a surrogate pair and a long
// unbroken word. The seed lets a failure be repeated. The result may overshoot the count by the
// last piece, and it is raw: once CR LF is normalised the stored text is shorter.
QString Words(int chars, unsigned seed) {
    std::mt19937 rng(seed);
    const QStringList words{"abc",
                            "0123456789",
                            u"中文字符，"_qs,
                            "x",
                            u"℃"_qs,
                            "\t",
                            "  ",
                            "\r\n",
                            "\n",
                            u"😀"_qs,
                            "averyveryverylongwordwithoutanybreakopportunityatall"};
    QString out;
    while (out.size() < chars) {
        // About one piece in three gets no blank after it, so words, ideographs and symbols also
        // meet directly.
        out += words[rng() % words.size()] + (rng() % 3 ? " " : "");
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so styles, undo steps and spilled chunks of one
// test do not reach the next.
class TextDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetFont(BoxFont());
        doc.SetWrapWidth(333 * 64);
    }
    CTextDoc doc;
};

TEST_F(TextDocTest, AppendsInAnyPiecesGiveTheLinesOfTheWholeText) {
    const struct {
        const char* name;
        QString text;
    } cases[] = {{"words", Words(20000, 1)},
                 {"hex paragraph over several wrap windows", Hex(300000, 2)},
                 {"lines", QString("0123456789 abcdefghij\r\n").repeated(3000)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, so each starts by emptying it.
        doc.Clear();
        std::mt19937 rng(3);
        for (qsizetype at = 0; at < c.text.size();) {
            // At least one character, so the loop moves on, and at most what is left, so the last
            // piece ends exactly at the end of the text.
            const qsizetype n = std::min<qsizetype>(1 + rng() % 3000, c.text.size() - at);
            doc.Append(QStringView(c.text).sliced(at, n), {}, 0);
            at += n;
        }
        // CR LF split between two appends makes two breaks, as two separate writes do.
        QString expected;
        // The same seed as above yields the same cuts. The expected text has to be normalised
        // piece by piece at those cuts, since a CR LF divided between two pieces counts as two
        // breaks.
        std::mt19937 rng2(3);
        for (qsizetype at = 0; at < c.text.size();) {
            const qsizetype n = std::min<qsizetype>(1 + rng2() % 3000, c.text.size() - at);
            expected += CTextStore::Normalise(QStringView(c.text).sliced(at, n));
            at += n;
        }
        // The text is checked before the lines: Reference reads the document's own text, so
        // wrongly stored text could still have matching lines.
        ASSERT_EQ(doc.Text(), expected);
        ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
    }
}

// A plain QString takes the same edits as the document and serves as the model for its text.
TEST_F(TextDocTest, EditsAnywhereKeepTheLines) {
    doc.Append(Words(30000, 4), {}, 0);
    doc.Append(Hex(150000, 5), {}, 0);
    std::mt19937 rng(6);
    QString model = doc.Text();
    for (int round = 0; round < 200; ++round) {
        // The start may equal the length, so insertions at the very end occur too.
        const qsizetype from = rng() % (model.size() + 1);
        // Most edits remove up to 11 characters; each seventh round, from round 0 on, removes up
        // to 899, which can take out many lines at once. The end is held to the length of the
        // text.
        const qsizetype to =
            std::min<qsizetype>(model.size(), from + rng() % (round % 7 ? 12 : 900));
        // Each third round inserts nothing and is a pure deletion.
        const QString text = round % 3 ? Words(rng() % 40, round) : QString();
        // Replace gets the raw text and normalises it, so the model must insert the normalised
        // form or the two lengths drift apart at the first CR LF.
        const QString norm = CTextStore::Normalise(text);
        doc.Replace(from, to, text, 0, CTextDoc::Edit::Undoable);
        model.replace(from, to - from, norm);
        ASSERT_EQ(doc.Length(), model.size());
        // Comparing the whole text and all lines is costly, so it is done each twentieth round,
        // the last being 180; the checks after the loop cover the rounds that follow.
        if (round % 20 == 0) {
            ASSERT_EQ(doc.Text(), model);
            ASSERT_NO_FATAL_FAILURE(ExpectLines(doc)) << "round " << round;
        }
    }
    ASSERT_EQ(doc.Text(), model);
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
}

TEST_F(TextDocTest, WidthChangesReflowInSlicesWhileTextArrives) {
    doc.Append(Words(100000, 7), {}, 0);
    doc.Append(Hex(200000, 8), {}, 0);
    // Narrower, wider, no wrapping at all, and back from none to wrapped, each starting from the
    // lines the width before it left.
    for (const std::int64_t width : {97 * 64, 800 * 64, 0, 500 * 64}) {
        SCOPED_TRACE(width);
        doc.SetWrapWidth(width);
        ASSERT_TRUE(doc.ReflowPending());
        int slices = 0;
        // An expired deadline: one step per call, the screen (a middle paragraph) first,
        // text and edits arriving between the slices.
        const qsizetype middle = doc.Length() / 3;
        // Reflow returns true once nothing is left to wrap. The shown range keeps its numbers
        // while the edits below shift the text under it.
        while (!doc.Reflow(QDeadlineTimer(0), middle, middle + 2000)) {
            ++slices;
            doc.Append(u"tail 中文 \r"_qs, {}, 0);
            // The edit lies before the shown range and puts four characters for three, one of them
            // a break, so paragraphs behind it move while their re-flow may still be pending. With
            // the nine appended characters the text grows by ten a turn, and the loop still has to
            // end.
            doc.Replace(middle / 2, middle / 2 + 3, u"ab\rc"_qs, 0, CTextDoc::Edit::Silent);
        }
        // Calls that left work over are counted, so a re-flow done by the first call would give 0.
        EXPECT_GT(slices, 0) << "in more than one piece";
        ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
    }
    // A new font changes the advances, so the lines have to be made anew although the width stays
    // the same.
    doc.SetFont(QFont("DejaVu Sans Mono", 14));
    doc.FinishReflow();
    EXPECT_FALSE(doc.ReflowPending());
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
}

// Days of capture keep their display lines in a compact index: over spilled chunks, with
// appends, edits and width changes between spills, it gives the lines the text has.
TEST_F(TextDocTest, CompactLinesHoldOverSpilledChunksThroughEditsAndWidthChanges) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    std::mt19937 rng(12);
    for (int round = 0; round < 6; ++round) {
        doc.Append(Words(300000, 20 + round), {}, 0);
        doc.Append(Hex(100000, 30 + round), {}, 0);
        doc.Append(QString("0123456789 abcdefghij\r").repeated(2000), {}, 0);
        // Spilled in each round, so the edit, the width change and the appends that follow meet
        // chunks already on disk.
        doc.SpillFarAndWait(doc.Length() - 5000, doc.Length(), 256 * 1024);
        const qsizetype at = rng() % doc.Length();
        doc.Replace(at, at + 5, u"edit\r中"_qs, 0, CTextDoc::Edit::Silent);
        // Even rounds use 613 and odd rounds 97, so each round is a real change of width.
        doc.SetWrapWidth((round % 2 ? 97 : 613) * 64);
        const qsizetype middle = doc.Length() / 2;
        while (!doc.Reflow(QDeadlineTimer(0), middle, middle + 3000)) {
            doc.Append(u"tail \r"_qs, {}, 0);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLines(doc)) << "round " << round;
    }
    // Without spilled text the rounds above would have shown nothing about chunks on disk.
    EXPECT_GT(doc.SpilledBytes(), 0);
    // The environment belongs to the whole process, and the directory goes away with this test, so
    // later tests must not find it named there.
    qunsetenv("NIVRA_SPILL_DIR");
}

// A width change over spilled text re-wraps it from the scratch file and leaves it there:
// a re-flow of days of capture must not bring them back into memory.
TEST_F(TextDocTest, ReflowLeavesSpilledTextOnDisk) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    doc.Append(Words(2000000, 7), {}, 0);
    doc.SpillFarAndWait(doc.Length() - 5000, doc.Length(), 0);
    const std::size_t resident = doc.ResidentChunks();
    // Makes sure that the text really left memory; otherwise the equal counts below would prove
    // nothing.
    ASSERT_LT(resident, 4U);
    doc.SetWrapWidth(97 * 64);
    doc.FinishReflow();
    // Counted before ExpectLines, which reads the whole text back.
    EXPECT_EQ(doc.ResidentChunks(), resident);
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
    qunsetenv("NIVRA_SPILL_DIR");
}

TEST_F(TextDocTest, LineEndsAndParagraphStarts) {
    doc.SetWrapWidth(10 * 64 * 8); // about ten digits
    // The lines are [0, 11), [11, 21), the empty paragraph at 22 and "end" from 23 to 26; the
    // breaks stand at 21 and 22. The blank at 10 stays on the line it follows.
    doc.Append(u"0123456789 0123456789\r\rend"_qs, {}, 0);
    ASSERT_EQ(doc.LineCount(), 4);
    EXPECT_EQ(doc.LineStart(1), 11);
    EXPECT_EQ(doc.LineEnd(0), 11) << "a wrapped line ends where the next begins";
    EXPECT_EQ(doc.LineEnd(1), 21) << "a paragraph's last line ends before its break";
    EXPECT_TRUE(doc.IsParagraphStart(2));
    EXPECT_FALSE(doc.IsParagraphStart(1));
    EXPECT_EQ(doc.LineEnd(2), 22) << "empty paragraph";
    // A position where a wrapped line ends and the next begins belongs to the next line.
    EXPECT_EQ(doc.LineOf(11), 1);
    // The break itself belongs to the line it ends.
    EXPECT_EQ(doc.LineOf(21), 1);
    EXPECT_EQ(doc.LineOf(doc.Length()), 3);
    // The argument is a character position, not a line: position 3 lies in the first paragraph,
    // whose end is past both of its display lines.
    EXPECT_EQ(doc.ParagraphEnd(3), 21);
}

TEST_F(TextDocTest, StylesGoByRunsAndRestyleChangesOnlyWhatItIsAsked) {
    const std::uint16_t red = doc.StyleIndex(RunStyle{Rgb(205, 0, 0), {}, true});
    const std::uint16_t onBlue = doc.StyleIndex(RunStyle{0, Rgb(0, 0, 238), false});
    // Equal styles share one index, so runs can be compared by index.
    EXPECT_EQ(doc.StyleIndex(RunStyle{Rgb(205, 0, 0), {}, true}), red);
    const std::uint16_t plain = doc.StyleIndex(RunStyle{Rgb(1, 2, 3), {}, false});
    // "a" plain, "red\r" red, "\n" of the split CR LF dropped, "b" plain, "c" on blue.
    doc.Append(u"ared\r\nbc"_qs, {{1, 5, red}, {6, 7, plain}, {7, 8, onBlue}}, plain);
    EXPECT_EQ(doc.Text(), u"ared\rbc"_qs);
    EXPECT_EQ(doc.StyleAt(0), plain);
    EXPECT_EQ(doc.StyleAt(2), red);
    EXPECT_EQ(doc.StyleAt(5), plain);
    EXPECT_EQ(doc.StyleAt(6), onBlue);
    // Spans are cut to the range asked for: the red run starts at 1 but is returned from 2.
    const std::vector<StyledSpan> spans = doc.Spans(2, 7);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].start, 2);
    EXPECT_EQ(spans[0].end, 5);
    EXPECT_EQ(spans[2].style, onBlue);

    doc.Restyle(0, doc.Length(), [](RunStyle s) {
        s.text = Rgb(0, 128, 0);
        return s;
    });
    EXPECT_EQ(doc.Style(doc.StyleAt(2)).text, Rgb(0, 128, 0));
    EXPECT_TRUE(doc.Style(doc.StyleAt(2)).bold) << "weight kept";
    EXPECT_EQ(doc.Style(doc.StyleAt(6)).back, Rgb(0, 0, 238)) << "background kept";
}

// A restyle of more runs than a slice goes on in slices while the styles read back answer as
// if it were done: with a second restyle queued behind it, after a slice, and through an edit
// in its middle (which finishes it first). The restyle toggles the weight, so a part restyled
// twice or not at all shows.
TEST_F(TextDocTest, ALongRestyleGoesInSlicesAndAnswersAsDoneMeanwhile) {
    const std::uint16_t a = doc.StyleIndex(RunStyle{Rgb(200, 0, 0), {}, false});
    const std::uint16_t b = doc.StyleIndex(RunStyle{Rgb(0, 0, 200), Rgb(9, 9, 9), false});
    QString text;
    std::vector<StyledSpan> spans;
    // Three times what one slice takes, so that a single slice cannot finish the restyle.
    const qsizetype runs = 3 * static_cast<qsizetype>(CTextDoc::kRestyleSliceRuns);
    for (qsizetype i = 0; i < runs; ++i) {
        // Each span covers four raw characters. Each fiftieth piece ends in CR LF and is stored as
        // three, so stored positions fall behind the raw ones by one more each time.
        spans.push_back(StyledSpan{i * 4, i * 4 + 4, i % 2 == 0 ? a : b});
        text += i % 50 == 49 ? u"ab\r\n"_qs : u"abc "_qs;
    }
    doc.Append(text, spans, a);
    // The model: one style for each stored character, read before any restyle.
    std::vector<RunStyle> ref;
    for (qsizetype i = 0; i < doc.Length(); ++i) {
        ref.push_back(doc.Style(doc.StyleAt(i)));
    }
    // Checks both ways of reading styles, by position and by spans. The spans must join without
    // gaps and reach the end of the text. Styles are compared by value, not by index.
    const auto expectAsRef = [&](const char* when) {
        ASSERT_EQ(static_cast<std::size_t>(doc.Length()), ref.size()) << when;
        for (qsizetype i = 0; i < doc.Length(); ++i) {
            ASSERT_EQ(doc.Style(doc.StyleAt(i)), ref[static_cast<std::size_t>(i)])
                << when << " " << i;
        }
        qsizetype at = 0;
        for (const StyledSpan& s : doc.Spans(0, doc.Length())) {
            ASSERT_EQ(s.start, at) << when;
            for (; at < s.end; ++at) {
                ASSERT_EQ(doc.Style(s.style), ref[static_cast<std::size_t>(at)])
                    << when << " " << at;
            }
        }
        ASSERT_EQ(at, doc.Length()) << when;
    };
    const auto bold = [](RunStyle s) {
        s.bold = !s.bold;
        return s;
    };
    const auto restyle = [&](qsizetype from, qsizetype to) {
        doc.Restyle(from, to, bold);
        for (qsizetype i = from; i < to; ++i) {
            ref[static_cast<std::size_t>(i)] = bold(ref[static_cast<std::size_t>(i)]);
        }
    };
    // The two ranges overlap: positions 5 to 9 are toggled once, by the second restyle, while
    // those from 10 to the middle are toggled twice and end as they began. Position 10 is inside
    // the run 8 to 12, so that run has to be split.
    restyle(10, doc.Length() - 10);
    EXPECT_TRUE(doc.RestylePending());
    restyle(5, doc.Length() / 2);
    ASSERT_NO_FATAL_FAILURE(expectAsRef("asked"));
    // Even with an expired deadline a call does one slice; false says that more is left.
    EXPECT_FALSE(doc.RestyleSlice(QDeadlineTimer(0))) << "one slice, not the whole";
    ASSERT_NO_FATAL_FAILURE(expectAsRef("after a slice"));

    // A third of the way in lies inside both restyled ranges.
    const qsizetype at = doc.Length() / 3 + 1;
    const QString replaced = doc.Text(at, at + 4);
    doc.Replace(at, at + 4, u"xy"_qs, b, CTextDoc::Edit::Undoable);
    EXPECT_FALSE(doc.RestylePending()) << "an edit finishes the restyles first";
    ref.erase(ref.begin() + at, ref.begin() + at + 4);
    // The inserted text has style b as it is: restyles asked for before the edit do not reach it.
    ref.insert(ref.begin() + at, 2, doc.Style(b));
    ASSERT_NO_FATAL_FAILURE(expectAsRef("edited"));

    restyle(0, doc.Length());
    EXPECT_TRUE(doc.RestylePending());
    doc.FinishRestyle();
    EXPECT_FALSE(doc.RestylePending());
    ASSERT_NO_FATAL_FAILURE(expectAsRef("finished"));
    // The restyle since the edit has not cleared the undo history.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Text(at, at + 4), replaced) << "the edit undone";
}

TEST_F(TextDocTest, PositionsAndXAgree) {
    doc.SetWrapWidth(0);
    doc.Append(u"a\tb中😀c"_qs, {}, 0);
    const std::int64_t tab = 80 * 64;
    EXPECT_EQ(doc.XOf(0, 0), 0);
    EXPECT_EQ(doc.XOf(0, 2), tab) << "a tab runs to the next stop";
    EXPECT_EQ(doc.XOf(0, 3), tab + doc.Advances().Advance(u'b'));
    // In UTF-16 units the text is a 0, tab 1, b 2, 中 3, 😀 4 and 5, c 6, with its end at 7.
    // Position 5 is left out because it is inside the surrogate pair.
    for (qsizetype pos : {0, 1, 2, 3, 4, 6, 7}) {
        EXPECT_EQ(doc.PosAt(0, doc.XOf(0, pos)), pos) << pos;
    }
    EXPECT_EQ(doc.PosAt(0, doc.XOf(0, 4) + 1), 4) << "never inside the surrogate pair";
    // An x beyond either side of the line gives the line's nearest end.
    EXPECT_EQ(doc.PosAt(0, 1 << 30), doc.Length());
    EXPECT_EQ(doc.PosAt(0, -5), 0);
}

TEST_F(TextDocTest, UndoRedoOfTypingEditsAndSilentWrites) {
    const std::uint16_t red = doc.StyleIndex(RunStyle{Rgb(255, 0, 0), {}, false});
    doc.Append(u"hello world"_qs, {{0, 5, red}}, 0);
    EXPECT_FALSE(doc.CanUndo());
    // Typing edits that follow one another directly join into one undo step; the second Undo
    // further down takes back all of "abc".
    for (const char* c : {"a", "b", "c"}) {
        doc.Replace(doc.Length(), doc.Length(), QString::fromLatin1(c), 0, CTextDoc::Edit::Typing);
    }
    EXPECT_EQ(doc.Text(), u"hello worldabc"_qs);
    doc.Replace(0, 5, u"HI"_qs, 0, CTextDoc::Edit::Undoable); // over the red run
    EXPECT_EQ(doc.Text().left(2), u"HI"_qs);
    const std::optional<DocRange> r = doc.Undo();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 0);
    EXPECT_EQ(r->end, 5) << "the restored text is selected";
    EXPECT_EQ(doc.Text().left(5), u"hello"_qs);
    EXPECT_EQ(doc.StyleAt(2), red) << "restored in its style";
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Text().left(2), u"HI"_qs);
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Text(), u"hello world"_qs) << "the typing was one step";
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());

    doc.Replace(0, 0, u"x"_qs, 0, CTextDoc::Edit::Undoable);
    EXPECT_FALSE(doc.CanRedo()) << "a new edit drops what could be redone";
    doc.Append(u"!"_qs, {}, 0);
    EXPECT_FALSE(doc.CanUndo()) << "received text clears the history";
    // Five edits under a limit of two: the newest two can be undone and three of the breaks stay.
    // Undoable edits at the same place do not join as typing does.
    doc.SetUndoLimit(2);
    for (int i = 0; i < 5; ++i) {
        doc.Replace(0, 0, u"\r"_qs, 0, CTextDoc::Edit::Undoable);
    }
    EXPECT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.Undo());
    EXPECT_FALSE(doc.Undo()) << "limit";
    ExpectLines(doc);
}

// A break forced by a line-start rule (。 may not begin a line) moves when the text before it
// changes, even from an edit that starts on an earlier paragraph.
TEST_F(TextDocTest, AnEditMovesABreakForcedByALineStartRule) {
    doc.SetWrapWidth(21 * 64);
    doc.Replace(0, 0, u"e中。。\f\r\n\t\r\rc。"_qs, 0, CTextDoc::Edit::Silent);
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
    // The edit starts right behind 中 and takes away the 。 that had to stay with it, so a break
    // before the edit's own start may move; wrapping again just from position 2 would miss it.
    doc.Replace(2, 11, u"popppppp\r\r\r\r"_qs, 0, CTextDoc::Edit::Undoable);
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
    ASSERT_TRUE(doc.Undo());
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
}

// The same at random: short texts of glued punctuation, ideographs, words and blanks at
// narrow widths, edited anywhere.
TEST_F(TextDocTest, EditsOfGluedTextKeepTheLines) {
    const QStringList pieces{u"中"_qs, u"。"_qs, u"（"_qs, u"）"_qs, "e",
                             "pp",     " ",      "\t",     "\r",     "\f"};
    std::mt19937 rng(27);
    const auto random = [&](int count) {
        QString out;
        for (int i = 0; i < count; ++i) {
            out += pieces[rng() % pieces.size()];
        }
        return out;
    };
    for (int round = 0; round < 4000; ++round) {
        // Each round has another width than the one before, from 14 to 53 times 64, finished
        // before the edit so that the check afterwards is about the edit.
        doc.SetWrapWidth((14 + round % 40) * 64);
        doc.FinishReflow();
        // Fresh text each 25 rounds keeps it short enough to compare all lines in every round.
        if (round % 25 == 0) {
            doc.Clear();
            doc.Replace(0, 0, random(40), 0, CTextDoc::Edit::Silent);
        }
        const qsizetype from = rng() % (doc.Length() + 1);
        const qsizetype to = std::min<qsizetype>(doc.Length(), from + rng() % 12);
        const QString text = random(rng() % 10);
        doc.Replace(from, to, text, 0, CTextDoc::Edit::Undoable);
        ASSERT_NO_FATAL_FAILURE(ExpectLines(doc)) << "round " << round;
    }
}

TEST_F(TextDocTest, ClearGivesMemoryBack) {
    const std::int64_t empty = doc.ResidentBytes();
    doc.Append(Hex(2000000, 9), {}, 0);
    // Shows that the measure counts the text at all, which gives the bound after Clear its
    // meaning.
    EXPECT_GT(doc.ResidentBytes(), empty + 1000000);
    doc.Clear();
    EXPECT_EQ(doc.Length(), 0);
    EXPECT_EQ(doc.LineCount(), 1);
    EXPECT_LT(doc.ResidentBytes(), empty + 4096);
}

// Emptying resets the whole model, the scratch file included, even where one undo step
// keeps the text; that step brings back the text and its styles.
TEST_F(TextDocTest, EmptyingGivesScratchAndMemoryBackAndUndoesWhole) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    const std::int64_t empty = doc.ResidentBytes();
    // Made once and used in both turns, so emptying must leave the style indices usable.
    const std::uint16_t red = doc.StyleIndex(RunStyle{.text = 0xFF});
    for (const bool undoable : {false, true}) {
        SCOPED_TRACE(undoable);
        const QString hex = Hex(1000000, 3);
        doc.Append(hex, {StyledSpan{10, 20, red}}, 0);
        const QString before = doc.Text();
        doc.SpillFarAndWait(doc.Length() - 5000, doc.Length(), 64 * 1024);
        ASSERT_GT(doc.SpilledBytes(), 0);
        doc.Empty(undoable);
        EXPECT_EQ(doc.Length(), 0);
        EXPECT_EQ(doc.LineCount(), 1);
        EXPECT_EQ(doc.SpilledBytes(), 0) << "the scratch file starts afresh";
        EXPECT_EQ(doc.CanUndo(), undoable);
        // An undoable emptying holds on to the text for its undo step, so the memory bound applies
        // just to the other kind.
        if (!undoable) {
            EXPECT_LT(doc.ResidentBytes(), empty + 4096);
            continue;
        }
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Text(), before);
        EXPECT_EQ(doc.StyleAt(15), red);
        EXPECT_EQ(doc.StyleAt(25), 0);
        ExpectLines(doc);
        doc.Clear();
    }
    qunsetenv("NIVRA_SPILL_DIR");
}

// A text set aside comes back whole, with what followed the text shown in its place: its
// spilled chunks stay on disk throughout, an edit of the shown text goes with it, and its
// lines re-flow for a width changed meanwhile. Emptying the document gives it up.
TEST_F(TextDocTest, ATextSetAsideComesBackWholeWithWhatFollowed) {
    QTemporaryDir spill;
    ASSERT_TRUE(spill.isValid());
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(spill.path()));
    const std::uint16_t red = doc.StyleIndex(RunStyle{.text = 0xFF});
    const std::uint16_t green = doc.StyleIndex(RunStyle{.text = 0xFF00});
    // Normalised beforehand, so its size and the span below are already stored positions.
    const QString kept = CTextStore::Normalise(Words(400000, 5) + Hex(300000, 6));
    doc.Append(kept, {StyledSpan{100, 200, red}}, 0);
    doc.SpillFarAndWait(doc.Length() - 5000, doc.Length(), 64 * 1024);
    const std::int64_t spilled = doc.SpilledBytes();
    ASSERT_GT(spilled, 0);
    const std::size_t resident = doc.ResidentChunks();

    doc.SetAside(u"help\ntext\n", 0);
    EXPECT_EQ(doc.Text(), u"help\rtext\r"_qs);
    EXPECT_EQ(doc.LineCount(), 3);
    EXPECT_EQ(doc.SpilledBytes(), spilled);
    EXPECT_EQ(doc.ResidentChunks(), resident + 1) << "the text aside and the one shown";
    // Typed into the shown text, so it must be gone after BringBack, which carries over what was
    // appended behind that text.
    doc.Replace(2, 2, u"XY", 0, CTextDoc::Edit::Typing);
    const QString arrived = u"ok\r"_qs + Words(3000, 7);
    doc.Append(arrived, {StyledSpan{0, 2, green}}, 0);
    // The text aside still has its lines for the old width, so the re-flow after BringBack has to
    // cover it too.
    doc.SetWrapWidth(97 * 64);

    ASSERT_TRUE(doc.BringBack());
    EXPECT_FALSE(doc.HasAside());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.SpilledBytes(), spilled);
    EXPECT_EQ(doc.ResidentChunks(), resident) << "no chunk made resident";
    // Compared inside EXPECT_TRUE so that a failure does not print hundreds of thousands of
    // characters.
    EXPECT_TRUE(doc.Text() == kept + CTextStore::Normalise(arrived));
    EXPECT_EQ(doc.StyleAt(99), 0);
    EXPECT_EQ(doc.StyleAt(150), red);
    EXPECT_EQ(doc.StyleAt(kept.size() + 1), green);
    // The green span covers "ok"; the break behind it is back in style 0, so spans were moved by
    // exactly the length of the kept text.
    EXPECT_EQ(doc.StyleAt(kept.size() + 2), 0);
    doc.FinishReflow();
    ASSERT_NO_FATAL_FAILURE(ExpectLines(doc));
    EXPECT_FALSE(doc.BringBack()) << "once";

    // A flood while the help was shown, spilled there itself, follows it read from disk.
    const QString whole = doc.Text();
    doc.SetAside(u"help", 0);
    const QString flood = Hex(1500000, 8);
    doc.Append(flood, {}, 0);
    doc.SpillFarAndWait(doc.Length(), doc.Length(), 64 * 1024);
    ASSERT_GT(doc.SpilledBytes(), spilled + 1000000);
    ASSERT_TRUE(doc.BringBack(64 * 1024));
    EXPECT_TRUE(doc.Text() == whole + flood);

    doc.SetAside(u"help", 0);
    // Clear drops both the shown text and the one aside, so nothing is left to bring back.
    doc.Clear();
    EXPECT_FALSE(doc.BringBack());
    EXPECT_EQ(doc.SpilledBytes(), 0) << "memory and scratch disk back";
    qunsetenv("NIVRA_SPILL_DIR");
}

} // namespace
