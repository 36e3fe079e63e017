/*
 * Searches and attaches scene objects, builds layer masks, solves plane geometry, and offers quick
 * approximations and hue conversions. The functions keep no state between calls except a sine
 * table, built on first use and only read afterwards. Cross carries much of the geometry: its sign
 * gives the direction of a turn, its size shows how far three points are from a straight line, and
 * a ratio of two crosses locates an intersection. Degenerate input such as zero-length vectors or
 * segments is mostly caught before a division.
 */
#include "foundation/RunaHelper.h"

#include <array>
#include <bit>
#include <cmath>
#include <list>

#include "engine/scene/LayerMask.h"

namespace {

const std::array<float, 360>& SinTable() {
    static const std::array<float, 360> table = [] {
        std::array<float, 360> t{};
        // One entry per whole degree; rounding to five decimals removes residue, so 180 degrees
        // gives exactly 0.
        for (int i = 0; i < 360; ++i) t[i] = static_cast<float>(std::round(std::sin(i * M_PI / 180.0) * 100000.0) / 100000.0);
        return t;
    }();
    return table;
}

float Cross(engine::Vector2 a, engine::Vector2 b) { return a.x * b.y - a.y * b.x; }

} // namespace

engine::GameObject* RunaHelper::FindGameObjectByName(const engine::GameObject* parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    const engine::Transform* t = parent->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->name() == name) return t->GetChild(i)->gameObject();
    return nullptr;
}

engine::GameObject* RunaHelper::FindGameObjectByNameInAllChildren(const engine::GameObject* parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    // Direct children are tested before going deeper, but the descent finishes one child's branch
    // before the next, so a deep match under the first child beats a shallower one under the
    // second. The parent itself is not tested.
    if (engine::GameObject* direct = FindGameObjectByName(parent, name)) return direct;
    const engine::Transform* t = parent->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* deep = FindGameObjectByNameInAllChildren(t->GetChild(i)->gameObject(), name)) return deep;
    return nullptr;
}

engine::GameObject* RunaHelper::AddChild(engine::GameObject* parent, engine::GameObject* child, bool layerFollowParent) {
    if (parent == nullptr || child == nullptr) return child;
    if (layerFollowParent) child->SetLayer(parent->layer());
    // The local values are relative to the parent, so it is set first; the child then ends at the
    // parent's origin, unrotated and at unit scale.
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalScale({1, 1, 1});
    child->transform()->SetLocalRotation(engine::Quaternion::identity());
    child->transform()->SetLocalPosition({0, 0, 0});
    return child;
}

int RunaHelper::CalcLayer(const std::vector<std::string>& layers) {
    unsigned mask = 0;
    for (const auto& name : layers) {
        const int index = engine::LayerMask::NameToLayer(name);
        // Names with a negative index are skipped. Indices 0 and 5 give 1 | 32 = 33.
        if (index >= 0) mask |= 1u << (index % 32);
    }
    return static_cast<int>(mask);
}

float RunaHelper::CalcIncludedAngle(engine::Vector2 from, engine::Vector2 to) {
    const float lengths = std::sqrt((from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y));
    if (lengths <= 0) return 0;
    // Rounding can push the quotient slightly past 1, where acos would give NaN.
    const float cosine = std::clamp((from.x * to.x + from.y * to.y) / lengths, -1.0f, 1.0f);
    const float angle = static_cast<float>(std::acos(cosine) * 180.0 / M_PI);
    // Counterclockwise is positive: (1,0) to (0,1) gives 90, the reverse -90. Exactly opposite
    // vectors have a zero cross and give -180.
    return Cross(from, to) > 0 ? angle : -angle;
}

float RunaHelper::CalcIncludedAngle(engine::Vector3 from, engine::Vector3 to) {
    // Height is ignored; z takes the place of y.
    return CalcIncludedAngle(engine::Vector2{from.x, from.z}, engine::Vector2{to.x, to.z});
}

bool RunaHelper::ClosestPointOnLine(engine::Vector2 linePt1, engine::Vector2 linePt2, engine::Vector2 point,
                                    engine::Vector2& retPoint, float& d) {
    const engine::Vector2 axis{linePt2.x - linePt1.x, linePt2.y - linePt1.y};
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    const engine::Vector2 rel{point.x - linePt1.x, point.y - linePt1.y};
    // `u` is the distance along the segment to the foot of the perpendicular, `v` the signed
    // distance from the line. For (0,0)-(10,0) and point (3,4) they are 3 and 4, giving (3,0) and
    // d = 4.
    const float u = len > 0 ? (rel.x * axis.x + rel.y * axis.y) / len : 0;
    const float v = len > 0 ? (axis.x * rel.y - axis.y * rel.x) / len : std::sqrt(rel.x * rel.x + rel.y * rel.y);
    // A foot outside the segment answers the nearer end and false. A zero-length segment has u = 0
    // and leaves here too, before the division by `len` below.
    if (u <= 0 || u > len) {
        auto dist = [&point](engine::Vector2 p) { return std::hypot(point.x - p.x, point.y - p.y); };
        const float d1 = dist(linePt1), d2 = dist(linePt2);
        retPoint = d1 < d2 ? linePt1 : linePt2;
        d = std::min(d1, d2);
        return false;
    }
    d = std::fabs(v);
    retPoint = {linePt1.x + axis.x / len * u, linePt1.y + axis.y / len * u};
    return true;
}

