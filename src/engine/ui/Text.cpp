#include "engine/ui/Text.h"

#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::SetFont(const std::string& name) {
    if (auto f = Font::Load(name)) font = std::move(f);
}

TextSettings Text::Settings(Color tint) const {
    TextSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.bold = bold;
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
        rt->SetAnchorMax(rt->anchorMin());
        rt->SetSizeDelta(size);
    }
}

void Text::PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    TextMesh mesh = TextGenerator::Generate(text, Settings(tint), rt->rect());
    if (mesh.indices.empty()) return;
    AddText(list, mesh, rt->localToWorldMatrix(), settings);
}

} // namespace engine
