/*
 * Builds the texts about the ports and writes two of them into text boxes. For the status line,
 * BuildStatusText makes the text, DrawStatusColours draws two random colours through HslToColour,
 * and WriteStatusLine replaces the box's content and gives each of the two lines its colour.
 * WritePortList instead appends a header, the entries and a footer to what its box already holds.
 */
#include "serial/StatusLine.h"

#include "display/AppendToBox.h"
#include "res/Texts.h"
#include "utils/CRuntimeRandom.h"
#include "utils/VisibleControls.h"

#include <algorithm>

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The status box's face, with the fallbacks installed here.
const QStringList& StatusFaces() {
    // Built on the first call and returned by reference, so later status writes reuse the same
    // list.
    static const QStringList faces = {QStringLiteral("BatangChe"), QStringLiteral("Lucida Console"),
                                      QStringLiteral("DejaVu Sans Mono"),
                                      QStringLiteral("WenQuanYi Micro Hei Mono")};
    return faces;
}
constexpr int kStatusHeightTwips = 180;

// Computes one colour channel from the hue t, a fraction of a full turn. Red and blue arrive
// shifted by a third, so t is first wrapped back into 0 to 1. The channel climbs from p to q over
// the first sixth, stays at q up to one half, falls back to p by two thirds and remains there.
float HueToChannel(float p, float q, float t) {
    if (t < 0.0f) {
        t += 1.0f;
    }
    if (t > 1.0f) {
        t -= 1.0f;
    }
    if (t < 1.0f / 6.0f) {
        return p + (q - p) * 6.0f * t;
    }
    if (t < 1.0f / 2.0f) {
        return q;
    }
    if (t < 2.0f / 3.0f) {
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    }
    return p;
}

// The cast drops the fraction: 0.5 becomes 127.5 and then 127. The clamp keeps a rounding error
// from spilling into the neighbouring byte when HslToColour packs the channels.
int ToByte(float channel) {
    const float scaled = std::clamp(channel * 255.0f, 0.0f, 255.0f);
    return static_cast<int>(scaled);
}

} // namespace

QString BuildStatusText(const StatusLineInput& in) {
    // All values go into a single arg call, so a percent sign followed by a digit in portText is
    // not taken for a placeholder. A standard rate gets blanks where a custom one gets brackets,
    // which keeps the text the same width.
    return Text(texts::kStatusFormat)
        .arg(Text(in.portOpen ? texts::kPortOpenMark : texts::kPortClosedMark),
             QString::number(in.position), QString::number(in.portCount), in.portText,
             in.customRate ? QStringLiteral("[") : QStringLiteral(" "),
             QString::number(in.baudRate),
             in.customRate ? QStringLiteral("]") : QStringLiteral(" "),
             QString::number(in.dataBits), in.stopBitsLabel, in.parityLabel);
}

QString VanishedPortText(const QString& portName) {
    return Text(texts::kPortVanished).arg(ShowControls(portName));
}

bool IsNoPortChosen(const QString& selectedName) {
    return selectedName.isEmpty() || selectedName == QLatin1String("COM100");
}

QString NoPortChosenText() {
    return Text(texts::kNoPortChosen);
}

// Packs red into the lowest byte, then green, then blue. Hue 120, saturation 100, lightness 25
// gives q = 0.5 and p = 0, so green is 127, red and blue are 0, and the result is 256 * 127 =
// 32512.
COLORREF HslToColour(int hue, int saturation, int lightness) {
    const float h = static_cast<float>(hue) / 360.0f;
    const float s = static_cast<float>(saturation) / 100.0f;
    const float l = static_cast<float>(lightness) / 100.0f;
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    const int r = ToByte(HueToChannel(p, q, h + 1.0f / 3.0f));
    const int g = ToByte(HueToChannel(p, q, h));
    const int b = ToByte(HueToChannel(p, q, h - 1.0f / 3.0f));
    return static_cast<COLORREF>(r + 256 * g + 65536 * b);
}

// For non-negative draws, lightness lies in 10 to 44 and hue in 0 to 359. Lightness is drawn
// before hue; swapping them would give other colours from the same sequence.
StatusColours DrawStatusColours(CRuntimeRandom& random) {
    StatusColours colours{};
    for (auto& colour : colours) {
        const int lightness = random.Next() % 35 + 10;
        const int hue = random.Next() % 360;
        colour = HslToColour(hue, 100, lightness);
    }
    return colours;
}

// Makes the same draws in the same order from Rand(); a change to the ranges belongs in both
// overloads.
StatusColours DrawStatusColours() {
    StatusColours colours{};
    for (auto& colour : colours) {
        const int lightness = Rand() % 35 + 10;
        const int hue = Rand() % 360;
        colour = HslToColour(hue, 100, lightness);
    }
    return colours;
}

void WriteStatusLine(ITextBox& box, const QString& text, const StatusColours& colours) {
    // Emptying the box first makes the offsets below count from the start of this text.
    box.SetSel(0, -1);
    box.ReplaceSel(QString(), false);
    AppendFormatToBox(box, text);

    const int length = box.GetTextLength();
    // The first line ends before the line feed and the second starts after it: "AB\nCD" gives 0 to
    // 2 and 3 to 5. Without a line feed the first range covers everything and the second is empty.
    // Both are limited to the length the box reports.
    const qsizetype lineFeed = text.indexOf(u'\n');
    const int split =
        lineFeed < 0 ? length : static_cast<int>(std::min<qsizetype>(lineFeed, length));
    const TextRange lines[] = {{0, split}, {std::min(split + 1, length), length}};
    for (int j = 0; j < 2; ++j) {
        CharFormat format;
        format.faces = StatusFaces();
        format.heightTwips = kStatusHeightTwips;
        format.textColour = colours[static_cast<std::size_t>(j)];
        box.SetSel(lines[j].start, lines[j].end);
        box.SetCharFormat(format, FormatScope::Selection);
    }
}

QString PortListHeader() {
    return Text(texts::kPortListHeader);
}

QString PortListEntry(int number, const QString& friendlyName) {
    // Filling both places in one call keeps a percent sign in the port's name from being read as a
    // placeholder.
    return Text(texts::kPortListEntry).arg(QString::number(number), ShowControls(friendlyName));
}

QString PortListNone() {
    return Text(texts::kPortListNone);
}

QString PortListFooter() {
    return Text(texts::kPortListFooter);
}

void WritePortList(ITextBox& box, const QStringList& friendlyNames) {
    AppendFormatToBox(box, PortListHeader());
    if (friendlyNames.isEmpty()) {
        AppendFormatToBox(box, PortListNone());
    }
    // Entries are numbered from 1. An empty list skips the loop, leaving the header, the "none"
    // line and the footer.
    for (qsizetype i = 0; i < friendlyNames.size(); ++i) {
        AppendFormatToBox(box, PortListEntry(static_cast<int>(i + 1), friendlyNames[i]));
    }
    AppendToBox(box, PortListFooter(), boxflags::kAppend);
    box.Scroll(ScrollAction::Bottom);
}

QString PortArrivedLine(const QString& portName) {
    return Text(texts::kPortArrived).arg(ShowControls(portName));
}

QString PortRemovedLine(const QString& portName) {
    return Text(texts::kPortRemoved).arg(ShowControls(portName));
}