bool RunaHelper::IsPointInPoly(engine::Vector2 p, const std::vector<engine::Vector2>& poly) {
    bool inside = false;
    // For an empty polygon the size minus one wraps, but the loop body never runs and the answer
    // is false.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        // Counts edges crossed to the right of the point; an odd count means inside. The first
        // test rejects horizontal edges, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

float RunaHelper::IsPointOnLine(engine::Vector2 p, engine::Vector2 start, engine::Vector2 end) {
    // Twice the signed area of the triangle: positive with p left of start to end, zero anywhere
    // on the infinite line, even beyond the ends.
    return (start.x - p.x) * (end.y - p.y) - (start.y - p.y) * (end.x - p.x);
}

engine::Vector2 RunaHelper::CalcLineIntersection(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                                 engine::Vector2 p4) {
    const engine::Vector2 r{p2.x - p1.x, p2.y - p1.y}, s{p4.x - p3.x, p4.y - p3.y};
    // The lines are unbounded and must not be parallel, as Cross(r, s) is then zero. For
    // (0,0)-(2,2) and (0,2)-(2,0), t = -4 / -8 = 0.5, giving (1,1).
    const float t = Cross({p3.x - p1.x, p3.y - p1.y}, s) / Cross(r, s);
    return {p1.x + t * r.x, p1.y + t * r.y};
}

std::vector<engine::Vector2> RunaHelper::OptimizePolygon(const std::vector<engine::Vector2>& inpoints, float optimization) {
    std::list<engine::Vector2> ring(inpoints.begin(), inpoints.end());
    if (ring.size() < 3) return inpoints;
    auto next = [&ring](std::list<engine::Vector2>::iterator it) {
        ++it;
        return it == ring.end() ? ring.begin() : it;
    };
    auto first = ring.begin();
    auto p = first;
    bool started = false;
    while (ring.size() >= 3) {
        if (started && p == first) break;
        started = true;
        auto q = next(p), r = next(q);
        const engine::Vector2 a{p->x - q->x, p->y - q->y}, b{r->x - q->x, r->y - q->y};
        // Drops the middle point of a nearly straight triple. `p` then stays put, so its new
        // neighbour is tested as well; list iterators to other points survive the erase.
        if (std::fabs(Cross(a, b)) < optimization) {
            const bool removedFirst = q == first;
            ring.erase(q);
            // Removing the starting point means the walk has come round, and `first` would
            // otherwise dangle.
            if (removedFirst) {
                first = p;
                break;
            }
        } else {
            p = q;
        }
    }
    std::vector<engine::Vector2> out;
    for (auto it = p;;) {
        out.push_back(*it);
        it = next(it);
        if (it == p) break;
    }
    return out;
}

float RunaHelper::Clamp(float value, float min, float max, float bufferFactor, float damping) {
    // Sorting the limits lets callers pass them in either order, as std::clamp requires low before
    // high.
    const float c = std::clamp(value, std::min(min, max), std::max(min, max));
    const float over = std::fabs(value - c);
    if (over <= 0.001f) return c;
    const float range = std::fabs(max - min);
    // The overshoot eases towards bufferFactor * range. For 120 in 0..100 with factor 0.1 and
    // damping 0.2, the sine reaches 1 and the result is 110.
    const float offset = std::fabs(bufferFactor) * range *
        static_cast<float>(std::sin(std::min(1.0f, over / range / damping) * M_PI / 2));
    return value > c ? c + offset : c - offset;
}

float RunaHelper::HighPerformanceSin(float angle) {
    const int i = static_cast<int>(angle) % 360;
    // A negative remainder is mirrored, as sin(-a) = -sin(a): -30.7 is cut to -30 and gives -0.5.
    return i >= 0 ? SinTable()[i] : -SinTable()[-i];
}

float RunaHelper::HighPerformanceCos(float angle) { return HighPerformanceSin(angle + 90); }

float RunaHelper::Sqrt(float number) {
    if (number == 0) return 0;
    // A bit-level guess at the inverse root; the next line refines it with one Newton step and
    // multiplies by `number` to get an approximate root.
    const float a = std::bit_cast<float>(0x5F375A86 - (std::bit_cast<std::int32_t>(number) >> 1));
    return (1.5f - 0.5f * number * a * a) * a * number;
}

engine::Color RunaHelper::Hue2RGB(int hue, float alpha) {
    const int h = std::abs(hue) % 360;
    const int sector = h / 60;
    // `f` is the position within the 60-degree sector: hue 90 gives sector 1, f = 0.5 and colour
    // (0.5, 1, 0). The sign of the hue is dropped.
    const float f = (h - 60.0f * sector) / 60.0f;
    switch (sector) {
    case 0: return {1, f, 0, alpha};
    case 1: return {1 - f, 1, 0, alpha};
    case 2: return {0, 1, f, alpha};
    case 3: return {0, 1 - f, 1, alpha};
    case 4: return {f, 0, 1, alpha};
    default: return {1, 0, 1 - f, alpha};
    }
}

float RunaHelper::RGB2Hue(engine::Color c) {
    const float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    const float diff = max - min;
    // Greys always end in this branch, so the divisions further down have a nonzero `diff`.
    // Negative results wrap: (1, 0, 0.5) gives -30, then 330.
    if (max == c.r) {
        const float h = diff == 0 ? 0 : 60 * (c.g - c.b) / diff;
        return c.g >= c.b ? h : h + 360;
    }
    if (max == c.g) return 60 * (c.b - c.r) / diff + 120;
    return 60 * (c.r - c.g) / diff + 240;
}
