/*
 * Start records the resting place of each element, and StartShake picks an element and a duration;
 * Update moves the picked one and calls StartShake again when its time is up.
 */
#include "shell/RandomItemShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "world/World.h"

namespace {
// Without a world the answer is no, so the shaking runs.
bool UnlockAll() {
    World* world = World::instance();
    return world != nullptr && world->unlockAll;
}
} // namespace

void RandomItemShake::Start() {
    if (UnlockAll()) {
        SetEnabled(false);
        return;
    }
    beginPos.clear();
    for (const auto& h : objList) {
        auto* rect = h.Get();
        // A missing element still gets an entry, so beginPos and objList keep matching indices.
        beginPos.push_back(rect ? rect->localPosition() : engine::Vector3{});
    }
    StartShake();
}

void RandomItemShake::StartShake() {
    // Puts the last element back before the next is drawn, or it would stay displaced.
    if (itemIndex >= 0 && std::size_t(itemIndex) < objList.size() && std::size_t(itemIndex) < beginPos.size())
        if (auto* rect = objList[std::size_t(itemIndex)].Get()) rect->SetLocalPosition(beginPos[std::size_t(itemIndex)]);
    shakeTimer = 0;
    auto& random = engine::Random::Shared();
    shakeTime = random.Range(minTime, maxTime);
    itemIndex = objList.empty() ? 0 : random.Range(0, int(objList.size()));
}

void RandomItemShake::Update() {
    if (UnlockAll() || objList.empty()) return;
    shakeTimer += engine::Time::deltaTime();
    if (shakeTimer >= shakeTime) StartShake();
    auto* rect = objList[std::size_t(itemIndex)].Get();
    if (rect == nullptr) return;
    engine::Vector3 p = rect->localPosition();
    p.x = std::sin(engine::Time::time() * speed) * amount;
    rect->SetLocalPosition(p);
}
