#pragma once
// The thought bubble above a pet, a newborn or a Tovra character: one icon for a need or a feeling. It
// pulses gently while shown, hides itself after its display time for the feeding and feeling kinds,
// shrinks away when hidden and takes taps only while shown, passing them to its newborn. The character
// decides what it shows. The icon table is built once and shared by every bubble. Main thread only.
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class BoxCollider2D;
class FieldTable;
class SpriteRenderer;
} // namespace engine
class AnimalBehaviour;
class AnimalBabyBehaviour;
class TovraBabyBehaviour;

// The icon.
enum class MindBubbleState : int {
    BabyEat = 0,
    AdultEat = 1,
    Poop = 2,
    Growup = 3,
    Love = 4,
    Heart = 5,
    Happy = 6,
    Sleepy = 7
};

// How the bubble behaves: AdultFeed and Communicate hide after their display time; GrowUp does not pulse.
enum class MindBubbleType : int {
    Feed = 0,
    AdultFeed = 1,
    GrowUp = 2,
    Communicate = 3
};

enum class MindBubbleDisplayState : int {
    Hide = 0,
    Show = 1
};

struct MindBubbleIconInfoData {
    std::string atlaspath;
    std::string iconname;
    float scale = 1;
};

class MindBubble : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // The shared icon table, indexed by MindBubbleState; empty until the first bubble exists.
    static inline std::vector<MindBubbleIconInfoData> iconinfo;

    engine::ComponentHandle<engine::SpriteRenderer> iconPlaceholder;
    engine::ObjectHandle background;
    engine::ObjectHandle goPostcard;
    engine::ComponentHandle<engine::BoxCollider2D> myCollider;
    // The owner, whichever the template sets.
    engine::ComponentHandle<AnimalBabyBehaviour> animalBaby;
    engine::ComponentHandle<TovraBabyBehaviour> tovraBaby;
    engine::ComponentHandle<AnimalBehaviour> animal;

    float displayTime = 3;
    float smoothTime = 0.2f;
    float maxScale = 2;
    float pulsateScale = 0.25f;
    float pulsateFrequency = 4;

    MindBubbleType bubleType = MindBubbleType::Feed;
    MindBubbleDisplayState displayState = MindBubbleDisplayState::Hide;
    float customTime = 0;
    float displayTimer = 0;
    float scale = 0;
    float velocity = 0;

    // customTime -1: stays until hidden; 0: the bubble's displayTime. scale < 0: the icon's own scale.
    void Show(MindBubbleState state, float customTime, bool postcard, float scale);
    void Hide();
    bool IsShowing() const { return displayState == MindBubbleDisplayState::Show; }
    bool CanGrowUp() const { return bubleType == MindBubbleType::GrowUp; }
    // The newborns' grow look: no background, the icon moved, the bubble at scale 1, breathing.
    void refreshBubbleIcon(bool changeIconPos, float x, float y);
    void OnTouch(const DarnTouchRef& touch);

    // One frame of the pulse, the display time and the collider, at the engine time t.
    void Step(float t, float dt);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static void FillIconTable();
};
