#pragma once

#include "display/AnsiFilter.h"

// The colour received control characters are drawn in once they are made visible.
inline constexpr COLORREF kControlPictureColour = Rgb(200, 100, 0);

// Makes the control characters of shown text visible: each character below U+0020 other than
// LF and tab becomes its picture of the U+2400 block (NUL as U+2400, ESC as U+241B), and DEL
// becomes U+2421, in kControlPictureColour over whatever background and weight its run had.
// One character stays one character, so positions and the other runs keep their places.
void ShowControlPictures(QString& text, std::vector<StyleRun>& runs);
