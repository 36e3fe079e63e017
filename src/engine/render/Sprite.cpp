/*
 * Cuts a sprite out of a texture and derives its world-space box and texture coordinates from the
 * stored rectangle. Create settles the input once, so for its sprites the later divisions meet a
 * non-null texture and a positive pixels-per-unit. The rectangle is fixed in pixels at creation,
 * while uvRect divides by the texture's size at the time of the call.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, unsigned extrude, SpriteMeshType meshType, Vector4 border) {
    if (!texture) {
        LogError("Sprite.Create: no texture");
        return nullptr;
    }
    // Clamps edges, not the width: x = -10 with width 30 keeps 0 to 20, not 0 to 30.
    float x0 = std::clamp(rect.x, 0.0f, float(texture->width()));
    float y0 = std::clamp(rect.y, 0.0f, float(texture->height()));
    float x1 = std::clamp(rect.xMax(), 0.0f, float(texture->width()));
    float y1 = std::clamp(rect.yMax(), 0.0f, float(texture->height()));
    if (x1 <= x0 || y1 <= y0) {
        LogError("Sprite.Create: the rectangle lies outside texture '" + texture->name() + "'");
        return nullptr;
    }
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->m_texture = std::move(texture);
    s->m_rect = Rect(x0, y0, x1 - x0, y1 - y0);
    s->m_pivot = pivot;
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->m_extrude = extrude;
    s->m_meshType = meshType;
    s->m_border = border;
    return s;
}

Bounds Sprite::bounds() const {
    float w = m_rect.width / m_pixelsPerUnit, h = m_rect.height / m_pixelsPerUnit;
    // The pivot is the local origin. A 100 x 200 pixel rect at 100 pixels per unit with pivot
    // (0.5, 0) is 1 x 2 units, centred at (0, 1).
    Vector3 center{(0.5f - m_pivot.x) * w, (0.5f - m_pivot.y) * h, 0};
    return Bounds(center, {w, h, 0});
}

Rect Sprite::uvRect() const {
    float tw = float(m_texture->width()), th = float(m_texture->height());
    return Rect(m_rect.x / tw, m_rect.y / th, m_rect.width / tw, m_rect.height / th);
}

} // namespace engine
