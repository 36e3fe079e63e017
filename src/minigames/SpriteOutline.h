#pragma once
// The outline a 2D polygon collider takes over a sprite: the convex hull of the sprite's opaque pixels
// (alpha above one half) in the sprite's local units around its pivot. A sprite whose pixels cannot be
// read, or that has no opaque pixel, gives its whole rectangle.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class PolygonCollider2D;
class Sprite;
} // namespace engine

std::vector<engine::Vector2> SpriteOutline(const engine::Sprite& sprite);
// Adds a polygon collider to the object fitted to the sprite (a unit square without a sprite).
engine::PolygonCollider2D* AddFittedCollider(engine::GameObject* go, const engine::Sprite* sprite);
