#include "engine/ui/RoundCornerRawImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

int RoundCornerRawImage::triangleNumUsed() const { return std::clamp(TriangleNum, 1, 20); }

void RoundCornerRawImage::FillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices,
                                   Color tint) const {
    vertices.clear();
    indices.clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    float radius = std::clamp(Radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    int steps = triangleNumUsed();
    Color32 c = Color32::From(Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a));

    auto add = [&](float x, float y) {
        Vertex v;
        v.position = {x, y, 0};
        v.uv = {uvRect.x + (x - r.x) / r.width * uvRect.width, uvRect.y + (y - r.y) / r.height * uvRect.height};
        v.color = c;
        vertices.push_back(v);
    };
    add(r.center().x, r.center().y);
    // Counter-clockwise from the bottom-left: each corner's arc centre, and the angle its arc starts at.
    struct CornerPlace {
        Corner corner;
        float cx, cy, sx, sy, startDegrees;
    };
    const CornerPlace places[4] = {
        {BottomLeft, r.xMin(), r.yMin(), 1, 1, 180},
        {BottomRight, r.xMax(), r.yMin(), -1, 1, 270},
        {TopRight, r.xMax(), r.yMax(), -1, -1, 0},
        {TopLeft, r.xMin(), r.yMax(), 1, -1, 90},
    };
    for (const auto& p : places) {
        if (!(roundedCorners & p.corner) || radius <= 0) {
            add(p.cx, p.cy);
            continue;
        }
        float ox = p.cx + p.sx * radius, oy = p.cy + p.sy * radius;
        for (int i = 0; i <= steps; ++i) {
            float a = (p.startDegrees + 90.0f * float(i) / float(steps)) * Mathf::Deg2Rad;
            add(ox + radius * std::cos(a), oy + radius * std::sin(a));
        }
    }
    auto ring = std::uint32_t(vertices.size() - 1);
    for (std::uint32_t i = 0; i < ring; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % ring);
    }
    if (inset.x <= r.width && inset.y <= r.height)
        for (auto& v : vertices) {
            v.position.x *= (r.width - inset.x) / r.width;
            v.position.y *= (r.height - inset.y) / r.height;
        }
    ModifyMesh(vertices, r);
}

void RoundCornerRawImage::PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    FillMesh(vertices, indices, tint);
    if (indices.empty()) return;
    DrawSettings s = settings;
    s.texture = texture.get();
    list.AddTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(), rt->localToWorldMatrix(), s);
}

} // namespace engine
