/*
 * Checks what the box write helpers do to a recording box, which keeps both the text and the list
 * of calls made on it. Each table case gets a box of its own, so neither text nor calls carry
 * over. Flag values are pinned to exact call sequences, a full replace to its final text and
 * caret, and the formatted write to its undo argument and length limit.
 */
#include "display/AppendToBox.h"

#include "support/CRecordingTextBox.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// A box holding "old" with the caret after its first character.
void Prepare(CRecordingTextBox& box) {
    // ClearCalls comes last, so the setup's own calls stay out of the compared list.
    box.SetText(QStringLiteral("old"));
    box.SetSel(1, 1);
    box.ClearCalls();
}

} // namespace

TEST(AppendToBox, StepsRunInFlagOrder) {
    // With the caret at 1, "onewld" means an insert there and "oldnew" an append. In 32 | 2
    // nothing is selected, so the empty ReplaceSel removes nothing; 46 also has 4, which selects
    // everything first.
    const struct Case {
        int flags;
        QStringList calls;
        QString text;
    } cases[] = {
        {3, {"AppendText(\"new\",1)"}, "oldnew"},
        {2, {"AppendText(\"new\",0)"}, "oldnew"},
        {0, {"ReplaceSel(\"new\",0)"}, "onewld"},
        {1, {"ReplaceSel(\"new\",0)", "Scroll(Bottom)"}, "onewld"},
        {4, {"SetSel(0,-1)", "ReplaceSel(\"new\",0)"}, "new"},
        {46,
         {"SetSel(0,-1)", "ReplaceSel(\"\",0)", "SetSel(-1,-1)", "ReplaceSel(\"new\",0)",
          "SetSel(0,0)"},
         "new"},
        {47,
         {"SetSel(0,-1)", "ReplaceSel(\"\",0)", "SetSel(-1,-1)", "ReplaceSel(\"new\",0)",
          "Scroll(Bottom)", "SetSel(0,0)"},
         "new"},
        {32 | 2, {"ReplaceSel(\"\",0)", "SetSel(-1,-1)", "ReplaceSel(\"new\",0)"}, "oldnew"},
        {8 | 1, {"ReplaceSel(\"new\",0)", "Scroll(Bottom)", "SetSel(0,0)"}, "onewld"},
    };
    for (const auto& c : cases) {
        CRecordingTextBox box;
        Prepare(box);
        AppendToBox(box, QStringLiteral("new"), c.flags);
        EXPECT_EQ(box.Calls(), c.calls) << "flags " << c.flags;
        EXPECT_EQ(box.GetText(), c.text) << "flags " << c.flags;
    }
    EXPECT_EQ(boxflags::kAppend, 3);
    EXPECT_EQ(boxflags::kReplaceAll, 46);
}

TEST(AppendToBox, ReplaceAllLeavesCaretAtStart) {
    CRecordingTextBox box;
    Prepare(box);
    AppendToBox(box, QStringLiteral("line 1\nline 2"), boxflags::kReplaceAll);
    EXPECT_EQ(box.GetText(), QStringLiteral("line 1\rline 2"));
    EXPECT_EQ(box.GetSel().start, 0);
    EXPECT_EQ(box.GetSel().end, 0);
}

TEST(AppendFormatToBox, InsertsUndoablyAtTheEndAndCuts) {
    CRecordingTextBox box;
    Prepare(box);
    EXPECT_EQ(AppendFormatToBox(box, QStringLiteral("%1 %s\n")), 6);
    EXPECT_EQ(box.Calls(),
              (QStringList{"SetSel(-1,-1)", "ReplaceSel(\"%1 %s\\n\",1)", "Scroll(Bottom)"}));
    EXPECT_EQ(box.GetText(), QStringLiteral("old%1 %s\r"));

    // Lengths count UTF-16 units. After 1022 units a surrogate pair would straddle the 1023 limit,
    // so it is dropped whole; after 1021 it ends exactly there and stays.
    const struct Case {
        const char* name;
        QString input;
        int inserted;
    } cases[] = {
        {"exactly the limit", QString(1023, u'a'), 1023},
        {"one past the limit", QString(1024, u'b'), 1023},
        {"far past the limit", QString(5000, u'c'), 1023},
        {"pair across the cut stays whole",
         QString(1022, u'd') + QChar(0xD83D) + QChar(0xDE00) + u'e', 1022},
        {"pair before the cut", QString(1021, u'f') + QChar(0xD83D) + QChar(0xDE00) + u'g', 1023},
        {"empty", QString(), 0},
    };
    for (const auto& c : cases) {
        CRecordingTextBox target;
        EXPECT_EQ(AppendFormatToBox(target, c.input), c.inserted) << c.name;
        EXPECT_EQ(target.GetText(), c.input.left(c.inserted)) << c.name;
    }
}
