#pragma once

#include "platform/model/Colour.h"
#include "res/Text.h"

#include <optional>
#include <span>

// The named colours of the colour menu. Each is offered twice: as a text colour (caption in
// square brackets) and as a background (caption in round brackets, id 25 lower).
struct NamedColour {
    int textId;
    texts::Text name;
    std::optional<COLORREF> colour; // nullopt: chosen in the colour dialog
};

inline constexpr int kColourBackOffset = 25;

// Table order: the custom colour first, then the 23 named colours.
std::span<const NamedColour> NamedColours();

enum class ColourTarget { Text, Background };

struct ColourCommandInfo {
    ColourTarget target;
    const NamedColour* entry; // the table row
};

// What a colour command id (150..173 background, 175..198 text) names; nullopt for any other
// id, 174, 199 and the restore command 200.
std::optional<ColourCommandInfo> ColourCommandFor(int id);

// The default text and background colours of the three coloured boxes.
struct BoxColours {
    COLORREF text;
    COLORREF back;
};
BoxColours DefaultBoxColours(int controlId);
