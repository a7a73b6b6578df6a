#pragma once

class ITextBox;

// Deletes the selection and replaces the whole text by n in decimal.
void SetBoxNumber(ITextBox& box, int n);
