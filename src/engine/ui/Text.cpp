/*
 * Builds the quads of a label and keeps the last result, so an unchanged label goes straight to
 * AddText. Settings gathers the public fields into one TextSettings, used for measuring and
 * drawing alike. PopulateDraw compares it with the kept Layout on each draw, so callers can write
 * the fields directly without marking anything dirty.
 */
#include "engine/ui/Text.h"

#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The settings hold a shared pointer to the font, which keeps it alive, so an equal address in
// Matches means the same font.
struct Text::Layout {
    std::string text;
    TextSettings settings; // the font as resolved (never null)
    Rect rect;
    unsigned atlasVersion = 0;
    bool built = false;
    TextMesh mesh;

    bool Matches(const std::string& t, const TextSettings& s, const Rect& r) const {
        const TextSettings& o = settings;
        return built && atlasVersion == Font::glyphAtlasVersion() && rect == r && o.font == s.font &&
            o.fontSize == s.fontSize && o.bold == s.bold && o.color == s.color && o.alignment == s.alignment &&
            o.richText == s.richText && o.horizontalOverflow == s.horizontalOverflow &&
            o.verticalOverflow == s.verticalOverflow && o.lineSpacing == s.lineSpacing &&
            o.resizeTextForBestFit == s.resizeTextForBestFit && o.resizeTextMinSize == s.resizeTextMinSize &&
            o.resizeTextMaxSize == s.resizeTextMaxSize && text == t;
    }
};

void Text::SetFont(const std::string& name) {
    if (auto f = Font::Load(name)) font = std::move(f);
}

TextSettings Text::Settings(Color tint) const {
    TextSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.bold = bold;
    // The tint is part of the compared colour, so a fading label is laid out again at each new
    // alpha.
    s.color = Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    s.alignment = alignment;
    s.richText = supportRichText;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.resizeTextForBestFit = resizeTextForBestFit;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    return s;
}

float Text::preferredWidth() const { return TextGenerator::Measure(text, Settings(Color::white())).x; }

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float wrap = (rt && horizontalOverflow == HorizontalWrapMode::Wrap) ? rt->rect().width : 0.0f;
    return TextGenerator::Measure(text, Settings(Color::white()), wrap).y;
}

void Text::SetNativeSize() {
    if (RectTransform* rt = rectTransform()) {
        Vector2 size = TextGenerator::Measure(text, Settings(Color::white()));
        // Joined anchors add no span of their own, so the size delta becomes the whole size.
        rt->SetAnchorMax(rt->anchorMin());
        rt->SetSizeDelta(size);
    }
}

void Text::PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    TextSettings s = Settings(tint);
    // The default is resolved before the comparison, so a null font matches the layout made with
    // it.
    if (!s.font) s.font = Font::Default();
    const Rect rect = rt->rect();
    if (!m_layout) m_layout = std::make_shared<Layout>();
    Layout& L = *m_layout;
    // Laying text out is most of a label's cost; the same label in the same rect draws the same quads.
    if (!L.Matches(text, s, rect)) {
        L.mesh = TextGenerator::Generate(text, s, rect);
        L.text = text;
        L.settings = std::move(s);
        L.rect = rect;
        // Generating may fill the atlas and start it over; what counts is the version the mesh uses.
        L.atlasVersion = L.mesh.indices.empty() ? Font::glyphAtlasVersion() : L.mesh.atlasVersion;
        L.built = true;
    }
    // An empty mesh is kept too, so text with nothing to draw is not generated again each frame.
    if (L.mesh.indices.empty()) return;
    AddText(list, L.mesh, rt->localToWorldMatrix(), settings);
}

} // namespace engine
