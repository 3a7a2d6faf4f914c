#pragma once
// Colour strings of the rich-text markup: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (hex digits,
// either case) or one of the known colour names ("red", "grey", "lightblue", ...; ASCII case
// ignored).
#include <string_view>

#include "Runtime/Math/ColorRGBA32.h"

// Sets out to opaque white, then to the parsed colour. False (out stays white) for unknown names
// and malformed hex text.
bool ParseHtmlColor(std::string_view text, ColorRGBA32& out);
