#pragma once

#include <QString>

struct AppState;
class ITextBox;

// The window title: "<AppName> (<port>)", five indicator characters, the delay label and a
// space, the send progress and a space, the activity character; while the continuous log
// runs, a space and its mark. Reads the delay label from the mode rather than from DelayLabel,
// so it is right even before UpdateTitle first ran.
QString BuildTitle(const AppState& state, bool capsLock);

// What UpdateTitle does besides showing the result: sets DelayLabel and the delay box
// background from the mode. Returns the title to show. Any thread (the box call is carried
// out on the UI thread).
QString ApplyTitleState(AppState& state, ITextBox& delayBox, bool capsLock);
