#pragma once
#include <memory>
#include <string>

#include "engine/text/TextGenerator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"

namespace engine {

class FieldTable;

class Font;

// A UI text: size, colour, alignment, word wrap, rich text (<b>, <size=n>, <color=...>), best fit
// and CJK through the font fallbacks. Laid out in its rectangle when the canvas draws; the layout is
// kept until the text, a setting, the colour, the rect or the glyph atlas changes. Main thread.
class Text : public Graphic, public ILayoutElement {
public:
    static const FieldTable& Fields(); // what templates name
    std::string text;
    std::shared_ptr<Font> font; // null: the default UI font
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Loads a font by the name the game uses ("Font/simhei", ...); a missing one keeps the old font.
    void SetFont(const std::string& name);
    // The size the text wants at its settings: the widest line, all lines (wrapping at the rect
    // width when it wraps).
    float preferredWidth() const override;
    float preferredHeight() const override;
    // The layout settings the text draws with (white), for measuring parts of it (caret placement).
    TextSettings generationSettings() const { return Settings(Color::white()); }

    // The text's rect sized to its preferred width and height.
    void SetNativeSize() override;
    void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const override;

private:
    struct Layout;
    TextSettings Settings(Color tint) const;

    mutable std::shared_ptr<Layout> m_layout; // the last layout and what it was made from
};

} // namespace engine
