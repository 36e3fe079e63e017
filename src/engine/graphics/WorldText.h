#pragma once
#include <memory>
#include <string>

#include "engine/graphics/RendererComponent.h"
#include "engine/json/FieldReflection.h"
#include "engine/text/TextGenerator.h"

namespace engine {

class Font;

// How the lines of a world text line up with each other.
enum class TextAlignment {
    Left = 0,
    Center = 1,
    Right = 2
};

// Text in the world (countdowns over objects, distance markers): a string laid out by the text
// generator at its object's transform and sorted with sprites by its renderer's layer and order.
// One glyph pixel is characterSize / 100 world units, as sprites are 100 pixels per unit; `anchor`
// is the point of the text block that sits on the object's origin. Rich text and "\n" as in UI
// text. Templates write "text", "font" (a font name), "fontSize", "characterSize", "lineSpacing",
// "color", "anchor", "alignment" (numbers of TextAnchor and TextAlignment), "richText", "bold",
// "sortingLayer" and "sortingOrder". Main thread; safe inside updates and callbacks.
class WorldText : public RendererComponent {
public:
    std::string text;
    std::shared_ptr<Font> font; // null: Font::Default()
    int fontSize = 32; // glyph pixels
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Left;
    bool richText = true;
    bool bold = false;

    // Looks the font up by name (see Font::Load); an unknown name keeps the current font.
    void SetFont(const std::string& name);
    // The text block's width and height in the object's local units.
    Vector2 size() const;

    static const FieldTable& Fields();

    Bounds bounds() const override;
    void AddToDrawList(DrawList& list) const override;

protected:
    void Awake() override;

private:
    struct Layout;
    // The laid-out text for the current fields, built again only when one of them (or the glyph
    // atlas) changed since the last call.
    const Layout& Current() const;

    std::string m_templateFont;
    std::string m_templateSortingLayer;
    int m_templateSortingOrder = 0;
    mutable std::shared_ptr<Layout> m_layout;
};

} // namespace engine
