/*
 * Lays a string out as a glyph mesh and reuses that mesh until something it was built from
 * changes. size(), bounds() and AddToDrawList() all go through Current(), which compares the
 * fields with those stored in the layout and rebuilds on a difference. The layout is kept in glyph
 * pixels around the object's origin, and the three callers scale it to local units themselves.
 * Awake turns the names a template wrote into a font and a sorting layer.
 */
#include "engine/graphics/WorldText.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/text/Font.h"

namespace engine {

struct WorldText::Layout {
    // What the mesh was built from.
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    float lineSpacing = 0;
    Color color;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Left;
    bool richText = false, bold = false;
    unsigned atlasVersion = 0;
    bool built = false;

    TextMesh mesh;
    Rect box; // glyph pixels, around the origin by the anchor
};

const FieldTable& WorldText::Fields() {
    using W = WorldText;
    static const FieldTable t = FieldTable::Of<W>()
                                    .Add("text", &W::text)
                                    .Add("font", &W::m_templateFont)
                                    .Add("fontSize", &W::fontSize)
                                    .Add("characterSize", &W::characterSize)
                                    .Add("lineSpacing", &W::lineSpacing)
                                    .Add("color", &W::color)
                                    .Add("anchor", &W::anchor)
                                    .Add("alignment", &W::alignment)
                                    .Add("richText", &W::richText)
                                    .Add("bold", &W::bold)
                                    .Add("sortingLayer", &W::m_templateSortingLayer)
                                    .Add("sortingOrder", &W::m_templateSortingOrder);
    return t;
}

void WorldText::Awake() {
    // An empty name or a zero order means the template said nothing, and what was set before
    // stays.
    if (!m_templateFont.empty()) SetFont(m_templateFont);
    if (!m_templateSortingLayer.empty()) SetSortingLayerName(m_templateSortingLayer);
    if (m_templateSortingOrder != 0) SetSortingOrder(m_templateSortingOrder);
}

void WorldText::SetFont(const std::string& name) {
    if (auto f = Font::Load(name)) font = std::move(f);
}

const WorldText::Layout& WorldText::Current() const {
    if (!m_layout) m_layout = std::make_shared<Layout>();
    Layout& L = *m_layout;
    const std::shared_ptr<Font>& f = font ? font : Font::Default();
    // Templates write these enums as plain numbers, so a value out of range is pulled to the
    // nearest valid one before it is used in the arithmetic below.
    int anchorCode = std::clamp(int(anchor), 0, 8);
    int alignCode = std::clamp(int(alignment), 0, 2);
    // characterSize is not compared because it only scales the finished mesh. The atlas version
    // is, since a mesh built against an older atlas would point at the wrong glyphs.
    if (L.built && L.text == text && L.font == f.get() && L.fontSize == fontSize && L.lineSpacing == lineSpacing &&
        L.color == color && L.anchor == anchor && L.alignment == alignment && L.richText == richText &&
        L.bold == bold && L.atlasVersion == Font::glyphAtlasVersion())
        return L;

    TextSettings s;
    s.font = f;
    s.fontSize = std::max(1, fontSize);
    s.bold = bold;
    s.color = color;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Lines line up inside a box exactly as big as the text; the box hangs off the origin.
    s.alignment = TextAnchor(alignCode); // UpperLeft, UpperCenter, UpperRight
    Vector2 extent = text.empty() ? Vector2{} : TextGenerator::Measure(text, s);
    // The nine anchors run row by row from the upper left. For a 200 by 40 block and code 5,
    // column 2 and row 1 give x = -200 and y = -20, which puts the origin at the middle of the
    // right edge.
    int column = anchorCode % 3, row = anchorCode / 3;
    float x = -extent.x * 0.5f * float(column);
    float y = row == 0 ? -extent.y : row == 1 ? -extent.y * 0.5f
                                              : 0.0f;
    L.box = Rect(x, y, extent.x, extent.y);
    L.mesh = text.empty() ? TextMesh{} : TextGenerator::Generate(text, s, L.box);

    L.text = text;
    L.font = f.get();
    L.fontSize = fontSize;
    L.lineSpacing = lineSpacing;
    L.color = color;
    L.anchor = anchor;
    L.alignment = alignment;
    L.richText = richText;
    L.bold = bold;
    // Generating may fill the atlas and start it over; what counts is the version the mesh uses.
    L.atlasVersion = L.mesh.indices.empty() ? Font::glyphAtlasVersion() : L.mesh.atlasVersion;
    L.built = true;
    return L;
}

Vector2 WorldText::size() const {
    const Rect& box = Current().box;
    // At characterSize 2 a block 150 pixels wide is 3 units wide.
    float unit = characterSize * 0.01f;
    return {box.width * unit, box.height * unit};
}

Bounds WorldText::bounds() const {
    const Layout& L = Current();
    // A text without visible glyphs has no box worth reporting, so the bounds fall back to the
    // object's position.
    if (L.mesh.indices.empty()) return RendererComponent::bounds();
    float unit = characterSize * 0.01f;
    Bounds local(Vector3(L.box.center().x * unit, L.box.center().y * unit, 0),
                 Vector3(L.box.width * unit, L.box.height * unit, 0));
    return WorldBounds(local, transform()->localToWorldMatrix());
}

void WorldText::AddToDrawList(DrawList& list) const {
    const Layout& L = Current();
    if (L.mesh.indices.empty()) return;
    float unit = characterSize * 0.01f;
    // The scale stands on the right, so glyph pixels become local units before the object's own
    // transform applies.
    Matrix4x4 world = transform()->localToWorldMatrix() * Matrix4x4::Scale({unit, unit, 1});
    AddText(list, L.mesh, world, settings());
}

} // namespace engine
