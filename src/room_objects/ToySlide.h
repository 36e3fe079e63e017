#pragma once
// The slide: the pet climbs in, switches to a slippery 2D body and slides down until it lands on the
// room's 2D floor, which ends the visit without a jump out and gives it its 3D body back. The slide
// sound plays only if the pet is still sliding 0.95 s after it settled. Main thread.
#include <cstdint>

#include "room_objects/ToyBase.h"

class Touchable;

class ToySlide : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    static constexpr float kSoundDelay = 0.95f;

    bool slide = false;
    float rotVel = 0;
    float rotSmoothTime = 0.25f;
    float slideStart = 1.9f;
    bool remove = false;
    engine::ComponentHandle<Touchable> touchable;

    void BeginEquip(engine::GameObject* obj) override;
    void EndEquip() override;
    void BeginRemove() override;
    void EndRemove() override;
    void EquipedUpdate() override;
    void OnTouch(const DarnTouchRef& touch) override;
    using ToyBase::OnTouch;

protected:
    void OnDestroy() override;

private:
    void SetTouchableEnabled(bool on);
    void KillSoundCall();

    std::uint32_t m_soundCall = 0;
};
