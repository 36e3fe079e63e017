/*
 * Builds a rounded, textured mesh for a UI rectangle and hands it to the draw list. PopulateDraw
 * calls FillMesh, which runs OnFillMesh and then ModifyMesh on the same vertices. The mesh is made
 * afresh on each call and nothing is kept between calls, so a changed field shows in the next
 * draw.
 */
#include "engine/ui/RoundCornerRawImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

int RoundCornerRawImage::triangleNumUsed() const { return std::clamp(TriangleNum, 1, 20); }

float RoundCornerRawImage::RadiusUsed(Corner corner, float width, float height) const {
    if (!(roundedCorners & corner)) return 0;
    float own = -1;
    switch (corner) {
    case BottomLeft: own = cornerRadii.x; break;
    case TopLeft: own = cornerRadii.y; break;
    case TopRight: own = cornerRadii.z; break;
    case BottomRight: own = cornerRadii.w; break;
    default: break;
    }
    // An own radius of 0 is kept and gives a square corner; only a negative one falls back to
    // Radius.
    const float radius = own < 0 ? Radius : own;
    // Half the shorter side keeps two arcs on one edge from crossing: in a 100 by 40 rect a radius
    // of 30 becomes 20. The inner max keeps the upper limit from falling below 0, which std::clamp
    // does not allow.
    return std::clamp(radius, 0.0f, std::max(0.0f, std::min(width, height) * 0.5f));
}

void RoundCornerRawImage::FillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices,
                                   Color tint) const {
    // Cleared before the early returns, so vectors used again come back empty when there is
    // nothing to draw.
    vertices.clear();
    indices.clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // OnFillMesh divides by both sizes.
    if (r.width <= 0 || r.height <= 0) return;
    const Color32 c = Color32::From(Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a));
    OnFillMesh(vertices, indices, r, c);
    // The positions already carry the inset here, but the rect passed is the full one.
    ModifyMesh(vertices, r);
}

void RoundCornerRawImage::OnFillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const Rect& r,
                                     Color32 c) const {
    auto add = [&](Vector2 p) {
        Vertex v;
        v.position = {p.x, p.y, 0};
        // Worked out before the inset moves the vertex, so an inset squeezes the picture instead
        // of cropping it.
        v.uv = {uvRect.x + (p.x - r.x) / r.width * uvRect.width, uvRect.y + (p.y - r.y) / r.height * uvRect.height};
        v.color = c;
        vertices.push_back(v);
        return std::uint32_t(vertices.size() - 1);
    };
    // A quad a, b, c, d counter-clockwise; one without area adds nothing.
    auto quad = [&](Vector2 a, Vector2 b, Vector2 cc, Vector2 d) {
        const float area = (b.x - a.x) * (cc.y - a.y) - (cc.x - a.x) * (b.y - a.y) + (cc.x - a.x) * (d.y - a.y) -
            (d.x - a.x) * (cc.y - a.y);
        if (std::abs(area) < 1e-6f) return;
        const std::uint32_t i = add(a), j = add(b), k = add(cc), l = add(d);
        indices.insert(indices.end(), {i, j, k, i, k, l});
    };

    const float bl = RadiusUsed(BottomLeft, r.width, r.height), tl = RadiusUsed(TopLeft, r.width, r.height);
    const float tr = RadiusUsed(TopRight, r.width, r.height), br = RadiusUsed(BottomRight, r.width, r.height);
    // The arcs' centres, and where each arc meets its two edges.
    const Vector2 cBL{r.xMin() + bl, r.yMin() + bl}, cBR{r.xMax() - br, r.yMin() + br};
    const Vector2 cTR{r.xMax() - tr, r.yMax() - tr}, cTL{r.xMin() + tl, r.yMax() - tl};
    // With all radii 0 this quad is the whole rect and the four edge quads collapse.
    quad(cBL, cBR, cTR, cTL);
    quad({cBL.x, r.yMin()}, {cBR.x, r.yMin()}, cBR, cBL); // bottom
    quad(cBR, {r.xMax(), cBR.y}, {r.xMax(), cTR.y}, cTR); // right
    quad(cTL, cTR, {cTR.x, r.yMax()}, {cTL.x, r.yMax()}); // top
    quad({r.xMin(), cBL.y}, cBL, cTL, {r.xMin(), cTL.y}); // left

    const int steps = triangleNumUsed();
    const struct {
        Vector2 centre;
        float radius, startDegrees;
    } fans[4] = {{cBL, bl, 180}, {cBR, br, 270}, {cTR, tr, 0}, {cTL, tl, 90}};
    for (const auto& f : fans) {
        if (f.radius <= 0) continue;
        const std::uint32_t centre = add(f.centre);
        // One more rim point than triangles: 10 steps add 11 points and the centre, 12 vertices in
        // all.
        for (int i = 0; i <= steps; ++i) {
            // Each fan turns 90 degrees counter-clockwise from its start; the bottom-left one with
            // 10 steps goes 180, 189 and so on to 270.
            const float a = (f.startDegrees + 90.0f * float(i) / float(steps)) * Mathf::Deg2Rad;
            add({f.centre.x + f.radius * std::cos(a), f.centre.y + f.radius * std::sin(a)});
            if (i > 0) indices.insert(indices.end(), {centre, std::uint32_t(vertices.size() - 2), std::uint32_t(vertices.size() - 1)});
        }
    }

    if (inset.x <= r.width && inset.y <= r.height)
        for (auto& v : vertices) {
            // The pivot is the origin, so scaling alone shrinks towards it: a width of 100 with an
            // inset of 10 multiplies x by 0.9.
            v.position.x *= (r.width - inset.x) / r.width;
            v.position.y *= (r.height - inset.y) / r.height;
        }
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
