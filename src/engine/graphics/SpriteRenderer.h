#pragma once
#include <memory>

#include "engine/graphics/RendererComponent.h"

namespace engine {

class FieldTable;

class Sprite;

// Draws a sprite at its object's transform, tinted and optionally mirrored around the pivot.
// Shares the sprite. Main thread; safe inside updates and callbacks.
class SpriteRenderer : public RendererComponent {
public:
    static const FieldTable& Fields(); // what templates name
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;
    void AddToDrawList(DrawList& list) const override;
};

} // namespace engine
