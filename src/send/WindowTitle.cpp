/*
 * Composes the window title from the application state, and ApplyTitleState also brings the delay
 * label and the delay box colour in line with the selected mode.
 */
#include "send/WindowTitle.h"

#include <QStringList>

#include "core/AppState.h"
#include "platform/model/ITextBox.h"
#include "res/Texts.h"
#include "send/DelayModes.h"

QString BuildTitle(const AppState& state, bool capsLock) {
    const bool echo = state.DirectSendKeyShow;
    QString title;
    title.reserve(64);
    title += state.AppName;
    title += QStringLiteral(" (");
    title += state.SelectedPortFileName;
    title += u')';
    title += state.CursorAuto2LastLine ? u'~' : u' ';
    title += echo ? u'[' : u'(';
    title += capsLock ? u'U' : u'L';
    // DisableTerminalAll outranks the key setting, so K or R shows only while it is off. With
    // echo, caps lock, key sending and CursorAuto2LastLine all on, the five characters read ~[UK].
    title += state.DisableTerminalAll ? u'X' : (state.DirectSendKeyEnable ? u'K' : u'R');
    title += echo ? u']' : u')';
    title += DelayLabelFor(state.Selected_DelayType);
    title += u' ';
    title += state.SendProgressText.Get();
    title += u' ';
    title += QChar(state.ActivityChar.load());
    if (state.Extended.LogOn) {
        title += u' ';
        title += QString::fromUtf16(texts::kExtTitleLogging);
    }
    return title;
}

QString ApplyTitleState(AppState& state, ITextBox& delayBox, bool capsLock) {
    const int mode = state.Selected_DelayType;
    state.DelayLabel.Set(DelayLabelFor(mode));
    delayBox.SetBackground(DelayBoxColourFor(mode));
    return BuildTitle(state, capsLock);
}
