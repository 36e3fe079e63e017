/*
 * Adds its sprite to the draw list under the object's local-to-world matrix; without a sprite it
 * adds nothing and its bounds shrink to the object's position.
 */
#include "engine/graphics/SpriteRenderer.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return RendererComponent::bounds();
    return WorldBounds(sprite->bounds(), transform()->localToWorldMatrix());
}

void SpriteRenderer::AddToDrawList(DrawList& list) const {
    if (!sprite) return;
    list.AddSprite(*sprite, transform()->localToWorldMatrix(), color, flipX, flipY, settings());
}

} // namespace engine
