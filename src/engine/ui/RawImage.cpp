/*
 * Sizes and draws a texture as one quad, both from uvRect: a texture 256 pixels wide with a uv
 * width of 0.5 prefers 128 units.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float RawImage::preferredWidth() const { return texture ? float(texture->width()) * uvRect.width : 0.0f; }
float RawImage::preferredHeight() const { return texture ? float(texture->height()) * uvRect.height : 0.0f; }

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture || !rt) return;
    // With the anchors joined the parent adds no span, so the size delta set next is the whole
    // size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({float(texture->width()) * uvRect.width, float(texture->height()) * uvRect.height});
}

void RawImage::PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    DrawSettings s = settings;
    s.texture = texture.get();
    Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    list.AddQuad(rt->localToWorldMatrix(), rt->rect(), uvRect, c, s);
}

} // namespace engine
