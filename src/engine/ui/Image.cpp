/*
 * Draws a sprite, or a plain block without one, into the graphic's rectangle and reports the
 * sprite's size to layout. One ratio, sprite pixels per canvas unit, drives the preferred size,
 * the native size and the border scale of sliced drawing. Drawing tints the colour, optionally
 * shrinks the rectangle to the sprite's aspect, then picks the draw call by type.
 */
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Color Tinted(Color c, Color tint) { return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a); }
} // namespace

// A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 pixels span 32
// canvas units. Without a canvas the reference is 100.
float Image::pixelsPerCanvasUnit() const {
    float reference = 100.0f;
    if (Canvas* c = canvas()) reference = c->rootCanvas()->referencePixelsPerUnit;
    float ppu = sprite ? sprite->pixelsPerUnit() : 100.0f;
    return ppu / reference * pixelsPerUnitMultiplier;
}

float Image::preferredWidth() const {
    float k = pixelsPerCanvasUnit();
    return sprite && k > 0 ? sprite->rect().width / k : 0.0f;
}

float Image::preferredHeight() const {
    float k = pixelsPerCanvasUnit();
    return sprite && k > 0 ? sprite->rect().height / k : 0.0f;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    float k = pixelsPerCanvasUnit();
    if (k <= 0) return;
    Rect r = sprite->rect();
    // Anchors must meet first: with stretched anchors the size delta would be added to the
    // parent's span instead of being the size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({r.width / k, r.height / k});
}

void Image::PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Matrix4x4 world = rt->localToWorldMatrix();
    Color c = Tinted(color, tint);
    DrawSettings s = settings;
    if (!sprite) {
        list.AddQuad(world, r, Rect(0, 0, 1, 1), c, s);
        return;
    }
    s.texture = sprite->texture().get();
    if (preserveAspect && (type == Type::Simple || type == Type::Filled)) {
        Rect sr = sprite->rect();
        if (sr.width > 0 && sr.height > 0 && r.width > 0 && r.height > 0) {
            float spriteAspect = sr.width / sr.height, rectAspect = r.width / r.height;
            Vector2 pivot = rt->pivot();
            if (spriteAspect > rectAspect) {
                float h = r.width / spriteAspect;
                // The spare height is split by the pivot, which therefore keeps its place. A 200
                // by 100 sprite in a 100 by 100 rect becomes 50 high, moved up 25 with a centred
                // pivot.
                r.y += (r.height - h) * pivot.y;
                r.height = h;
            } else {
                float w = r.height * spriteAspect;
                r.x += (r.width - w) * pivot.x;
                r.width = w;
            }
        }
    }
    switch (type) {
    case Type::Sliced:
    case Type::Tiled:
        // The inverse ratio is canvas units per sprite pixel.
        list.AddSlicedSprite(*sprite, world, r, 1.0f / pixelsPerCanvasUnit(), c, s);
        break;
    case Type::Filled:
        list.AddFilledSprite(*sprite, world, r, fillMethod, fillOrigin, m_fillAmount, fillClockwise, c, s);
        break;
    case Type::Simple:
        list.AddQuad(world, r, sprite->uvRect(), c, s);
        break;
    }
}

} // namespace engine
