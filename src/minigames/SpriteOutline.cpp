/*
 * Scans the sprite's pixel rows for opaque ends, turns them into pixel-corner points in local
 * units and wraps those in a convex hull for the collider. The full rectangle is computed first,
 * so that an early or degenerate exit can return it.
 */
#include "minigames/SpriteOutline.h"

#include <algorithm>

#include "engine/physics2d/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Vector2;

// Positive when o, a, b turn left, negative when they turn right, zero when they lie on one line.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain, counter-clockwise, no collinear corners.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }), p.end());
    // Fewer than three distinct points cannot enclose an area; the caller then falls back to the
    // rectangle.
    if (p.size() < 3) return p;
    std::vector<Vector2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper chain goes back from right to left; t keeps its pops from eating into the finished
    // lower chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The last point pushed is the starting point again, so it is dropped.
    h.resize(k - 1);
    return h;
}

} // namespace

std::vector<Vector2> SpriteOutline(const engine::Sprite& sprite) {
    const engine::Rect r = sprite.rect();
    const Vector2 pivot = sprite.pivotPixels();
    const float ppu = sprite.pixelsPerUnit() > 0 ? sprite.pixelsPerUnit() : 100.0f;
    const auto local = [&](float x, float y) { return Vector2{(x - pivot.x) / ppu, (y - pivot.y) / ppu}; };
    const std::vector<Vector2> whole = {local(0, 0), local(r.width, 0), local(r.width, r.height), local(0, r.height)};

    const auto* texture = dynamic_cast<const engine::Texture2D*>(sprite.texture().get());
    if (texture == nullptr || !texture->isReadable()) return whole;
    // Each row's first and last opaque pixel is enough for the hull.
    std::vector<Vector2> edge;
    // GetPixel32 needs texture coordinates, hence x0 and y0, while the outline points stay
    // relative to the sprite's rectangle.
    const int x0 = int(r.x), y0 = int(r.y), w = int(r.width), h = int(r.height);
    for (int y = 0; y < h; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            if (texture->GetPixel32(x0 + x, y0 + y).a <= 127) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        // Both edges of the row count: opaque pixels 3 to 5 in row 2 give x 3 and 6 at y 2 and 3,
        // so even a single pixel yields a square.
        for (float yy : {float(y), float(y + 1)}) {
            edge.push_back(local(float(first), yy));
            edge.push_back(local(float(last + 1), yy));
        }
    }
    std::vector<Vector2> hull = Hull(std::move(edge));
    return hull.size() >= 3 ? hull : whole;
}

engine::PolygonCollider2D* AddFittedCollider(engine::GameObject* go, const engine::Sprite* sprite) {
    auto* collider = go->AddComponent<engine::PolygonCollider2D>();
    if (sprite != nullptr) collider->SetPoints(SpriteOutline(*sprite));
    return collider;
}
