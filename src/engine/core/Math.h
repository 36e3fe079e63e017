/*
 * Supplies the small value types for vectors, rotations, colours, rectangles and matrices, with
 * the scalar helpers they build on. Angles enter and leave in degrees and are turned into radians
 * just before the trigonometric calls. Products of quaternions and of matrices both apply the
 * right-hand operand first, so a position goes from local to parent space through scale, rotation
 * and then translation. Degenerate input such as a tiny vector, a zero quaternion or a singular
 * matrix mostly yields a neutral value rather than a division by zero. Equality is tolerant for
 * Vector2, Vector3 and Quaternion but exact for the other types that define it.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// Value types shared by every engine module and the game: the conventions of the engine the game was
// written against (left-handed, y up, degrees in Euler angles, Euler order Z then X then Y).
namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, far below the rounding step near 1, so it serves as a floor against
// zero and not as a general tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;

// The lower bound is tested first, so lo must not exceed hi for the result to be in range. A NaN
// fails both tests and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for a descending range too, since both differences change sign: a 20, b 10, v 15 gives
// 0.5. Equal ends would divide by zero, so they answer 0.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Floor rounds down, not towards zero, so negative input wraps upwards: Repeat(-30, 360) is -30 +
// 360 = 330. The clamp catches rounding that would leave the result just outside the range. Length
// must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
    // Folds a sawtooth of twice the length into a triangle wave. With length 3, t 4 stays 4 and
    // gives 3 - |4 - 3| = 2, already on the way back down.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Zero counts as positive, so the result is never 0; MoveTowards uses it as a plain direction
// factor.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about one part in a million. The floor of
    // eight Epsilon keeps it above zero, because the strict comparison would otherwise find 0
    // unequal to 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // Wrapping to one turn first removes whole revolutions: 350 to 10 gives -340, then 20. From 10
    // to 350 gives 340, which the next line turns into -20.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target when it is within reach prevents oscillation around it. A
    // negative maxDelta fails this test and moves the value away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Critically damped spring towards target; velocity is carried between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Keeps the division below finite when the caller passes zero or a negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of e^-x, cheaper than the real exponential. At x = 1 it gives 1 /
    // 2.715, about 0.3683, against 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance the spring sees. The target is then moved to match the
    // shortened distance, while originalTo keeps the real one for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Both sides are equal when the step has gone past the real target, whichever side it started
    // from; the result is then pinned to the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / dt;
    }
    return output;
}
inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Re-expresses the target within half a turn of current so the spring takes the short way:
    // from 350 towards 10 it aims at 370. The result is not wrapped back, so it may leave the 0 to
    // 360 range.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}
} // namespace Mathf

// Equality here compares the squared distance with 1e-10, so points less than 1e-5 apart are
// equal. That relation is not transitive, and a hash of the raw components would not agree with
// it.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Below this length the direction is mostly rounding noise, so the zero vector is
        // returned; callers that need a unit vector must allow for that.
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Equality within 1e-5 on the squared distance, as the game's comparisons expect.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Converts implicitly to and from Vector2. Going to two dimensions drops z silently, and coming
// back sets it to 0, so a round trip loses depth.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr operator Vector2() const { return {x, y}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Indices are not checked: whatever is neither 0 nor 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the operands negates the result. With these axes, right cross up
    // gives forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // The separate zero test counts when maxDelta is negative: a zero distance then fails the
        // first comparison and would be divided by below.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    // Each axis is damped on its own, so maxSpeed limits each component and not the length of the
    // movement. The velocity must be kept by the caller between calls, one per damped value.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed, float dt) {
        return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, maxSpeed, dt),
                Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, maxSpeed, dt),
                Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, maxSpeed, dt)};
    }
    // Equality within 1e-5 on the distance (squared < 1e-10), as the game's comparisons expect.
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    friend constexpr bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// A rotation stored as axis times sine of the half angle, with the cosine in w. Rotating vectors
// and building matrices assume unit length, which neither the constructor nor the product
// enforces; call normalized() after long chains of products, as rounding accumulates.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // The combined rotation applies r first and then this one, so the operands cannot be swapped.
    constexpr Quaternion operator*(Quaternion r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y,
                w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x,
                w * r.w - x * r.x - y * r.y - z * r.z};
    }
    // Rotates without building a matrix, using two cross products in place of q * v * inverse(q).
    // For 90 degrees about up, forward (0, 0, 1) gives t = (1.414, 0, 0); t * w adds (1, 0, 0) and
    // the last cross product adds (0, 0, -1), leaving right (1, 0, 0).
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // The axis need not be unit length, but it must exceed the cutoff in normalized(), or its
    // direction is lost and the result no longer turns anything.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.normalized();
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in [0, 360) that give this rotation again through Euler().
    Vector3 eulerAngles() const {
        // Rows of the rotation matrix that Euler() builds (Ry * Rx * Rz).
        float sinX = 2.0f * (w * x - y * z);
        // Rounding can push the sine slightly beyond 1, for which asin would return NaN.
        sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
        float ex, ey, ez;
        if (std::fabs(sinX) > 0.99999f) {
            // Gimbal lock: fold z into y.
            ex = std::asin(sinX);
            // With x at plus or minus 90 degrees, y and z turn about the same line, so just their
            // combination can be recovered. The usual atan2 arguments are both near zero here, so
            // y is read from other matrix elements and z is set to 0.
            ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
            ez = 0.0f;
        } else {
            ex = std::asin(sinX);
            ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
            ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
        }
        // fmod keeps the sign of its input, so -30 needs a full turn added to become 330. Values a
        // hair under 360 snap to 0, so a tiny negative rounding error does not show up as almost a
        // full turn.
        auto wrap = [](float deg) {
            float r = std::fmod(deg, 360.0f);
            if (r < 0) r += 360.0f;
            if (r >= 359.9999f) r = 0.0f;
            return r;
        };
        return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
    }
    // Dividing the conjugate by the squared length makes this correct for non-unit quaternions
    // too; all zeros answer the identity.
    constexpr Quaternion inverse() const {
        float n = x * x + y * y + z * z + w * w;
        return n > 0 ? Quaternion{-x / n, -y / n, -z / n, w / n} : identity();
    }
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
        float d = Dot(a, b);
        // q and -q are the same rotation, but blending between opposite signs would take the long
        // way round. Flipping one operand gives the shorter arc and leaves d at zero or above.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // At small angles the sine divisor below approaches zero, so nearly equal rotations are
        // blended linearly and renormalized. The difference in path is negligible over such a
        // short arc.
        if (d > 0.9995f) {
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
        }
        float th = std::acos(d);
        float s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static float Angle(Quaternion a, Quaternion b) {
        // The absolute value treats q and -q as equal, and the cap at 1 keeps rounding from
        // handing acos a value outside its domain. The cutoff on the next line reports rotations
        // less than about 0.16 degrees apart as 0, the same margin that equality uses.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    // Same rotation (q and -q are equal).
    friend bool operator==(Quaternion a, Quaternion b) { return std::fabs(Dot(a, b)) > 1.0f - 1e-6f; }
};

// Components are plain floats and the operators do not clamp, so sums may exceed 1 and differences
// may go negative; Lerp relies on that for its intermediate step. Scaling by a number scales alpha
// as well.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure (1, 1, 0): in 8-bit terms this is 255, 235, 4.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return x + (y - x) * t;
    }
    friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

// 8-bit RGBA, the byte layout of every 32-bit texture.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    static Color32 From(Color c) {
        // Clamping first keeps out-of-range colours from wrapping in the byte. Rounding is to
        // nearest, with halves away from zero: 0.5 becomes 127.5 and then 128. A Color32 turned
        // into a Color and back therefore keeps its bytes.
        auto q = [](float v) { return std::uint8_t(std::lround(Mathf::Clamp01(v) * 255.0f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    // Minimum edges are inside and maximum edges outside, so a point on the border shared by two
    // adjacent rectangles belongs to one of them. A rectangle of 0, 0, 10, 10 contains (0, 0) but
    // not (10, 5), and one with zero or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons mean that rectangles merely sharing an edge do not overlap.
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// A half-line from `origin` along `direction` (cameras make them from screen points; physics casts them).
struct Ray {
    Vector3 origin;
    Vector3 direction;
    // Distance is measured in lengths of direction, which is not normalized here; it equals world
    // units when direction is a unit vector.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Column-major 4x4 (m[column][row]), the layout OpenGL takes as is.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    // Takes row then column and swaps them for storage. Go through this accessor, since indexing m
    // directly in row, column order reads the transpose.
    float& at(int row, int col) { return m[col][row]; }
    float at(int row, int col) const { return m[col][row]; }

    // The product applies o first and then this matrix. Results go into a separate matrix, so
    // assigning the product back to one of its operands is fine.
    Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // The perspective divide. It is skipped for w = 1, where it would change nothing, and for
        // w = 0, where the point has no finite position and the undivided coordinates are
        // returned.
        return w != 0 && w != 1 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
    }
    // Ignores the bottom row, so it matches MultiplyPoint for matrices built from translation,
    // rotation and scale but not for a perspective projection.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Leaves out the translation column, as suits directions and offsets. Scale still applies, so
    // a unit vector may come back with another length.
    Vector3 MultiplyVector(Vector3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    static Matrix4x4 Translate(Vector3 t) {
        Matrix4x4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    // Needs a unit quaternion. Each of the first three columns is where the rotation sends the x,
    // y or z axis, and eulerAngles() reads its angles from these same element formulas.
    static Matrix4x4 Rotate(Quaternion q) {
        Matrix4x4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.at(0, 0) = 1 - 2 * (yy + zz);
        r.at(0, 1) = 2 * (xy - wz);
        r.at(0, 2) = 2 * (xz + wy);
        r.at(1, 0) = 2 * (xy + wz);
        r.at(1, 1) = 1 - 2 * (xx + zz);
        r.at(1, 2) = 2 * (yz - wx);
        r.at(2, 0) = 2 * (xz - wy);
        r.at(2, 1) = 2 * (yz + wx);
        r.at(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }
    // A point is scaled, then rotated, then moved. With translation (10, 0, 0), 90 degrees about
    // up and scale 2, (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (10, 0, -2).
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) { return Translate(t) * Rotate(q) * Scale(s); }
    // Maps the box to -1..1 on each axis. The negative z scale means the view looks along -z: a
    // point at z = -zNear lands on -1 and one at -zFar on 1. Opposite bounds must differ, as their
    // differences are divisors.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
        Matrix4x4 r;
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        r.at(2, 2) = -2 / (zFar - zNear);
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
        Matrix4x4 r;
        // The field of view is the full vertical angle, hence the half; 90 degrees gives f = 1.
        // Width follows from aspect, which is width over height.
        float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // Depth lands in -1..1 after the divide by w. With near 1 and far 3 the two terms are -2
        // and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
        r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
        r.at(2, 3) = 2 * zFar * zNear / (zNear - zFar);
        // Puts -z into w, so points ahead of the camera get a positive w and shrink with distance.
        // The identity's 1 in the corner must be cleared as well, or w would be off by one.
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    // General inverse; a singular matrix answers the identity.
    Matrix4x4 inverse() const;
    // Sixteen consecutive floats, column by column, with the translation at indices 12 to 14. The
    // pointer is valid as long as the matrix itself.
    const float* data() const { return &m[0][0]; }
};

inline Matrix4x4 Matrix4x4::inverse() const {
    // Builds the matrix of signed 3x3 minors, already transposed, and divides it by the
    // determinant. The flat indices follow storage order; the same formulas hold for either major
    // order because transposing and inverting can be swapped.
    const float* a = data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant from four of the minors already computed, so it needs no extra 3x3
    // products.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The threshold is absolute, not relative to the size of the elements: a uniform scale of
    // 0.00001 has determinant 1e-15 and is treated as singular. Callers cannot tell that identity
    // from a real inverse.
    if (std::fabs(det) < 1e-12f) return identity();
    Matrix4x4 r;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return r;
}

} // namespace engine
