#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Vertex.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode {
    Wrap,
    Overflow
};
enum class VerticalWrapMode {
    Truncate,
    Overflow
};

struct TextSettings {
    std::shared_ptr<Font> font; // null: Font::Default()
    int fontSize = 14; // pixels
    bool bold = false;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    // Best fit: the largest size in [min, max] whose text fits the rectangle (rich size tags stay).
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
};

// Laid-out text: quads in the rectangle's space (pixels, y up) that sample Font::AtlasTexture().
struct TextMesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    unsigned atlasVersion = 0; // build again when Font::glyphAtlasVersion() differs
    int fontSize = 0; // the size used (best fit may lower it)
    int lineCount = 0;
    Vector2 extent; // width of the widest line, height of the lines shown
};

// Text layout: size, colour, alignment, word wrap (at spaces, and between CJK characters), "\n",
// rich text and best fit. Main thread (it fills the shared glyph atlas).
class TextGenerator {
public:
    static TextMesh Generate(const std::string& text, const TextSettings& settings, const Rect& rect);
    // The size the text wants: widest line and total height; maxWidth > 0 wraps at that width.
    static Vector2 Measure(const std::string& text, const TextSettings& settings, float maxWidth = 0);
};

// Adds laid-out text to a draw list with the glyph atlas as its texture ("UI/Default" unless the
// settings name a material). The mesh may go once the list is filled.
void AddText(DrawList& list, const TextMesh& mesh, const Matrix4x4& world, const DrawSettings& settings);

} // namespace engine
