#pragma once
// A gift box on the room's floor: it grows in, pulses with its depth scale and, when tapped, opens by its
// kind: hearts (Coins), the first Tovra character, or, through the grow-up gift popup, a piece of
// furniture, the matching machine or a dress station. A Bed box only plays its tap particle. The room
// makes the boxes (World::CreateGift) and keeps their records in its gift list. Main thread.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/RoomLists.h"

namespace engine {
class FieldTable;
class SpriteRenderer;
} // namespace engine
class ScaleByZ;

class Giftbox : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // The pulse: up to this much above the depth scale, once a second.
    static constexpr float kPulse = 0.08f;

    float scaleSmoothTime = 0.3f;
    float scaleVelocity = 0;
    float scale = 0;
    int giftCoinsAmount = 0;
    GiftData giftData;
    GiftboxType type = GiftboxType::Coins;
    engine::ComponentHandle<ScaleByZ> scaleByZ;
    float startZScale = 1;
    std::function<void()> onTouched;
    engine::ComponentHandle<engine::SpriteRenderer> spriteRenderer;

    // The player's tap (from the touch router).
    void Touched();
    // The box opens: its record leaves the room's gift list, which is saved, and the box goes.
    void RemoveGiftBox();
    // Grants what a grow-up box holds (the popup's take action).
    void ShowItemLevel();
    // Removes the first listed record of the record's type from the room's gift list.
    static void RemoveGiftBoxByType(const GiftData& record);
    // The point is inside the main camera's view and in front of it.
    static bool IsInView(engine::Vector3 point);
    // The depth scale's factor at a time since the game started.
    static float PulseAt(float seconds);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowRandomPicture();
    void PlayAtParent(const char* particle, engine::Vector3 offset, float particleScale);
};
