#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Texture;

enum class SpriteMeshType {
    FullRect = 0,
    Tight = 1
};

// A rectangle of a texture with a pivot, a size in world units (pixels / pixelsPerUnit) and a
// 9-slice border. Shares its texture; shared itself with std::shared_ptr. Main thread.
class Sprite {
public:
    // rect in texture pixels (clamped to the texture), pivot normalised in the rect ((0.5, 0.5) centre),
    // border (left, bottom, right, top) in pixels. Caller owns the answer; null with a log line
    // when the texture is missing or the rect is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, unsigned extrude = 0,
                                          SpriteMeshType meshType = SpriteMeshType::FullRect, Vector4 border = {});

    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    const Rect& rect() const { return m_rect; }
    // The rectangle in the texture (no atlas packing: the same as GetRect).
    const Rect& textureRect() const { return m_rect; }
    Vector2 pivot() const { return m_pivot; }
    Vector2 pivotPixels() const { return {m_pivot.x * m_rect.width, m_pivot.y * m_rect.height}; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    Vector4 border() const { return m_border; }
    unsigned extrude() const { return m_extrude; }
    SpriteMeshType meshType() const { return m_meshType; }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Local box in world units around the pivot.
    Bounds bounds() const;
    // The rect in normalised texture coordinates.
    Rect uvRect() const;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit = 100.0f;
    unsigned m_extrude = 0;
    SpriteMeshType m_meshType = SpriteMeshType::FullRect;
    Vector4 m_border;
    std::string m_name;
};

} // namespace engine
