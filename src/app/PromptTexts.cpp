/*
 * Builds the prompt labels and titles by copying UTF-16 constants into QStrings, so the returned
 * set does not depend on the storage of those constants.
 */
#include "app/PromptTexts.h"

#include "res/Texts.h"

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
