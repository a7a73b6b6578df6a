/*
 * Drives the real modal dialogs behind CPrompts, and checks the helpers around them: file filters,
 * the scripted prompts, Qt's translations, the clipboard and the replaceable input state. A prompt
 * blocks until its dialog closes, so a test first arms OnNextModal with what the user would do and
 * then calls the prompt. The armed action runs inside that call and often leaves what it saw in
 * the test's local variables. Those are compared only after the prompt has returned.
 */
#include "app/PromptTexts.h"
#include "platform/ui/CClipboard.h"
#include "platform/ui/CWordListEditor.h"
#include "platform/ui/InputState.h"
#include "platform/ui/QtTranslations.h"
#include "res/Texts.h"
#include "support/FakeInputState.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the modal dialog that the next prompt opens, once it is up.
template <typename Dialog, typename Act> void OnNextModal(Act act) {
    // On the heap because it must outlive this function: the dialog opens only after the return.
    // It has no parent and goes away once it has found its dialog, so each call must be followed
    // by a prompt that opens a `Dialog`.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // The cast gives null both when no modal widget is up and when it is of another type. In
        // either case the timer just tries again 5 ms later.
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs, so that an event loop entered by the action can't fire it
            // a second time. The timer can't be deleted on the spot, because this lambda belongs
            // to its connection and is still running.
            poll->stop();
            poll->deleteLater();
            act(d);
        }
    });
    poll->start();
}

TEST(Prompts, YesNoBoxShowsTheTextsAndReportsTheButtonChosen) {
    CPrompts prompts(MainPromptTexts());
    for (const bool yes : {true, false}) {
        QStringList labels;
        QString shownText;
        // Capturing locals by reference works because MessageBox doesn't return before the box is
        // closed, so they outlive the action.
        OnNextModal<QMessageBox>([&labels, &shownText, yes](QMessageBox* box) {
            shownText = box->text() + u'|' + box->windowTitle();
            // The labels are gathered in a pass of their own, before a click closes the box. Their
            // order is compared as well: Yes first, then No.
            for (QAbstractButton* b : box->buttons()) {
                labels << b->text();
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QString::fromUtf16(yes ? texts::kButtonYes : texts::kButtonNo)) {
                    b->click();
                }
            }
        });
        const PromptResult r =
            prompts.MessageBox(QStringLiteral("text\n\nmore"), QStringLiteral("caption"),
                               PromptIcon::Question, PromptButtons::YesNo);
        EXPECT_EQ(r, yes ? PromptResult::Yes : PromptResult::No);
        EXPECT_EQ(shownText, QStringLiteral("text\n\nmore|caption"));
        EXPECT_EQ(labels, (QStringList{QString::fromUtf16(texts::kButtonYes),
                                       QString::fromUtf16(texts::kButtonNo)}));
    }
    // Closing the box with Esc counts as No.
    OnNextModal<QMessageBox>([](QMessageBox* box) { box->reject(); });
    EXPECT_EQ(prompts.MessageBox(QStringLiteral("t"), QStringLiteral("c"), PromptIcon::Question,
                                 PromptButtons::YesNo),
              PromptResult::No);
}

TEST(Prompts, ColourDialogHandsTheCustomColoursInAndOut) {
    CPrompts prompts(MainPromptTexts());
    CustomColours custom{};
    for (std::size_t i = 0; i < custom.size(); ++i) {
        // Gives every slot its own value, so a colour that lands in the wrong slot shows up. Slot
        // 3, for example, holds (3, 6, 255).
        custom[i] = Rgb(static_cast<int>(i), 2 * static_cast<int>(i), 255);
    }
    const CustomColours given = custom;
    OnNextModal<QColorDialog>([](QColorDialog* d) {
        EXPECT_TRUE(d->testOption(QColorDialog::DontUseNativeDialog));
        // QColorDialog keeps its custom colours in static storage shared by the whole process. The
        // prompt therefore has to load the caller's colours before the dialog runs and copy them
        // back afterwards.
        EXPECT_EQ(QColorDialog::customColor(3), QColor(3, 6, 255));
        QColorDialog::setCustomColor(0, QColor(10, 20, 30));
        d->setCurrentColor(QColor(1, 2, 3));
        d->accept();
    });
    EXPECT_EQ(prompts.ChooseColour(Rgb(0, 0, 0), custom), Rgb(1, 2, 3));
    EXPECT_EQ(custom[0], Rgb(10, 20, 30));
    EXPECT_EQ(custom[3], given[3]);

    const CustomColours before = custom;
    OnNextModal<QColorDialog>([](QColorDialog* d) {
        // This changes Qt's shared slot at once, even though the dialog is then rejected. The
        // caller's array stays as it was only if the copying back is tied to acceptance.
        QColorDialog::setCustomColor(1, QColor(9, 9, 9));
        d->reject();
    });
    EXPECT_EQ(prompts.ChooseColour(Rgb(0, 0, 0), custom), std::nullopt);
    EXPECT_EQ(custom, before); // a cancelled dialog changes nothing
}

