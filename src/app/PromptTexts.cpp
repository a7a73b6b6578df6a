/*
 * Fills the text structures that the prompts and the find bars take, copying each entry from the
 * program's text table into a QString.
 */
#include "app/PromptTexts.h"

#include "res/Texts.h"

// Each QString holds its own copy, so a result keeps its wording until the function is called
// again. A field added to PromptTexts keeps its default unless it is assigned here.
PromptTexts MainPromptTexts() {
    PromptTexts t;
    t.yes = QString::fromUtf16(texts::kButtonYes);
    t.no = QString::fromUtf16(texts::kButtonNo);
    t.ok = QString::fromUtf16(texts::kButtonOk);
    t.cancel = QString::fromUtf16(texts::kButtonCancel);
    t.openFileTitle = QString::fromUtf16(texts::kOpenFileTitle);
    t.saveFileTitle = QString::fromUtf16(texts::kSaveFileTitle);
    t.colourDialogTitle = QString::fromUtf16(texts::kColourDialogTitle);
    return t;
}

// No lengths are passed to fromUtf16, so each text is read up to its terminating null character.
FindBarTexts MainFindBarTexts() {
    FindBarTexts t;
    t.matchCase = QString::fromUtf16(texts::kFindMatchCase);
    t.wholeWord = QString::fromUtf16(texts::kFindWholeWord);
    t.regex = QString::fromUtf16(texts::kFindRegex);
    t.hexBytes = QString::fromUtf16(texts::kFindHexBytes);
    t.close = QString::fromUtf16(texts::kFindClose);
    t.counting = QString::fromUtf16(texts::kFindCounting);
    t.total = QString::fromUtf16(texts::kFindTotal);
    t.current = QString::fromUtf16(texts::kFindCurrent);
    t.none = QString::fromUtf16(texts::kFindNone);
    t.wrappedTop = QString::fromUtf16(texts::kFindWrappedTop);
    t.wrappedEnd = QString::fromUtf16(texts::kFindWrappedEnd);
    t.badRegex = QString::fromUtf16(texts::kFindBadRegex);
    t.badHex = QString::fromUtf16(texts::kFindBadHex);
    return t;
}
