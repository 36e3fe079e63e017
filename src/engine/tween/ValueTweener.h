#pragma once
#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

#include <functional>

namespace engine::detail {

// Arithmetic a value type needs to be tweened. `additive` types support relative, incremental and
// blendable tweens by plain addition; rotations compose instead.
template <class T>
struct TweenOps {
    static constexpr bool additive = true;
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float k) { return a * k; }
};

template <>
struct TweenOps<Quaternion> {
    static constexpr bool additive = false;
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
    // A relative rotation turns further from the start.
    static Quaternion Add(Quaternion a, Quaternion b) { return a * b; }
    static Quaternion Sub(Quaternion a, Quaternion b) { return b.inverse() * a; }
    static Quaternion Scale(Quaternion a, float) { return a; }
};

// A tween of one value reached through a getter and a setter.
template <class T>
class ValueTweener final : public TweenCore {
public:
    using Ops = TweenOps<T>;

    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{}; // as given: the end, the change when relative, the start for from tweens
    bool relative = false;
    bool from = false;
    bool blendable = false; // writes only its change, so several such tweens add up

    T startValue{}, finalValue{};
    T lastOffset{};

    bool isFrom() const override { return from; }
    void SetRelativeOption(bool on) override { relative = on; }
    void SetFromOption(bool rel) override {
        from = true;
        relative = rel;
    }
    void SetBlendableOption(bool on) override { blendable = on && Ops::additive; }

    void Unprime() override {
        if (!primed) return;
        primed = false;
        if (valuesCaptured && !blendable && setter && !target.gone() && !Root().failed)
            Access("setter", [&] { setter(from ? finalValue : startValue); });
        valuesCaptured = false;
    }

    void Render(int loop, double u, bool, bool) override {
        if (TargetLost() || !setter) return;
        if (loopType == LoopType::Yoyo && (loop & 1)) u = 1.0 - u;
        const float e = Eased(float(u));
        const int passes = loopType == LoopType::Incremental ? loop : 0;
        if constexpr (Ops::additive) {
            if (blendable) {
                T offset = Ops::Scale(finalValue, e + float(passes));
                T current{};
                if (getter && !Access("getter", [&] { current = getter(); })) return;
                if (Access("setter", [&] { setter(Ops::Add(current, Ops::Sub(offset, lastOffset))); })) lastOffset = offset;
                return;
            }
        }
        T v = e == 1.0f ? finalValue : (e == 0.0f ? startValue : Ops::Lerp(startValue, finalValue, e));
        if constexpr (Ops::additive) {
            if (passes > 0) v = Ops::Add(v, Ops::Scale(Ops::Sub(finalValue, startValue), float(passes)));
        }
        Access("setter", [&] { setter(v); });
    }

protected:
    void Capture() override {
        if (target.gone()) return; // the getter may reach a destroyed object; nothing will be written
        if constexpr (Ops::additive) {
            if (blendable) {
                startValue = T{};
                finalValue = endValue;
                lastOffset = T{};
                return;
            }
        }
        T current{};
        if (getter && !Access("getter", [&] { current = getter(); })) return;
        if (from) {
            startValue = relative ? Ops::Add(current, endValue) : endValue;
            finalValue = current;
        } else {
            startValue = current;
            finalValue = relative ? Ops::Add(current, endValue) : endValue;
        }
    }
};

// A punch or a shake: a start value plus an offset path that is zero at both ends.
class OffsetTweener final : public TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    std::function<Vector3(float)> offset; // progress after the ease -> offset from the start
    Vector3 startValue;

    void Unprime() override {}
    void Render(int loop, double u, bool, bool) override {
        if (TargetLost() || !setter) return;
        if (loopType == LoopType::Yoyo && (loop & 1)) u = 1.0 - u;
        const float e = Eased(float(u));
        Access("setter", [&] { setter(e >= 1.0f || e <= 0.0f ? startValue : startValue + offset(e)); });
    }

protected:
    void Capture() override {
        if (target.gone()) return;
        startValue = Vector3{};
        if (getter) Access("getter", [&] { startValue = getter(); });
    }
};

} // namespace engine::detail