TEST(Prompts, NumberQuestionKeepsToItsRangeAndCancels) {
    CPrompts prompts(MainPromptTexts());
    // The last three numbers are the starting value, the lowest and the highest. The dialog opens
    // at 5, and 250 comes back as 100.
    const NumberRequest request{QStringLiteral("t"), QStringLiteral("n: %1").arg(5), 5, 0, 100};
    OnNextModal<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->intValue(), 5);
        EXPECT_EQ(d->labelText(), QStringLiteral("n: 5"));
        EXPECT_EQ(d->okButtonText(), QString::fromUtf16(texts::kButtonOk));
        d->setIntValue(250); // past the top: the dialog holds it to 100
        d->accept();
    });
    EXPECT_EQ(prompts.AskNumber(request), std::optional(100));
    OnNextModal<QInputDialog>([](QInputDialog* d) {
        // 7 is within the range, so the empty answer below comes from the cancelling alone and not
        // from a bad number.
        d->setIntValue(7);
        d->reject();
    });
    EXPECT_EQ(prompts.AskNumber(request), std::nullopt);
}

// The word list's editor: OK is refused, with the check's reason shown, until the lines pass;
// what comes back is the lines as the user left them and the switches.
TEST(Prompts, WordListEditorKeepsRefusedListsOpenAndHandsBackLinesAndSwitches) {
    CPrompts prompts(MainPromptTexts());
    WordListRequest request;
    request.title = QStringLiteral("words");
    request.lines = {QStringLiteral("ERROR")};
    request.switchLabels = {QStringLiteral("case"), QStringLiteral("regex")};
    // Switches pair with their labels by index, and the editor names its check boxes the same way:
    // switch0 is "case", switch1 is "regex".
    request.switches = {false, true};
    request.colours = {Rgb(255, 235, 59)};
    // An empty string means the list passes; other text is the reason for refusing it. The
    // comparison is with a whole line, so "  bad(" typed below is refused only if the check gets
    // its lines already trimmed.
    request.check = [](const QStringList& lines, const std::vector<bool>&) {
        return lines.contains(QStringLiteral("bad(")) ? QStringLiteral("no") : QString();
    };
    std::vector<QString> refusals;
    OnNextModal<CWordListEditor>([&](CWordListEditor* d) {
        // Widgets are looked up by object name. Renaming one in the editor makes findChild return
        // null, and the next line would dereference it.
        auto* edit = d->findChild<QPlainTextEdit*>(QStringLiteral("lines"));
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("ERROR"));
        EXPECT_FALSE(d->findChild<QCheckBox*>(QStringLiteral("switch0"))->isChecked());
        EXPECT_TRUE(d->findChild<QCheckBox*>(QStringLiteral("switch1"))->isChecked());
        auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        edit->setPlainText(QStringLiteral("ERROR\n  bad(\n\n"));
        ok->click();
        refusals.push_back(d->Refusal());
        EXPECT_TRUE(d->isVisible()) << "a refused list stays in the editor";
        // Spaces around a word and blank lines are dropped on the way out: this text comes back as
        // ERROR and FATAL.
        edit->setPlainText(QStringLiteral(" ERROR \n\nFATAL\n"));
        d->findChild<QCheckBox*>(QStringLiteral("switch0"))->setChecked(true);
        ok->click();
        // The dialog can still be read after OK has closed it, because EditWordList can't return
        // before this action does.
        refusals.push_back(d->Refusal());
    });
    const std::optional<WordListAnswer> answer = prompts.EditWordList(request);
    EXPECT_EQ(refusals, (std::vector<QString>{QStringLiteral("no"), QString()}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->lines, (QStringList{"ERROR", "FATAL"}));
    EXPECT_EQ(answer->switches, (std::vector<bool>{true, true}));
    OnNextModal<CWordListEditor>([](CWordListEditor* d) { d->reject(); });
    EXPECT_FALSE(prompts.EditWordList(request));
}

