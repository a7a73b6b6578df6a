#pragma once

#include <QString>
#include <QStringView>

// True for a character that must never reach a terminal or a line of ours as itself: C0 and
// C1 controls, DEL, format characters (bidi overrides and isolates, zero-width joiners),
// line and paragraph separators, and a lone surrogate.
bool IsHiddenControl(char32_t c);

// Text from outside (a command-line value, a process name) as one printable line: each hidden
// control becomes an escape, "\x1b" below U+0100, else "\u202e" (or "\U000e0001"); a backslash
// stays as it is. Other text is unchanged.
QString ShowControls(QStringView text);

// True when the text holds a hidden control.
bool HasHiddenControl(QStringView text);
