#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::text {

// One character with the style the rich-text tags around it give.
struct StyledChar {
    char32_t code = 0;
    bool bold = false;
    int size = 0; // pixels
    Color color;
};

// Expands `<b>`, `<size=n>` and `<color=name|#RRGGBB|#RRGGBBAA>` with their closing tags (and drops
// `<i>`). A tag that is malformed or not one of these stays in the text as written; a closing tag
// without its opening one too. Without richText the text is taken literally.
std::vector<StyledChar> ParseRichText(std::string_view utf8, bool richText, int baseSize, Color baseColor, bool baseBold);

// "red", "#ff8000", "#FF800080"; none for anything else.
std::optional<Color> ParseColor(std::string_view value);

} // namespace engine::text
