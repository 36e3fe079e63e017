#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/text/TextGenerator.h"

namespace engine {

class Texture2D;

// Inner spacing of a debug GUI element, in pixels.
struct DebugGuiPadding {
    int left = 0, right = 0, top = 0, bottom = 0;
    static DebugGuiPadding All(int pixels) { return {pixels, pixels, pixels, pixels}; }
};

// How a debug GUI element looks: a background texture stretched over it (the consoles use a 1 x 1
// colour), padding, text alignment, word wrap, rich text and text colour. Plain value; copy freely.
struct DebugGuiStyle {
    std::shared_ptr<Texture2D> background; // null: no background
    DebugGuiPadding padding;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = false;
    Color textColor = Color::white();
    int fontSize = 14;

    // A 1 x 1 texture of one colour for a background. The caller shares the answer. Main thread.
    static std::shared_ptr<Texture2D> MakeBackground(Color color);
};

} // namespace engine
