/*
 * Holds the fixed colour menu table and the default colours of the boxes. ColourCommandFor turns a
 * menu id into a table row and a target by a linear search, testing each row for its text id and
 * its background id. The result points into the static table, so it stays valid for the whole run.
 */
#include "display/ColourTable.h"

#include "core/ControlIds.h"

#include <iterator>

namespace {

constexpr NamedColour kColours[] = {
    {175, u"自定义", std::nullopt},     {176, u"黑色", Rgb(0, 0, 0)},
    {177, u"白色", Rgb(255, 255, 255)}, {178, u"棕色", Rgb(165, 42, 42)},
    {179, u"橙色", Rgb(255, 165, 0)},   {180, u"粉色", Rgb(255, 192, 203)},
    {181, u"深紫", Rgb(128, 0, 128)},   {182, u"紫色", Rgb(179, 45, 236)},
    {183, u"浅紫", Rgb(214, 142, 244)}, {184, u"深红", Rgb(202, 0, 0)},
    {185, u"纯红", Rgb(255, 0, 0)},     {186, u"浅红", Rgb(255, 127, 127)},
    {187, u"深绿", Rgb(0, 128, 0)},     {188, u"纯绿", Rgb(0, 255, 0)},
    {189, u"浅绿", Rgb(170, 255, 170)}, {190, u"深蓝", Rgb(0, 0, 202)},
    {191, u"纯蓝", Rgb(0, 0, 255)},     {192, u"浅蓝", Rgb(120, 120, 255)},
    {193, u"深灰", Rgb(80, 80, 80)},    {194, u"灰色", Rgb(167, 167, 167)},
    {195, u"浅灰", Rgb(225, 225, 225)}, {196, u"深黄", Rgb(170, 170, 0)},
    {197, u"黄色", Rgb(255, 255, 0)},   {198, u"浅黄", Rgb(255, 255, 155)},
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
        // Background ids are derived, not stored: 177 - 25 = 152 is white as a background. The 24
        // consecutive rows stay below the offset of 25, which keeps the two id ranges apart.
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
    default:
        return {Rgb(0, 0, 255), Rgb(255, 255, 255)};
    }
}
