/*
 * Shows a whole number in a text box, for instance -5 as "-5".
 */
#include "display/BoxNumber.h"

#include "platform/model/ITextBox.h"

void SetBoxNumber(ITextBox& box, int n) {
    box.Clear();
    box.SetText(QString::number(n));
}
