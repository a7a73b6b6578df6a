// What a screen reader gets from a box, through Qt's accessibility API: the text, caret and
// selection by offsets, edits, and the boxes' names. (Offscreen there is no platform bridge,
// so Qt delivers no accessibility events to listen to here.)
#include "app/CMainDlg.h"
#include "core/ControlIds.h"
#include "platform/ui/CTextBox.h"
#include "support/DialogRig.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks what Qt's accessibility interface reports and changes on a CTextBox, against the box's
// own calls. The fixture shows a box of three paragraphs and looks up its interface once. The
// tests then set something on one side and read it on the other, through the text, editable text
// and value interfaces, and last ask the text boxes of a created CMainDlg for their names. Offsets
// count QString characters on both sides, a paragraph break being one character.
class AccessibleBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(300, 120);
        box.setAccessibleName(QStringLiteral("box"));
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // Offsets the tests rely on: "first line" is 0 to 9 and its break 10, "second" is 11 to
        // 16, the two Chinese characters are 18 and 19, "words" is 21 to 25, the second break is
        // 26 and "third" is 27 to 31, 32 characters in all.
        box.SetText(QStringLiteral("first line\rsecond 中文 words\rthird"));
        iface = QAccessible::queryAccessibleInterface(&box);
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->textInterface(), nullptr) << "the box has the text interface";
        ASSERT_NE(iface->editableTextInterface(), nullptr);
    }
    QAccessibleTextInterface* text() { return iface->textInterface(); }

    CTextBox box;
    // Owned by Qt's accessibility cache, so the fixture never deletes it.
    QAccessibleInterface* iface = nullptr;
};

TEST_F(AccessibleBox, TextCaretAndSelectionByOffsets) {
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("box"));
    EXPECT_FALSE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().multiLine);
    EXPECT_EQ(text()->characterCount(), box.GetTextLength());
    EXPECT_EQ(text()->text(0, 5), QStringLiteral("first"));

    box.SetSel(13, 13);
    EXPECT_EQ(text()->cursorPosition(), 13);
    // The end is exclusive: 11 to 17 covers the six characters of "second".
    text()->setSelection(0, 11, 17);
    EXPECT_EQ(box.GetSel().start, 11);
    EXPECT_EQ(box.GetSel().end, 17);
    int start = 0;
    int end = 0;
    EXPECT_EQ(text()->selectionCount(), 1);
    text()->selection(0, &start, &end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 17);
    // Placing the caret drops the selection, and a bare caret does not count as an empty one: the
    // count goes from 1 to 0.
    text()->setCursorPosition(3);
    EXPECT_EQ(box.GetSel().start, 3);
    EXPECT_EQ(text()->selectionCount(), 0);

    // Units around an offset: a character, a word, a paragraph with its break.
    const struct {
        int offset;
        QAccessible::TextBoundaryType type;
        QString at;
        QString after;
    } units[] = {
        {2, QAccessible::CharBoundary, "r", "s"},
        {13, QAccessible::WordBoundary, "second", " "},
        {13, QAccessible::ParagraphBoundary, u"second 中文 words\r"_qs, "third"},
        {35, QAccessible::ParagraphBoundary, "third", ""},
    };
    // Offset 13 is the c of "second": its word runs from 11 to 17, its paragraph from 11 to 27
    // with the break. Offset 35 is past the 32 characters and is answered with the last paragraph,
    // with nothing after it.
    for (const auto& u : units) {
        SCOPED_TRACE(u.offset);
        EXPECT_EQ(text()->textAtOffset(u.offset, u.type, &start, &end), u.at);
        // Reads the reported range again to prove the offsets belong to the text returned. This
        // has to come before the next call, which overwrites both.
        EXPECT_EQ(text()->text(start, end), u.at);
        EXPECT_EQ(text()->textAfterOffset(u.offset, u.type, &start, &end), u.after);
    }
    // A paragraph break is a word unit of its own, so what precedes "second" is the break at 10,
    // not "line".
    EXPECT_EQ(text()->textBeforeOffset(13, QAccessible::WordBoundary, &start, &end), "\r");
    // A display line: the box wraps at its width.
    const int line = box.LineFromChar(20);
    // Three characters are enough to recognise the line, and leave open how each call treats its
    // end.
    EXPECT_EQ(text()->textAtOffset(20, QAccessible::LineBoundary, &start, &end).left(3),
              box.GetLine(line).left(3));
    EXPECT_EQ(start, box.LineIndex(line));

    // Where a character is on screen, and back.
    const QRect r = text()->characterRect(13);
    // Both calls use screen coordinates, so no mapping is needed; the centre keeps the point off
    // the edges shared with neighbouring characters.
    EXPECT_EQ(text()->offsetAtPoint(r.center()), 13);
}

