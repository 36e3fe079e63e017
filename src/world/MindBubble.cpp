/*
 * Runs a bubble that grows in with an icon, pulsates and shrinks away. Show chooses the icon, the
 * time limit and the bubble type, but for the bubble itself it only sets the display state; Step,
 * run by Update each frame, turns that state into scale, collider and time-out. Hide also just
 * flips the state, and the shrinking follows over later frames. A GrowUp bubble is the exception:
 * Step leaves its scale alone, and refreshBubbleIcon can set it to full size.
 */
#include "world/MindBubble.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "shell/GameUtil.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/AnimalBehaviour.h"
#include "world/TovraBabyBehaviour.h"

namespace {

const char* const kMainProp = "UI/Atlas/mainprop01";
const char* const kMainUi = "UI/Atlas/mainui";
const char* const kShowParticle = "Particals/linshi/main/show_eat_mindbubble";

void SetUniformScale(engine::GameObject* obj, float s) {
    if (obj) obj->transform()->SetLocalScale({s, s, s});
}

} // namespace

const engine::FieldTable& MindBubble::Fields() {
    using T = MindBubble;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("iconPlaceholder", &T::iconPlaceholder)
                                            .Add("background", &T::background)
                                            .Add("goPostcard", &T::goPostcard)
                                            .Add("myCollider", &T::myCollider)
                                            .Add("animalBaby", &T::animalBaby)
                                            .Add("tovraBaby", &T::tovraBaby)
                                            .Add("animal", &T::animal)
                                            .Add("displayTime", &T::displayTime)
                                            .Add("smoothTime", &T::smoothTime)
                                            .Add("maxScale", &T::maxScale)
                                            .Add("pulsateScale", &T::pulsateScale)
                                            .Add("pulsateFrequency", &T::pulsateFrequency);
    return t;
}

// The rows are indexed by the numeric value of MindBubbleState, so their order must follow that
// enum. Both Awake and Show call this, which lets Show work before Awake has run; a table that
// already has rows is kept.
void MindBubble::FillIconTable() {
    if (!iconinfo.empty()) return;
    iconinfo = {
        {kMainProp, "baby's bottle", 0.65f},
        {kMainProp, "food", 0.7f},
        {kMainUi, "emoji_smile", 0.6f},
        {kMainUi, "indication_grow", 0.3f},
        {kMainUi, "emoji_love", 0.6f},
        {kMainUi, "emoji_heart", 0.6f},
        {kMainUi, "emoji_happy", 0.6f},
        {kMainUi, "emoji_sleep", 0.6f},
    };
}

// Starts at zero scale so that nothing is visible until the bubble is shown.
void MindBubble::Awake() {
    SetUniformScale(gameObject(), 0);
    FillIconTable();
}

void MindBubble::Start() {
    // A Show that came before Start must survive it, so the state is reset only when the bubble is
    // not showing.
    if (!IsShowing()) {
        displayState = MindBubbleDisplayState::Hide;
        displayTimer = 0;
    }
}

