/*
 * Registers the curve list as a template field and hands out pointers into it, so a pointer from
 * GetCurveByType holds only while that vector is not resized.
 */
#include "world/AnimationCurvesPrefab.h"

#include "engine/json/FieldReflection.h"
#include "engine/templates/CurveFields.h"

const engine::FieldTable& AnimationCurvesPrefab::Fields() {
    using T = AnimationCurvesPrefab;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("animationCurves", &T::animationCurves);
    return t;
}

const engine::AnimationCurve* AnimationCurvesPrefab::GetCurveByType(AnimationCurves type) const {
    const int index = int(type);
    if (index < 0 || index >= int(animationCurves.size())) return nullptr;
    return &animationCurves[std::size_t(index)];
}
