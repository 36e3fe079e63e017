/*
 * Keeps a collider component and its shapes in the physics world in step. Rebuild is the one place
 * shapes are made: it drops the old ones, asks the subclass for shapes in local units, bakes
 * scale, offset and body-relative pose into them, and records the transform it used.
 * SyncBeforeStep compares that record with the current transform and picks the cheapest update
 * that will do. Setters and the enable hook also end in Rebuild, while disabling only removes.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics2d/PhysicsModule2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Positive angles turn from +x towards +y: (1, 0) by 90 gives (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Twice the signed area of triangle abc, positive when c lies left of the line from a to b. For
// (0,0), (1,0), (0,1) it is 1.
float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Accepts either winding, as long as the corners that bend all bend the same way.
bool IsConvex(const std::vector<Vector2>& p) {
    if (p.size() < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        float c = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        // A nearly straight corner has no vote. If every corner is straight, sign stays 0 and the
        // outline is refused below.
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// Places a shape made in the collider's units: scale first, then the collider's offset, then (for a
// collider riding a body from another object) the collider's pose on that body.
ColliderDef2D Place(ColliderDef2D d, Vector2 scale, Vector2 offset, Vector2 relPos, float relAngle) {
    // A circle has one radius, so the larger axis wins: scale (2, 3) turns radius 0.5 into 1.5.
    float uniform = std::max(std::fabs(scale.x), std::fabs(scale.y));
    // With scale (2, 1), offset (1, 0) and angle 90, the point (0.5, 0) becomes (1, 0) + (2, 0) =
    // (3, 0), then (0, 3), and relPos is added last.
    auto xf = [&](Vector2 v) { return relPos + Rotate(Vector2{v.x * scale.x, v.y * scale.y} + Vector2{offset.x * scale.x, offset.y * scale.y}, relAngle); };
    switch (d.shape) {
    case ColliderShape2D::Box:
        d.offset = xf(d.offset);
        // A mirrored (negative) scale must not give a negative size.
        d.size = {std::fabs(d.size.x * scale.x), std::fabs(d.size.y * scale.y)};
        d.angle += relAngle;
        break;
    case ColliderShape2D::Circle:
        d.offset = xf(d.offset);
        d.radius *= uniform;
        break;
    case ColliderShape2D::Polygon:
    case ColliderShape2D::Edge:
        for (auto& p : d.points) p = xf(p + d.offset);
        // The points already contain the offset, so it is zeroed to keep it from counting twice.
        d.offset = {};
        break;
    }
    return d;
}

} // namespace

// A simple outline of n corners gives n - 2 triangles, three indices each, so a square gives six
// indices. Fewer than three corners give an empty list.
std::vector<int> TriangulateOutline(const std::vector<Vector2>& outline) {
    std::vector<int> result, idx;
    int n = int(outline.size());
    if (n < 3) return result;
    float area = 0;
    // Shoelace sum, twice the signed area. Only its sign is used, to choose the walking order.
    for (int i = 0; i < n; ++i) area += outline[i].x * outline[(i + 1) % n].y - outline[(i + 1) % n].x * outline[i].y;
    for (int i = 0; i < n; ++i) idx.push_back(area > 0 ? i : n - 1 - i); // counter-clockwise order
    int guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            if (Cross(outline[a], outline[b], outline[c]) <= 1e-9f) continue; // reflex or flat corner
            bool inside = false;
            for (int k : idx) {
                if (k == a || k == b || k == c) continue;
                // A corner on the triangle's border also counts as inside and blocks the cut.
                if (Cross(outline[a], outline[b], outline[k]) >= 0 && Cross(outline[b], outline[c], outline[k]) >= 0 &&
                    Cross(outline[c], outline[a], outline[k]) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            // Cutting the ear at b makes a and c neighbours. The scan then restarts, because
            // erasing shifted the positions in idx.
            result.insert(result.end(), {a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // not a simple polygon: keep what was cut
    }
    if (idx.size() == 3) result.insert(result.end(), {idx[0], idx[1], idx[2]});
    return result;
}

Collider2D::~Collider2D() {
    // A template sets fields before the creation hooks, and a field builds the shapes; a collider then
    // switched off or destroyed before its hooks ran has shapes that no OnDisable takes out. They are
    // this collider's, so they leave the world with it (the object's scene closing, or the game quitting).
    if (!m_shapes.empty()) Remove();
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return m_shapes.empty() ? nullptr : m_body.Get(); }

void Collider2D::Remove() {
    auto* module = PhysicsModule2D::Current();
    if (module)
        for (auto h : m_shapes) module->world().DestroyCollider(h); // queues exits for what they touched
    m_shapes.clear();
    m_body = {};
}

void Collider2D::Rebuild() {
    auto* module = PhysicsModule2D::Current();
    if (!module) return;
    Remove();
    if (!isActiveAndEnabled()) return;
    Rigidbody2D* body = gameObject()->GetComponentInParent<Rigidbody2D>(false);
    // A body that refuses colliders counts as no body, so the shapes become static.
    if (body && !body->acceptsColliders()) body = nullptr;
    m_body = body;
    Vector3 scale3 = transform()->lossyScale();
    Vector3 pos = transform()->position();
    float angle = transform()->eulerAngles().z;
    Vector2 relPos;
    float relAngle = 0;
    if (body && body->transform() != transform()) {
        Vector3 bp = body->transform()->position();
        float ba = body->transform()->eulerAngles().z;
        // Undoes the body's turn to get its local frame. For a body at (1, 0) turned by 90 and a
        // collider at (1, 2), the difference (0, 2) becomes (2, 0).
        relPos = Rotate(Vector2{pos.x - bp.x, pos.y - bp.y}, -ba);
        relAngle = angle - ba;
    }
    for (ColliderDef2D d : MakeShapes()) {
        d = Place(d, {scale3.x, scale3.y}, m_offset, relPos, relAngle);
        d.isTrigger = m_isTrigger;
        d.friction = m_material.friction;
        d.bounciness = m_material.bounciness;
        d.layer = gameObject()->layer();
        d.z = pos.z;
        // Physics2D turns this key back into the component when a query hits the shape.
        d.userKey = id().Pack();
        auto h = module->world().CreateCollider(body ? body->worldHandle() : Body2DHandle{}, d);
        if (h.isNone()) continue;
        // Without a body the shape was built around its own origin, so the world pose is set
        // separately. On a body the pose is already baked in.
        if (!body) module->world().SetColliderPose(h, {pos.x, pos.y}, angle);
        m_shapes.push_back(h);
    }
    m_lastPosition = pos;
    m_lastAngle = angle;
    m_lastScale = scale3;
    // This is the position relative to the body, not m_offset, and stays zero when there is no
    // other object's body.
    m_lastOffset = relPos;
    m_lastLayer = gameObject()->layer();
    module->Track(this);
}

void Collider2D::OnEnable() { Rebuild(); }
void Collider2D::OnDisable() { Remove(); }

void Collider2D::SetIsTrigger(bool trigger) {
    // Rebuilding destroys the shapes and queues exits, so an unchanged flag must not cause it.
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}
void Collider2D::SetOffset(Vector2 offset) {
    m_offset = offset;
    ShapeChanged();
}
void Collider2D::SetSharedMaterial(PhysicsMaterial2D material) {
    m_material = material;
    ShapeChanged();
}

Rect Collider2D::bounds() const {
    auto* module = PhysicsModule2D::Current();
    if (!module || m_shapes.empty()) return {};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto h : m_shapes) {
        Rect r = module->world().GetBounds(h);
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.xMax());
        y1 = std::max(y1, r.yMax());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    auto* module = PhysicsModule2D::Current();
    if (!module) return false;
    for (auto h : m_shapes)
        if (module->world().OverlapPoint(h, point)) return true;
    return false;
}

// Checks run from the costliest change to the cheapest. Body loss, scale and layer need new
// shapes, depth is patched in place, and a bodyless collider that moved only gets a new pose.
void Collider2D::SyncBeforeStep() {
    auto* module = PhysicsModule2D::Current();
    if (!module || m_shapes.empty()) return;
    Rigidbody2D* body = m_body.Get();
    // The handle was set but no longer resolves, so the body is gone. Rebuild looks for another or
    // makes the collider static.
    if (!m_body.isNone() && !body) {
        Rebuild();
        return;
    }
    Vector3 pos = transform()->position();
    Vector3 scale = transform()->lossyScale();
    if (!(scale == m_lastScale) || gameObject()->layer() != m_lastLayer) {
        Rebuild();
        return;
    }
    // The depth only orders and filters queries: the shapes and their contacts stay as they are.
    if (pos.z != m_lastPosition.z) {
        // Recording z here keeps a change of depth alone from also triggering the pose update
        // below.
        m_lastPosition.z = pos.z;
        for (auto h : m_shapes) module->world().SetDepth(h, pos.z);
    }
    if (body) {
        if (body->transform() == transform()) return;
        Vector3 bp = body->transform()->position();
        // Compared in the body's frame, since a child's world position changes whenever its body
        // moves.
        Vector2 rel = Rotate(Vector2{pos.x - bp.x, pos.y - bp.y}, -body->transform()->eulerAngles().z);
        if (!(rel == m_lastOffset)) Rebuild();
        return;
    }
    const float angle = transform()->eulerAngles().z;
    // DeltaAngle compares around the circle, so 359 and -1 count as the same angle.
    if (!(pos == m_lastPosition) || Mathf::DeltaAngle(angle, m_lastAngle) != 0.0f) {
        m_lastPosition = pos;
        m_lastAngle = angle;
        for (auto h : m_shapes) module->world().SetColliderPose(h, {pos.x, pos.y}, angle);
    }
}

std::vector<ColliderDef2D> BoxCollider2D::MakeShapes() const {
    ColliderDef2D d;
    d.shape = ColliderShape2D::Box;
    d.size = m_size;
    return {d};
}

std::vector<ColliderDef2D> CircleCollider2D::MakeShapes() const {
    ColliderDef2D d;
    d.shape = ColliderShape2D::Circle;
    d.radius = m_radius;
    return {d};
}

std::vector<ColliderDef2D> PolygonCollider2D::MakeShapes() const {
    std::vector<ColliderDef2D> out;
    if (m_points.size() < 3) return out;
    // A small convex outline stays one shape. Others become triangles, so even a convex one with
    // nine corners gives seven pieces.
    if (m_points.size() <= 8 && IsConvex(m_points)) {
        ColliderDef2D d;
        d.shape = ColliderShape2D::Polygon;
        d.points = m_points;
        out.push_back(d);
        return out;
    }
    auto tris = TriangulateOutline(m_points);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        ColliderDef2D d;
        d.shape = ColliderShape2D::Polygon;
        d.points = {m_points[tris[i]], m_points[tris[i + 1]], m_points[tris[i + 2]]};
        out.push_back(d);
    }
    return out;
}

std::vector<ColliderDef2D> EdgeCollider2D::MakeShapes() const {
    if (m_points.size() < 2) return {};
    ColliderDef2D d;
    d.shape = ColliderShape2D::Edge;
    d.points = m_points;
    return {d};
}

} // namespace engine