void MindBubble::Show(MindBubbleState state, float time, bool postcard, float iconScale) {
    FillIconTable();
    // A time of -1 gives a limit that is never reached in practice, 0 takes displayTime, and
    // another value such as 3 is used as seconds. Step applies the limit only to AdultFeed and
    // Communicate bubbles.
    customTime = time == -1 ? std::numeric_limits<float>::max() : time == 0 ? displayTime
                                                                            : time;
    displayTimer = 0;
    const MindBubbleIconInfoData& row = iconinfo[std::size_t(state)];
    engine::SpriteRenderer* icon = iconPlaceholder.Get();
    engine::GameObject* iconObj = icon ? icon->gameObject() : nullptr;
    if (iconObj) {
        GameUtil::setDynamicSprite(iconObj, row.atlaspath, row.iconname, false, false);
        // A negative iconScale selects the row's own scale, for example 0.65 for the first row;
        // zero or more overrides it.
        SetUniformScale(iconObj, iconScale < 0 ? row.scale : iconScale);
        GameUtil::playBounceAction(iconObj, 1.0f, false, true, 1.3f);
        GameUtil::PlayParticleFromResourceNew(kShowParticle, iconObj, {0, 0, 0});
        iconObj->SetActive(!postcard);
    }
    // The postcard takes the icon's place, and it is switched only on a bubble that is linked to
    // an animal.
    if (animal.Get())
        if (engine::GameObject* card = goPostcard.Get()) card->SetActive(postcard);
    switch (state) {
    case MindBubbleState::BabyEat:
        bubleType = MindBubbleType::Feed;
        break;
    case MindBubbleState::AdultEat:
        bubleType = MindBubbleType::AdultFeed;
        break;
    case MindBubbleState::Growup:
        bubleType = MindBubbleType::GrowUp;
        break;
    case MindBubbleState::Love:
    case MindBubbleState::Heart:
    case MindBubbleState::Happy:
        bubleType = MindBubbleType::Communicate;
        break;
    // These two leave bubleType as it was, so Step goes on treating the bubble by the type set
    // earlier.
    case MindBubbleState::Poop:
    case MindBubbleState::Sleepy:
        break;
    }
    displayState = MindBubbleDisplayState::Show;
}

void MindBubble::Hide() {
    displayState = MindBubbleDisplayState::Hide;
    displayTimer = 0;
}

// Shows the bubble at full size at once, without its background, and starts the icon's breathing
// animation. If there is no background, nothing changes at all. The icon is moved in x and y only
// when asked, and keeps its depth.
void MindBubble::refreshBubbleIcon(bool changeIconPos, float x, float y) {
    engine::GameObject* back = background.Get();
    if (back == nullptr) return;
    back->SetActive(false);
    engine::SpriteRenderer* icon = iconPlaceholder.Get();
    engine::GameObject* iconObj = icon ? icon->gameObject() : nullptr;
    if (changeIconPos && iconObj) {
        const engine::Vector3 p = iconObj->transform()->localPosition();
        iconObj->transform()->SetLocalPosition({x, y, p.z});
    }
    // Kept equal to the transform's scale, so that later smoothing in Step continues from 1
    // without a jump.
    scale = 1;
    SetUniformScale(gameObject(), 1);
    if (iconObj) GameUtil::playBreathActionAndShack(iconObj);
}

void MindBubble::OnTouch(const DarnTouchRef& touch) {
    // The newborns take their taps through their bubble; a grown pet's bubble does nothing with one.
    if (AnimalBabyBehaviour* baby = animalBaby.Get()) baby->OnTouch(touch);
    if (TovraBabyBehaviour* baby = tovraBaby.Get()) baby->OnTouch(touch);
}

void MindBubble::Update() { Step(engine::Time::time(), engine::Time::deltaTime()); }

void MindBubble::Step(float t, float dt) {
    // The collider follows the display state and not the scale, so a bubble that is still
    // shrinking takes no more touches.
    if (engine::BoxCollider2D* c = myCollider.Get()) c->SetEnabled(IsShowing());
    if (bubleType != MindBubbleType::GrowUp) {
        // The target swings around maxScale: a maxScale of 1 with a pulsateScale of 0.1 would move
        // between 0.9 and 1.1. When hidden the target is 0, and the smoothing shrinks the bubble
        // towards it.
        const float target = IsShowing() ? maxScale + std::sin(t * pulsateFrequency) * pulsateScale : 0.0f;
        // A frame without time moves nothing (and the damping would divide by it).
        if (dt > 0) scale = engine::Mathf::SmoothDamp(scale, target, velocity, smoothTime, std::numeric_limits<float>::infinity(), dt);
        SetUniformScale(gameObject(), scale);
    }
    // Only these two types time out; Feed and GrowUp bubbles stay until Hide is called. With a
    // limit of 3 and frames of 0.5 seconds, the sixth frame after Show hides the bubble.
    if (IsShowing() && (bubleType == MindBubbleType::AdultFeed || bubleType == MindBubbleType::Communicate)) {
        displayTimer += dt;
        if (customTime <= displayTimer) {
            displayState = MindBubbleDisplayState::Hide;
            displayTimer = 0;
        }
    }
}
