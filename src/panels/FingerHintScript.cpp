/*
 * Blinks a pointing finger from one endless coroutine that Start launches. Setting a target or
 * hiding the finger does not restart that loop; it changes the flag and hooks that the loop reads
 * again at the start of each cycle.
 */
#include "panels/FingerHintScript.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/LinkFields.h"

const engine::FieldTable& FingerHintScript::Fields() {
    using T = FingerHintScript;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("graphic", &T::graphic);
    return t;
}

// The null target leaves the flag and hooks alone, so a target set before Start is kept.
void FingerHintScript::Start() { StartCoroutine(ShowFingerHint(nullptr)); }

void FingerHintScript::SetFingerClickTarget(engine::Transform* target, engine::Vector3 offset,
                                            std::function<void(bool)> onHint, std::function<bool()> checker) {
    isShowFinger = true;
    if (target != nullptr) transform()->SetPosition(target->position() + offset);
    onFingerHint = std::move(onHint);
    checkShouldShow = std::move(checker);
}

void FingerHintScript::HideFinger() {
    isShowFinger = false;
    ShowGraphic(false);
}

void FingerHintScript::ShowGraphic(bool on) {
    if (engine::SkeletonGraphic* finger = graphic.Get()) finger->SetEnabled(on);
}

engine::Task FingerHintScript::ShowFingerHint(engine::Transform* target) {
    if (target != nullptr) SetFingerClickTarget(target, {0, 0, 0}, nullptr, nullptr);
    for (;;) {
        // Decided once per cycle of 1.666 + 3 = 4.666 s, so a target set just after this line
        // waits almost that long to show. The condition is not asked while the flag is off.
        const bool show = isShowFinger && (!checkShouldShow || checkShouldShow());
        ShowGraphic(show);
        if (onFingerHint) onFingerHint(show);
        co_await engine::WaitForSeconds(float(SHOWTIME));
        ShowGraphic(false);
        co_await engine::WaitForSeconds(float(HIDETIME));
    }
}
