// The paragraph a terminal-mode Enter sends, taken from a real box whose capture is mostly
// spilled: whole and exact within the bound, refused whole beyond it, with nothing read.
#include "send/TerminalParagraph.h"

#include "platform/ui/CTextBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(TerminalParagraph, SpilledParagraphIsWholeWithinTheBoundAndRefusedBeyondIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Set before the box is created, so that it is in place whenever the box looks it up.
    qputenv("NIVRA_SPILL_DIR", QFile::encodeName(dir.path()));
    CTextBox box;
    box.resize(400, 300);
    box.show();
    box.SetResidentBudget(1 << 20);
    // A capture without line breaks, then a short typed line.
    QString endless;
    // Makes 96 pieces of 65536 units, 6291456 in all. Neighbouring pieces hold different
    // characters, so text read from the wrong place does not compare equal.
    for (int i = 0; endless.size() < (6 << 20); ++i) {
        const QString piece = QString(64 * 1024, QChar(i % 5 == 0 ? u'中' : u'a' + i % 26));
        box.AppendText(piece, true);
        endless += piece;
    }
    box.AppendText(QStringLiteral("\rAT+GMR"), true);
    ASSERT_GT(box.SpilledBytes(), 2 << 20);
    // The added 1 steps over the CR that ends the endless paragraph.
    const int typedStart = static_cast<int>(endless.size()) + 1;

    const std::int64_t endlessEnd = endless.size();
    const std::int64_t typedEnd = typedStart + 6;
    struct Case {
        const char* name;
        int caret;
        std::int64_t limit;
        std::int64_t start;
        std::int64_t end;
        std::optional<QString> text;
    };
    // The limits sit on both sides of the edge: 6291456 units pass with a limit of 6291456 and are
    // refused with 6291455, and the 6 units of the typed line pass at 6 and are refused at 5. A
    // refused paragraph still reports its start and end.
    const Case cases[] = {
        {"endless, within", 12345, endlessEnd, 0, endlessEnd, endless},
        {"endless, at its end", static_cast<int>(endlessEnd), endlessEnd, 0, endlessEnd, endless},
        {"endless, beyond", 3 << 20, endlessEnd - 1, 0, endlessEnd, std::nullopt},
        {"typed line", typedStart + 2, 16, typedStart, typedEnd, QStringLiteral("AT+GMR")},
        {"typed line at the bound", typedStart, 6, typedStart, typedEnd, QStringLiteral("AT+GMR")},
        {"typed line beyond", typedStart + 6, 5, typedStart, typedEnd, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetSel(c.caret, c.caret);
        // Counted after the caret has moved, so that chunks loaded by SetSel are not put down to
        // CaretParagraph.
        const std::size_t resident = box.ResidentChunks();
        const TerminalParagraph paragraph = CaretParagraph(box, c.limit);
        EXPECT_EQ(paragraph.start, c.start);
        EXPECT_EQ(paragraph.end, c.end);
        ASSERT_EQ(paragraph.text.has_value(), c.text.has_value());
        if (c.text) {
            // Compared inside EXPECT_TRUE so that a mismatch does not print millions of
            // characters.
            EXPECT_TRUE(*paragraph.text == *c.text);
        }
        EXPECT_EQ(box.ResidentChunks(), resident) << "read through the scratch file, left there";
    }
    qunsetenv("NIVRA_SPILL_DIR");
}

} // namespace
