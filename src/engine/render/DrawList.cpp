/*
 * Turns sprites, meshes and raw triangles into one shared vertex array and one shared index array,
 * with an item recording which slice belongs to each draw. An Add method opens its item with
 * Begin, which notes the current ends of both arrays, then appends geometry and fills in the
 * counts. Positions are moved to world space on the way in, so an item stores no matrix. Indices
 * count from the item's own first vertex, not from the start of the shared array.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace engine {

void DrawList::Clear() {
    m_items.clear();
    m_vertices.clear();
    m_indices.clear();
}

// Items before first are left alone, so a caller notes the item count before the others are added
// and passes it here. With first at the end of the list nothing changes.
void DrawList::PlaceItemsFrom(std::size_t first, const DrawSettings& like, Vector3 at) {
    for (std::size_t i = first; i < m_items.size(); ++i) {
        DrawSettings& s = m_items[i].settings;
        s.onlyCamera = like.onlyCamera;
        s.sortingLayer = like.sortingLayer;
        s.sortingOrder = like.sortingOrder;
        s.clip = like.clip;
        s.clipRect = like.clipRect;
        s.stencil = like.stencil;
        s.stencilRef = like.stencilRef;
        // A shared sort point makes the distances equal, so items with the same render queue fall
        // back to sequence and keep the order they were added in.
        m_items[i].sortPoint = at;
    }
}

// The reference is good only until the next item is added, since growing m_items may move it.
// Finish one item before beginning another.
DrawList::Item& DrawList::Begin(const Matrix4x4& world, const DrawSettings& settings) {
    Item& item = m_items.emplace_back();
    item.settings = settings;
    // The local origin in world space: an item sorts by its pivot, not by the middle of its
    // geometry.
    item.sortPoint = world.MultiplyPoint3x4({0, 0, 0});
    // Both starts must be read before any geometry of this item is pushed, or the slice would miss
    // its beginning.
    item.firstVertex = std::uint32_t(m_vertices.size());
    item.firstIndex = std::uint32_t(m_indices.size());
    item.sequence = std::uint32_t(m_items.size() - 1);
    return item;
}

// Adds to the counts instead of setting them, so a sliced sprite can put up to nine quads into one
// item.
void DrawList::PushQuad(Item& item, const Matrix4x4& world, float x0, float y0, float x1, float y1, float u0,
                        float v0, float u1, float v1, Color32 c) {
    // For an item starting at vertex 100 with 104 in the array, base is 4 and the indices are 4,
    // 5, 6, 4, 6, 7.
    std::uint32_t base = std::uint32_t(m_vertices.size()) - item.firstVertex;
    m_vertices.push_back({world.MultiplyPoint3x4({x0, y0, 0}), {u0, v0}, c});
    m_vertices.push_back({world.MultiplyPoint3x4({x1, y0, 0}), {u1, v0}, c});
    m_vertices.push_back({world.MultiplyPoint3x4({x1, y1, 0}), {u1, v1}, c});
    m_vertices.push_back({world.MultiplyPoint3x4({x0, y1, 0}), {u0, v1}, c});
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m_indices.push_back(base + k);
    item.vertexCount += 4;
    item.indexCount += 6;
}

void DrawList::AddSprite(const Sprite& sprite, const Matrix4x4& world, Color color, bool flipX, bool flipY,
                         const DrawSettings& settings) {
    DrawSettings s = settings;
    // A texture given in the settings wins over the sprite's own, while the uvs still come from
    // the sprite.
    if (!s.texture) s.texture = sprite.texture().get();
    Item& item = Begin(world, s);
    const Rect& r = sprite.rect();
    float ppu = sprite.pixelsPerUnit();
    // The pivot is a fraction of the rect: 100 pixels wide, pivot 0.5 and 100 pixels per unit give
    // x0 = -0.5 and x1 = 0.5.
    float x0 = -sprite.pivot().x * r.width / ppu, x1 = x0 + r.width / ppu;
    float y0 = -sprite.pivot().y * r.height / ppu, y1 = y0 + r.height / ppu;
    // The pivot sits at zero, so negating both ends mirrors around it. Each end keeps its uv,
    // which mirrors the picture too; a single flip also reverses the winding.
    if (flipX) {
        x0 = -x0;
        x1 = -x1;
    }
    if (flipY) {
        y0 = -y0;
        y1 = -y1;
    }
    Rect uv = sprite.uvRect();
    PushQuad(item, world, x0, y0, x1, y1, uv.x, uv.y, uv.xMax(), uv.yMax(), Color32::From(color));
}

void DrawList::AddSlicedSprite(const Sprite& sprite, const Matrix4x4& world, const Rect& localRect,
                               float unitsPerPixel, Color color, const DrawSettings& settings) {
    DrawSettings s = settings;
    if (!s.texture) s.texture = sprite.texture().get();
    Item& item = Begin(world, s);
    Vector4 b = sprite.border(); // left, bottom, right, top in pixels
    Rect uv = sprite.uvRect();
    const Rect& r = sprite.rect();
    // Positions of the four columns and rows, shrunk together when the borders overlap.
    float left = b.x * unitsPerPixel, right = b.z * unitsPerPixel;
    float bottom = b.y * unitsPerPixel, top = b.w * unitsPerPixel;
    // Borders of 30 and 10 units in a width of 20 give k = 0.5 and become 15 and 5, so the inner
    // columns meet instead of crossing. The second test keeps the divisor above zero.
    if (left + right > localRect.width && left + right > 0) {
        float k = localRect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > localRect.height && bottom + top > 0) {
        float k = localRect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    float xs[4] = {localRect.x, localRect.x + left, localRect.xMax() - right, localRect.xMax()};
    float ys[4] = {localRect.y, localRect.y + bottom, localRect.yMax() - top, localRect.yMax()};
    // The texture is cut at the full border even when the positions were shrunk, so a squeezed
    // corner shows its whole picture, only smaller.
    float us[4] = {uv.x, uv.x + uv.width * b.x / r.width, uv.xMax() - uv.width * b.z / r.width, uv.xMax()};
    float vs[4] = {uv.y, uv.y + uv.height * b.y / r.height, uv.yMax() - uv.height * b.w / r.height, uv.yMax()};
    Color32 c = Color32::From(color);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Drops cells without area; a zero border leaves just the middle one. An empty
            // localRect drops all nine and leaves an item with zero counts in the list.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            PushQuad(item, world, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
        }
}

void DrawList::AddFilledSprite(const Sprite& sprite, const Matrix4x4& world, const Rect& localRect, FillMethod method,
                               int origin, float amount, bool clockwise, Color color, const DrawSettings& settings) {
    amount = Mathf::Clamp01(amount);
    // Leaves before Begin, so an empty fill adds no item. The size tests also protect the
    // divisions by width and height below.
    if (amount <= 0.0f || localRect.width <= 0 || localRect.height <= 0) return;
    DrawSettings s = settings;
    if (!s.texture) s.texture = sprite.texture().get();
    Item& item = Begin(world, s);
    Rect uv = sprite.uvRect();
    Color32 c = Color32::From(color);
    const Rect& r = localRect;
    // Ties the uv to the place within the whole localRect, so a partial fill uncovers the picture
    // instead of squeezing it.
    auto vertexAt = [&](Vector2 p) {
        float tu = (p.x - r.x) / r.width, tv = (p.y - r.y) / r.height;
        return Vertex{world.MultiplyPoint3x4({p.x, p.y, 0}), {uv.x + tu * uv.width, uv.y + tv * uv.height}, c};
    };
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        Rect part = r;
        // A rect from 0 to 8 with amount 0.25 and origin 1 gives width 2 at x = 6, and tu then
        // runs from 0.75 to 1.
        if (method == FillMethod::Horizontal) {
            part.width = r.width * amount;
            if (origin == 1) part.x = r.xMax() - part.width;
        } else {
            part.height = r.height * amount;
            if (origin == 1) part.y = r.yMax() - part.height;
        }
        float tu0 = (part.x - r.x) / r.width, tu1 = (part.xMax() - r.x) / r.width;
        float tv0 = (part.y - r.y) / r.height, tv1 = (part.yMax() - r.y) / r.height;
        PushQuad(item, world, part.x, part.y, part.xMax(), part.yMax(), uv.x + tu0 * uv.width, uv.y + tv0 * uv.height,
                 uv.x + tu1 * uv.width, uv.y + tv1 * uv.height, c);
        return;
    }
    // Radial fills: a fan from the pivot point through the rectangle's edge between two angles.
    Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    Vector2 centre;
    float start = 0, range = 360;
    // Keeps the index inside the four-entry tables: 5 acts as 1, and -1 as 3.
    origin &= 3;
    if (method == FillMethod::Radial90) {
        centre = corners[origin];
        range = 90;
        // Counter-clockwise starts on the corner's horizontal edge.
        const float ccwStart[4] = {0, 270, 180, 90};
        // The quarter turn from here covers the inside of the rectangle: 0 to 90 degrees from the
        // bottom-left corner, 270 to 360 from the top-left.
        start = ccwStart[origin];
    } else if (method == FillMethod::Radial180) {
        const Vector2 mids[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        centre = mids[origin];
        range = 180;
        const float ccwStart[4] = {0, 270, 180, 90};
        start = ccwStart[origin];
    } else {
        centre = r.center();
        const float dirs[4] = {270, 0, 90, 180};
        start = dirs[origin];
    }
    float sweep = range * amount;
    float sign = clockwise ? -1.0f : 1.0f;
    // Clockwise runs the same span from its other end (a full turn has no other end).
    if (clockwise && method != FillMethod::Radial360) start += range;
    // Follows a ray from the centre to the nearest side it faces: in a 4 by 2 rect at the origin,
    // 45 degrees from (2, 1) ends at (3, 2). The 1e-6 limits ignore sides parallel to the ray.
    // Without them, rounding in the cosine of 90 degrees could make a ray stop at once on the side
    // the centre lies on.
    auto edgePoint = [&](float degrees) {
        float a = degrees * Mathf::Deg2Rad, dx = std::cos(a), dy = std::sin(a);
        float t = 1e30f;
        if (dx > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / dx);
        if (dx < -1e-6f) t = std::min(t, (r.x - centre.x) / dx);
        if (dy > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / dy);
        if (dy < -1e-6f) t = std::min(t, (r.y - centre.y) / dy);
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    // Each rim point is paired with its angle from the start, measured in the direction of the
    // sweep.
    std::vector<std::pair<float, Vector2>> rim;
    rim.push_back({0.0f, edgePoint(start)});
    for (const Vector2& k : corners) {
        Vector2 d = k - centre;
        // The corner the fan grows from has no direction, so it cannot be a rim point.
        if (d.sqrMagnitude() < 1e-10f) continue;
        float phi = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Adding 720 keeps the value positive, as fmod would otherwise return a negative
        // remainder. Clockwise from 90, a corner at 45 gives 765 and so 45.
        float rel = std::fmod((phi - start) * sign + 720.0f, 360.0f);
        // Corners at either end of the sweep are already supplied by edgePoint; the margins stop
        // them from being added twice.
        if (rel > 1e-4f && rel < sweep - 1e-4f) rim.push_back({rel, k});
    }
    rim.push_back({sweep, edgePoint(start + sign * sweep)});
    // The corners were visited in a fixed order, so they must be sorted by angle for the fan to go
    // round the edge without crossing itself.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::uint32_t base = std::uint32_t(m_vertices.size()) - item.firstVertex;
    m_vertices.push_back(vertexAt(centre));
    for (const auto& [rel, p] : rim) m_vertices.push_back(vertexAt(p));
    // The centre is vertex 0 of the fan and the rim starts at 1. A full Radial90 from the
    // bottom-left has three rim points, hence two triangles and six indices.
    for (std::uint32_t k = 1; k < rim.size(); ++k) {
        m_indices.push_back(base);
        m_indices.push_back(base + k);
        m_indices.push_back(base + k + 1);
    }
    item.vertexCount += std::uint32_t(rim.size() + 1);
    item.indexCount += std::uint32_t((rim.size() - 1) * 3);
}

void DrawList::AddQuad(const Matrix4x4& world, const Rect& localRect, const Rect& uvRect, Color color,
                       const DrawSettings& settings) {
    Item& item = Begin(world, settings);
    PushQuad(item, world, localRect.x, localRect.y, localRect.xMax(), localRect.yMax(), uvRect.x, uvRect.y,
             uvRect.xMax(), uvRect.yMax(), Color32::From(color));
}

void DrawList::AddMesh(const Mesh& mesh, const Matrix4x4& world, const DrawSettings& settings, Color tint) {
    const auto& pos = mesh.vertices();
    const auto& tri = mesh.triangles();
    if (pos.empty() || tri.empty()) return;
    Item& item = Begin(world, settings);
    const auto& uv = mesh.uvs();
    const auto& col = mesh.colors();
    for (std::size_t i = 0; i < pos.size(); ++i) {
        // A colour array shorter than the vertices is allowed: the rest take the plain tint, as if
        // white. Missing uvs are filled in likewise.
        Color c = i < col.size() ? col[i].ToColor() * tint : tint;
        m_vertices.push_back({world.MultiplyPoint3x4(pos[i]), i < uv.size() ? uv[i] : Vector2{}, Color32::From(c)});
    }
    // Copied as they are, so the mesh's triangles must stay within its own vertices.
    for (int t : tri) m_indices.push_back(std::uint32_t(t));
    item.vertexCount = std::uint32_t(pos.size());
    item.indexCount = std::uint32_t(tri.size());
}

void DrawList::AddTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                            std::size_t indexCount, const Matrix4x4& world, const DrawSettings& settings) {
    if (!vertices || vertexCount == 0 || !indices || indexCount == 0) return;
    Item& item = Begin(world, settings);
    const std::size_t v0 = m_vertices.size(), i0 = m_indices.size();
    // The input must not point into this list's own arrays, since resizing may move them.
    m_vertices.resize(v0 + vertexCount);
    Vertex* out = m_vertices.data() + v0;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        out[i] = vertices[i];
        out[i].position = world.MultiplyPoint3x4(vertices[i].position);
    }
    m_indices.resize(i0 + indexCount);
    std::uint32_t* idx = m_indices.data() + i0;
    // An index past the end becomes 0, so it cannot reach into another item's vertices.
    for (std::size_t i = 0; i < indexCount; ++i) idx[i] = indices[i] < vertexCount ? indices[i] : 0u;
    item.vertexCount = std::uint32_t(vertexCount);
    item.indexCount = std::uint32_t(indexCount);
}

void DrawList::AddTriangles(const Vector3* positions, const Vector2* uvs, const Color32* colors, std::size_t vertexCount,
                            const std::uint32_t* indices, std::size_t indexCount, std::uint32_t indexBase,
                            const Matrix4x4& world, const DrawSettings& settings) {
    // Unlike a mesh, this form needs uvs and colours for all vertices; a null array adds no item.
    if (!positions || !uvs || !colors || vertexCount == 0 || !indices || indexCount == 0) return;
    Item& item = Begin(world, settings);
    const std::size_t v0 = m_vertices.size(), i0 = m_indices.size();
    m_vertices.resize(v0 + vertexCount);
    Vertex* out = m_vertices.data() + v0;
    for (std::size_t i = 0; i < vertexCount; ++i) out[i] = {world.MultiplyPoint3x4(positions[i]), uvs[i], colors[i]};
    m_indices.resize(i0 + indexCount);
    std::uint32_t* idx = m_indices.data() + i0;
    for (std::size_t i = 0; i < indexCount; ++i) {
        // Unsigned: an index below the base wraps high and is caught like one past the end.
        const std::uint32_t local = indices[i] - indexBase;
        // With base 100 and 50 vertices, 120 becomes 20, while 99 and 150 both become 0.
        idx[i] = local < vertexCount ? local : 0u;
    }
    item.vertexCount = std::uint32_t(vertexCount);
    item.indexCount = std::uint32_t(indexCount);
}

} // namespace engine
