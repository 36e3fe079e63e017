#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

// A FreeType face found by the name the game asks for ("Font/SourceHanSansSC-Bold", "Font/simhei",
// "Font/Berlin X-Bold", ...) or by a file path. Characters the face lacks come from the fallbacks
// (the CJK font, then DejaVu Sans), so CJK text shows in every font. Shared by std::shared_ptr;
// main thread only.
class Font {
public:
    // The font for a name or a .ttf/.ttc/.otf path; cached, so the same name answers the same font.
    // Null (logged once) when the file cannot be opened.
    static std::shared_ptr<Font> Load(const std::string& name);
    // The default UI font (DejaVu Sans).
    static std::shared_ptr<Font> Default();
    // Maps a game font name to a file (and face within a collection). Later loads of the name use it.
    static void RegisterName(const std::string& name, const std::string& filePath, int faceIndex = 0);

    ~Font();
    const std::string& name() const;
    // Whether this face itself (no fallback) has the character.
    bool HasGlyph(char32_t code) const;

    // Metrics at a pixel size, in pixels.
    struct LineMetrics {
        float ascender = 0;
        float descender = 0; // negative below the baseline
        float lineHeight = 0;
    };
    LineMetrics Metrics(int pixelSize) const;

    // One rasterised glyph in the shared atlas.
    struct Glyph {
        float advance = 0;
        int left = 0, top = 0; // bitmap offset from the pen, y up from the baseline
        int width = 0, height = 0;
        Rect uv; // in the atlas texture
    };
    // The glyph for a character at a size (from a fallback when this face lacks it). The reference
    // stays valid until the atlas is rebuilt (GlyphAtlasVersion changes).
    const Glyph& GetGlyph(char32_t code, int pixelSize, bool bold) const;
    // Horizontal kerning between two characters at a size, in pixels (0 when the face has none).
    float Kerning(char32_t left, char32_t right, int pixelSize) const;

    // The atlas every font draws from (Alpha8, sampled as white with coverage as alpha), applied.
    static const std::shared_ptr<Texture2D>& atlasTexture();
    // Changes when the atlas was full and started over: text built before must be built again.
    static unsigned glyphAtlasVersion();

    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m;
};

} // namespace engine