TEST_F(AccessibleBox, EditsGoThroughTheBoxAndAReadOnlyBoxRefusesThem) {
    text()->setCursorPosition(0);
    iface->editableTextInterface()->insertText(0, QStringLiteral(">> "));
    EXPECT_TRUE(box.GetText().startsWith(QStringLiteral(">> first")));
    iface->editableTextInterface()->deleteText(0, 3);
    iface->editableTextInterface()->replaceText(0, 5, QStringLiteral("1st"));
    EXPECT_TRUE(box.GetText().startsWith(QStringLiteral("1st line")));
    // One undo brings back "first", so the replacement is a single step; were its removal and
    // insertion separate, the text would now begin with " line".
    box.Undo();
    EXPECT_TRUE(box.GetText().startsWith(QStringLiteral("first line")));

    CTextBox readOnly(TextBoxOptions{.readOnly = true});
    readOnly.SetText(QStringLiteral("fixed"));
    QAccessibleInterface* ro = QAccessible::queryAccessibleInterface(&readOnly);
    ASSERT_NE(ro, nullptr);
    EXPECT_TRUE(ro->state().readOnly);
    ASSERT_NE(ro->editableTextInterface(), nullptr);
    // The editable interface is there even on a read-only box, so a refusal shows only in the text
    // staying as it was. SetText above still works, since read-only does not bind the program.
    ro->editableTextInterface()->insertText(0, QStringLiteral("x"));
    ro->editableTextInterface()->deleteText(0, 2);
    EXPECT_EQ(readOnly.GetText(), QStringLiteral("fixed"));
    ASSERT_NE(ro->textInterface(), nullptr);
    EXPECT_EQ(ro->textInterface()->text(0, 5), QStringLiteral("fixed"));

    CTextBox number(TextBoxOptions{.singleLine = true});
    number.SetText(QStringLiteral("100"));
    QAccessibleInterface* value = QAccessible::queryAccessibleInterface(&number);
    ASSERT_NE(value->valueInterface(), nullptr);
    EXPECT_EQ(value->valueInterface()->currentValue().toString(), QStringLiteral("100"));
    // Setting the value replaces the whole text: "100" becomes "250", with nothing inserted at the
    // caret.
    value->valueInterface()->setCurrentValue(QStringLiteral("250"));
    EXPECT_EQ(number.GetText(), QStringLiteral("250"));
}

// Each box of the dialog has a name a screen reader can say; the receive box is read-only to
// it (what arrives is not the reader's to edit).
TEST(AccessibleDialog, EveryBoxIsNamed) {
    ResetStateAndStore();
    ScriptedPrompts prompts;
    CMainDlg dlg(prompts);
    ASSERT_TRUE(dlg.Create());
    QStringList names;
    for (int id : {ids::IDC_RECV, ids::IDC_HEX_INPUT, ids::IDC_TEXT_INPUT, ids::IDC_DELAY,
                   ids::IDC_STATUS}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dlg.TextBox(id));
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->textInterface(), nullptr) << id;
        const QString name = iface->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << id;
        // The names collected so far make a repeated name fail too: two boxes announced alike
        // could not be told apart.
        EXPECT_FALSE(names.contains(name)) << id;
        names << name;
    }
    QAccessibleInterface* recv = QAccessible::queryAccessibleInterface(dlg.TextBox(ids::IDC_RECV));
    EXPECT_TRUE(recv->state().readOnly);
    // The program can still write to the box, which gives the refused insert below a known text to
    // leave unchanged.
    dlg.Box(ids::IDC_RECV).SetText(QStringLiteral("received"));
    recv->editableTextInterface()->insertText(0, QStringLiteral("x"));
    EXPECT_EQ(dlg.Box(ids::IDC_RECV).GetText(), QStringLiteral("received"));
}

} // namespace