// Patterns already bracketed in a label aren't doubled, "*.*" becomes "*", and semicolons turn
// into the spaces Qt expects. Entries are joined with ";;", and one without a pattern is left out.
TEST(Prompts, FileFiltersBecomeQtNameFilters) {
    struct Case {
        std::vector<FileFilterEntry> filters;
        QString expected;
    };
    const Case cases[]{
        {{{QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt")},
          {QStringLiteral("All (*.*)"), QStringLiteral("*.*")}},
         QStringLiteral("Text (*.txt);;All (*)")},
        {{{QStringLiteral("Archive"), QStringLiteral("*.mosk;*.bak")}},
         QStringLiteral("Archive (*.mosk *.bak)")},
        {{{QStringLiteral("Nothing"), QString()}}, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileFilterString(c.filters), c.expected);
    }
}

TEST(ScriptedPrompts, AnswersFromTheQueueThenAsAUserClosingTheBox) {
    ScriptedPrompts prompts;
    prompts.messageAnswers = {PromptResult::Yes};
    prompts.fileAnswers = {QStringLiteral("/tmp/a.txt")};
    EXPECT_EQ(prompts.MessageBox(QStringLiteral("t"), QStringLiteral("c"), PromptIcon::Question,
                                 PromptButtons::YesNo),
              PromptResult::Yes);
    // The single queued answer is used up, so this question gets No, just as the later SaveFile
    // gets no name.
    EXPECT_EQ(prompts.MessageBox(QStringLiteral("t2"), QStringLiteral("c"), PromptIcon::Question,
                                 PromptButtons::YesNo),
              PromptResult::No);
    FileDialogRequest request;
    request.title = QStringLiteral("open");
    EXPECT_EQ(prompts.OpenFile(request), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(prompts.SaveFile(request), std::nullopt);
    // Must hold before the entries are indexed. Message and file questions share one list, in the
    // order they were asked.
    ASSERT_EQ(prompts.asked.size(), 4u);
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("t2"));
    EXPECT_EQ(prompts.asked[2].kind, ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(prompts.asked[3].file.title, QStringLiteral("open"));
}

// Qt's own dialogs speak Chinese, as the rest of the program does.
TEST(QtTranslations, StandardDialogTextsAreChinese) {
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()))
        << "qtbase_zh_CN not found (Debian qt6-translations-l10n; tools/setup.sh installs it)";
    // Context and source text together are the lookup key and must match Qt's own strings exactly,
    // the ampersand included. Without a match, translate returns the English text unchanged, which
    // the loop below treats as a failure.
    const std::pair<const char*, const char*> texts[] = {
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QColorDialog", "&Basic colors"},
        {"QPlatformTheme", "Cancel"},
    };
    for (const auto& [context, english] : texts) {
        const QString shown = QCoreApplication::translate(context, english);
        EXPECT_NE(shown, QString::fromLatin1(english)) << context << " " << english;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](QChar c) {
            // The range of the CJK Unified Ideographs block. One such character in the text is
            // enough.
            return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        })) << shown.toStdString();
    }
}

TEST(Clipboard, UnicodeTextRoundTrips) {
    // The "\r\n" shows that line ends pass through the clipboard unchanged.
    const QString text = QString::fromUtf16(texts::kTemplateCaption) + QStringLiteral("\r\nline");
    ASSERT_TRUE(PutTextOnClipboard(text));
    EXPECT_EQ(ReadClipboardText(), text);
    QGuiApplication::clipboard()->clear();
    // A cleared clipboard reads as no text at all, which differs from an empty string.
    EXPECT_EQ(ReadClipboardText(), std::nullopt);
}

TEST(InputStateOverride, TestsReplaceAndRestoreTheState) {
    FakeInputState fake;
    fake.alt = true;
    fake.middle = true;
    fake.capsLock = true;
    fake.cursor = QPoint(7, 8);
    {
        // Input() answers from `fake` until the closing brace, so `fake` has to be declared
        // outside this block and outlive it.
        ScopedInputState scope(fake);
        EXPECT_TRUE(Input().IsKeyDown(InputKey::Alt));
        EXPECT_FALSE(Input().IsKeyDown(InputKey::Ctrl));
        EXPECT_TRUE(Input().IsButtonDown(InputButton::Middle));
        EXPECT_TRUE(Input().CapsLockOn());
        EXPECT_EQ(Input().CursorPos(), QPoint(7, 8));
    }
    EXPECT_FALSE(Input().IsKeyDown(InputKey::Alt));
    EXPECT_FALSE(Input().IsButtonDown(InputButton::Middle));
    EXPECT_FALSE(Input().CapsLockOn()); // no X server state on the offscreen platform
}

} // namespace
