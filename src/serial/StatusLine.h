#pragma once

#include "platform/model/Colour.h"
#include "platform/model/ITextBox.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class CRuntimeRandom;

// What the status line shows, gathered by RefreshDialog.
struct StatusLineInput {
    bool portOpen = false;
    int position = 0; // 1-based place of the selected port in the list, 0 when it is absent
    int portCount = 0;
    QString portText; // the friendly name, or VanishedPortText of the selected name
    bool customRate = false;
    std::uint32_t baudRate = 0;
    int dataBits = 0;
    QString stopBitsLabel;
    QString parityLabel;
};

using StatusColours = std::array<COLORREF, 2>;

// The two lines of the status box, separated by one line feed.
QString BuildStatusText(const StatusLineInput& input);
// The port text for a selected port that is not in the list.
QString VanishedPortText(const QString& portName);
// True while no port was ever chosen: the name is the initial "COM100", which no port here is
// listed under, or empty.
bool IsNoPortChosen(const QString& selectedName);
// The port text then: no port is chosen yet, and how to choose one.
QString NoPortChosenText();

// The colour for hue 0..359, saturation and lightness 0..100, computed in single precision as
// the classic HSL conversion does, each channel truncated to 0..255.
COLORREF HslToColour(int hue, int saturation, int lightness);
// Two random dark, fully saturated colours, one per status line: per colour the lightness
// (10..44) is drawn first, then the hue.
StatusColours DrawStatusColours(CRuntimeRandom& random);
// The same from the process-wide generator.
StatusColours DrawStatusColours();

// Replaces the status box content with the text and colours each of its two lines in the
// status font (9 pt). Lines are the text's own paragraphs, so a wrapped line keeps its colour.
void WriteStatusLine(ITextBox& box, const QString& text, const StatusColours& colours);

// The port list as printed into the receive box: header, one numbered line per friendly name
// (or the "none found" line), footer.
QString PortListHeader();
QString PortListEntry(int number, const QString& friendlyName);
QString PortListNone();
QString PortListFooter();
// Prints the list: every line but the footer as a formatted write, the footer as a plain
// append, then scrolls to the bottom.
void WritePortList(ITextBox& box, const QStringList& friendlyNames);

// The lines printed when a port arrives or is removed. In these and the port list, a name's
// controls (a virtual port may be named anything) are shown escaped ("\x1b", "\u202e").
QString PortArrivedLine(const QString& portName);
QString PortRemovedLine(const QString& portName);
