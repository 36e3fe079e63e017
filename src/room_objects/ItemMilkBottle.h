#pragma once
// The milk bottle: carried from its place into the room, it feeds a hungry newborn (a pet's or a Tovra's)
// when released over it or held over it for half a second; over a newborn that is not hungry it feeds
// nothing and slides back when released. The room shows it while any hatched newborn exists. It shows
// "baby's bottle_s" at rest and "baby's bottle" while carried, and wobbles now and then at its place to
// be noticed. Main thread.
#include <string>

#include "room_objects/ItemBehaviour.h"

namespace engine {
class Animator;
}
class AnimalBabyBehaviour;
class TovraBabyBehaviour;

class ItemMilkBottle : public ItemBehaviour {
public:
    static const engine::FieldTable& Fields();

    static constexpr const char* kAtlas = "UI/Atlas/mainprop01";
    static constexpr const char* kRestPicture = "baby's bottle_s";
    static constexpr const char* kCarriedPicture = "baby's bottle";
    // Held this long over a newborn, the bottle feeds without a release.
    static constexpr float kHoldSeconds = 0.5f;

    // The tag of the newborns' touch colliders.
    std::string TagFilter;
    // The newborns under the bottle in this frame.
    engine::ComponentHandle<AnimalBabyBehaviour> animalBaby;
    engine::ComponentHandle<TovraBabyBehaviour> tovraBaby;
    engine::ComponentHandle<engine::Animator> animator;
    // The bottle counts as hidden while this picture is disabled.
    engine::ComponentHandle<engine::Image> image;
    Vector3 touchOffset;
    Vector3 initCameraPosition;
    float holdTimer = 0;
    engine::ObjectHandle parentObject;

    void OnTouch(const DarnTouchRef& finger) override;
    void ClearState() override;
    void Show();
    // The picture goes; the object stays active and ignores touches.
    void Hide();
    // The wobble, the first-time sparkle and, while the newborn tip is pending, the finger hint.
    void playEffectAni();
    bool IsShown() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowPicture(const char* name);
    void StopAnimator();
    // Looks at the colliders under the bottle in order and stops at a hungry newborn.
    void FindNewborns(const std::vector<engine::Collider2D*>& under);
};
