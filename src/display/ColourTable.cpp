/*
 * Maps colour command ids to a colour and a target, and supplies the edit boxes' default colours.
 * One static table serves both halves of the menu: ColourCommandFor compares an id with each row's
 * text id and with that id less the background offset. The span and row pointers handed out refer
 * to this table, so they stay valid and callers own nothing.
 */
#include "display/ColourTable.h"

#include "core/ControlIds.h"
#include "res/Texts.h"

#include <iterator>

namespace {

// Background ids end at 173 and text ids start at 175, so the ranges do not meet. A row with id
// 200 would claim 175 as its background, already the custom text colour.
constexpr NamedColour kColours[] = {
    {175, texts::kColourCustom, std::nullopt},
    {176, texts::kColourBlack, Rgb(0, 0, 0)},
    {177, texts::kColourWhite, Rgb(255, 255, 255)},
    {178, texts::kColourBrown, Rgb(165, 42, 42)},
    {179, texts::kColourOrange, Rgb(255, 165, 0)},
    {180, texts::kColourPink, Rgb(255, 192, 203)},
    {181, texts::kColourDarkPurple, Rgb(128, 0, 128)},
    {182, texts::kColourPurple, Rgb(179, 45, 236)},
    {183, texts::kColourLightPurple, Rgb(214, 142, 244)},
    {184, texts::kColourDarkRed, Rgb(202, 0, 0)},
    {185, texts::kColourRed, Rgb(255, 0, 0)},
    {186, texts::kColourLightRed, Rgb(255, 127, 127)},
    {187, texts::kColourDarkGreen, Rgb(0, 128, 0)},
    {188, texts::kColourGreen, Rgb(0, 255, 0)},
    {189, texts::kColourLightGreen, Rgb(170, 255, 170)},
    {190, texts::kColourDarkBlue, Rgb(0, 0, 202)},
    {191, texts::kColourBlue, Rgb(0, 0, 255)},
    {192, texts::kColourLightBlue, Rgb(120, 120, 255)},
    {193, texts::kColourDarkGrey, Rgb(80, 80, 80)},
    {194, texts::kColourGrey, Rgb(167, 167, 167)},
    {195, texts::kColourLightGrey, Rgb(225, 225, 225)},
    {196, texts::kColourDarkYellow, Rgb(170, 170, 0)},
    {197, texts::kColourYellow, Rgb(255, 255, 0)},
    {198, texts::kColourLightYellow, Rgb(255, 255, 155)},
};

} // namespace

std::span<const NamedColour> NamedColours() {
    return kColours;
}

std::optional<ColourCommandInfo> ColourCommandFor(int id) {
    for (const NamedColour& entry : kColours) {
        if (id == entry.textId) {
            return ColourCommandInfo{ColourTarget::Text, &entry};
        }
        // Id 160 matches the row with textId 185 here, since 185 - 25 = 160: red as a background.
        if (id == entry.textId - kColourBackOffset) {
            return ColourCommandInfo{ColourTarget::Background, &entry};
        }
    }
    return std::nullopt;
}

BoxColours DefaultBoxColours(int controlId) {
    switch (controlId) {
    case ids::IDC_HEX_INPUT:
        return {Rgb(255, 143, 70), Rgb(255, 255, 255)};
    case ids::IDC_TEXT_INPUT:
        return {Rgb(0, 128, 0), Rgb(255, 255, 255)};
    // Any other id gets blue on white; there is no failure result.
    default:
        return {Rgb(0, 0, 255), Rgb(255, 255, 255)};
    }
}
