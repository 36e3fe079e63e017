/*
 * Carries one pet from egg through newborn to the moment an adult replaces it. Start loads the
 * saved counters and stages and hands the record to Init, the single entry for each life type:
 * Hatch and OnTouch move the pet on by calling Init again with a changed copy of the record.
 * Update drives the egg or the newborn, depending on the type Init set. Taps only raise a counter
 * or trigger growth; the egg's step reads that counter on a later pass and does the hatching. The
 * saved life type is written at the end of Init, because the newborn's set-up compares against the
 * previous one.
 */
#include "world/AnimalBabyBehaviour.h"

#include <algorithm>
#include <cmath>

#include "app_frame/RigAttachmentChange2.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "minigames/updatePetEyes.h"
#include "room_objects/Touchable.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/FingerTips.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "shell/YQDataMangager.h"
#include "tables/PetConfigWrap.h"
#include "world/MindBubble.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Used both for the burst when a pet is first placed and for taps on a ready egg.
constexpr const char* kEggClick = "Particals/linshi/main/egg_click.prefab";
constexpr const char* kEggShow = "Particals/linshi/main/egg_show.prefab";
// Height above the object's own origin, since the effects are placed in local coordinates.
constexpr float kParticleHeight = 1.38f;

// Must write the same format SecondsSince parses; a date in another format would be unreadable
// there and its elapsed time would be reported as 0.
std::string NowText() { return engine::Clock::now().ToText(Timer::kStoredFormat); }

const char* LifeName(AnimalLifeTypes life) {
    switch (life) {
    case AnimalLifeTypes::Egg: return "Egg";
    case AnimalLifeTypes::Newborn: return "Newborn";
    case AnimalLifeTypes::Baby: return "Baby";
    case AnimalLifeTypes::Adult: return "Adult";
    default: return "Null";
    }
}

// Whole seconds from the stored date under key (now when missing or unreadable) to now, at least 0.
std::int64_t SecondsSince(const std::string& key) {
    // Parsed as local time so that it can be subtracted from the clock's now, which NowText also
    // stores.
    const auto then = engine::DateTime::Parse(SavedData::GetString(key, ""), Timer::kStoredFormat, engine::DateTimeKind::Local);
    if (!then) return 0;
    // The floor drops a started second, so 59.9 s gives 59. A device clock set back makes the
    // difference negative, and the max turns that into 0.
    return std::max<std::int64_t>(0, std::int64_t(std::floor((engine::Clock::now() - *then).totalSeconds())));
}

// A stored stage or status outside its enumeration takes the default, logged.
template <class E>
E SavedEnum(const std::string& key, E fallback, int last) {
    // last is the highest valid value, inclusive. With last 3, a stored 3 is kept, while 4 or -1
    // gives the fallback; the saved value itself is not rewritten here.
    const int v = SavedData::GetInt(key, int(fallback));
    if (v >= 0 && v <= last) return E(v);
    engine::LogWarning("AnimalBaby: \"" + key + "\" holds " + engine::NumberText::Int(v) + "; read as " +
                       engine::NumberText::Int(int(fallback)));
    return fallback;
}

void Particle(const char* path, GameObject* parent, Vector3 local) {
    GameUtil::PlayParticleFromResource(path, parent, local, 1, "Default", 0, true);
}

} // namespace

const engine::FieldTable& AnimalBabyBehaviour::Fields() {
    using T = AnimalBabyBehaviour;
    // Built on the first call and shared by later ones; Inherit brings in the base's fields, so
    // only the egg's own are added here.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<NewbornBase>()
                                            .Add("tapToHatchCount", &T::tapToHatchCount)
                                            .Add("eggRig", &T::eggRig)
                                            .Add("eggIdle", &T::eggIdle)
                                            .Add("eggHatch", &T::eggHatch)
                                            .Add("tips", &T::tips);
    return t;
}

// The id is checked for being negative before the cast, which would otherwise turn it into a huge
// index. With ads off, an entry of 301 s becomes the no-ads value while one of exactly 300 s
// stays. The default for an unlisted id is returned as it is, without the no-ads rule.
float AnimalBabyBehaviour::HatchSeconds(const World& room, int id) {
    if (id < 0 || std::size_t(id) >= room.timersEggHatch.size()) return room.defaultTimerValue;
    const float seconds = room.timersEggHatch[std::size_t(id)];
    return room.noAds && seconds > 300 ? room.noAdsTimerValue : seconds;
}

void AnimalBabyBehaviour::SetRecord(const AnimalData& record) {
    animalData = record;
    // Tells Start to keep this record. Without the flag Start would put the fallback egg in its
    // place, so the call has to come before Start runs.
    m_hasRecord = true;
}

void AnimalBabyBehaviour::Awake() {
    if (World* room = World::instance()) room->babyAnimals.emplace_back(this);
    // Scale zero keeps the object unseen until it is scaled up; Update calls PopIn each frame for
    // that.
    transform()->SetLocalScale({0, 0, 0});
    if (GameObject* rig = newbornRig.Get()) {
        // The skin changer is added when the template lacks one, because InitNewborn's skin is
        // applied through this handle. The skeleton animation is only looked up, so its handle can
        // be empty.
        auto* changer = rig->GetComponent<RigAttachmentChange2>();
        if (changer == nullptr) changer = rig->AddComponent<RigAttachmentChange2>();
        m_rigAttachmentChange = engine::ComponentHandle<RigAttachmentChange2>(changer);
        m_skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(rig->GetComponent<engine::SkeletonAnimation>());
    }
}

void AnimalBabyBehaviour::OnDestroy() {
    World* room = World::instance();
    if (room == nullptr) return;
    // Matches this object's own handle and also handles whose object is already gone, so the
    // room's lists are tidied of both in one pass.
    const auto mine = [this](const engine::ComponentHandle<AnimalBabyBehaviour>& h) { return h.id() == id() || !h.Get(); };
    std::erase_if(room->babyAnimals, mine);
    std::erase_if(room->newborns, mine);
    std::erase_if(room->newbornsHatched, mine);
}

void AnimalBabyBehaviour::Start() {
    // The countdown widget has moved itself up beside the egg's body by now.
    if (Timer* widget = timer.Get()) {
        const Vector3 p = widget->transform()->localPosition();
        widget->transform()->SetLocalPosition({0.35f, 3.53f, p.z});
    }
    if (World* room = World::instance()) room->newborns.emplace_back(this);
    status = AnimalBabyStatus::Idle;

    if (GameObject* rig = eggRig.Get())
        if (auto* skeleton = rig->GetComponent<engine::SkeletonAnimation>()) {
            // The skeleton has to be set up before the controller and the track references below
            // are made from it.
            skeleton->Initialize();
            eggAnimator = std::make_shared<RigAnimationsController>(skeleton);
            // The two lists stay parallel, indexed by crack stage. Hatch names beyond the idle
            // list are ignored, and a stage without a hatch name gets no crack animation, which
            // StageAni answers with null.
            for (std::size_t i = 0; i < eggIdle.size(); ++i) {
                eggIdleAni.push_back(TrackZeroRef(*eggAnimator, skeleton, eggIdle[i]));
                if (i < eggHatch.size()) eggHatchAni.push_back(TrackZeroRef(*eggAnimator, skeleton, eggHatch[i]));
            }
        }
    MakeNewbornAnimations();

    Vector3 p = transform()->position();
    // The height follows from the depth, so whatever y the object was placed with is replaced
    // before Init saves the position.
    p.y = World::GetYFromZ(p.z);
    transform()->SetPosition(p);

    // Stands in when nobody called SetRecord. This has to be settled before the loads below,
    // because their keys depend on the record's id.
    if (!m_hasRecord) {
        animalData = AnimalData(AnimalTypes::pet001, AnimalLifeTypes::Egg);
        animalData.id = SavedData::GetInt("pet001Number", 0);
    }
    // A stored crack stage indexes the stage lists: kept within them.
    const int counter = SavedData::GetInt(Key("tapToHatchCounter"), 0);
    // With a count of 3, a stored 5 becomes 3 and a stored -2 becomes 0. The full count is a legal
    // value: the last tap is saved before the egg hatches, so a reload in between finds 3 and
    // EggStep hatches the egg.
    tapToHatchCounter = std::clamp(counter, 0, tapToHatchCount);
    if (counter != tapToHatchCounter)
        engine::LogWarning("AnimalBaby: \"" + Key("tapToHatchCounter") + "\" holds " + engine::NumberText::Int(counter) +
                           "; read as " + engine::NumberText::Int(tapToHatchCounter));
    feedToGrowCounter = std::max(0, SavedData::GetInt(Key("feedToGrowCounter"), 0));
    state = SavedEnum(Key("babyState"), AnimalBabyState::CanInteract, 3);
    status = SavedEnum(Key("babyStatus"), AnimalBabyStatus::Idle, 3);
    // Comes last because the life type's set-up reads the crack stage, state and status loaded
    // above.
    Init(animalData);
}

// ---- the life types ----

void AnimalBabyBehaviour::Init(const AnimalData& record) {
    animalData = record;
    // Set before the Init calls below, since ChangeState looks at the type to decide whether the
    // grow-up bubble belongs to this pet.
    type = record.lifeType;
    // Both rigs go off first, so that after a change of life type only the one chosen below is
    // visible.
    if (GameObject* rig = eggRig.Get()) rig->SetActive(false);
    if (GameObject* rig = newbornRig.Get()) rig->SetActive(false);
    const std::string name = AnimalTypeName(record.type);
    const Vector3 local = transform()->localPosition();
    // Read before the next line overwrites it: the burst plays only while the value stored under
    // the pet's name is zero or missing, so reloading a pet does not repeat it.
    if (SavedData::GetInt(name, 0) == 0) Particle(kEggClick, gameObject(), {0, kParticleHeight, local.z});
    SavedData::SetInt(name, int(type));
    World::SavePosition(name, transform()->position());

    if (type == AnimalLifeTypes::Egg) InitEgg();
    else if (type == AnimalLifeTypes::Newborn) InitNewborn();
    else if (type == AnimalLifeTypes::Adult) GrowUp();

    GameObject* shown = currentRigObj.Get();
    if (shown != nullptr) shown->SetActive(true);
    skinName = name;
    engine::SkeletonAnimation* skeleton = shown ? shown->GetComponent<engine::SkeletonAnimation>() : nullptr;
    if (type == AnimalLifeTypes::Egg) {
        // The egg's skins go by the end of the name: "pet001" loses its first four characters and
        // becomes "01". The newborn's skin change below uses the full name.
        if (skinName.rfind("pet0", 0) == 0) skinName = skinName.substr(4);
        if (skeleton && skeleton->skeleton() && !skeleton->skeleton()->SetSkin(skinName))
            engine::LogWarning("AnimalBaby: the egg has no skin \"" + skinName + "\"");
    } else if (type == AnimalLifeTypes::Newborn) {
        if (RigAttachmentChange2* changer = m_rigAttachmentChange.Get(); changer && skeleton && skeleton->skeleton())
            changer->ChangeSkin(skeleton->skeleton(), name, true, true);
    }
    if (type == AnimalLifeTypes::Egg && YQDataMangager::IsNewEggTip()) {
        BrindlecapHelper::Track("newGuide", {std::int64_t(1), std::int64_t(0)});
        FingerTipHelper::PlayFingerClickTip(gameObject(), {0, 2, 0}, 2, 6);
    }
    if (skeleton && skeleton->skeleton()) {
        // Changing the skin alone can leave the old attachments in the slots. Resetting the slots
        // takes those of the new skin, and applying the state puts the running animation's pose
        // back on top in the same frame.
        skeleton->skeleton()->SetSlotsToSetupPose();
        skeleton->ApplyState();
    }
    // Has to follow InitNewborn, which recognises a fresh hatch by the saved life type not being
    // "Newborn" yet; saving it earlier would make each hatch look like a reload.
    ChangeType(type);
}

void AnimalBabyBehaviour::InitEgg() {
    currentRigObj = eggRig;
    PlayEgg(StageAni(eggIdleAni), true);
    // Stages strictly between 0 and the full count loop their crack animation in place of the idle
    // just started. With a count of 3 these are stages 1 and 2.
    if (tapToHatchCounter > 0 && tapToHatchCounter < tapToHatchCount) KeepCrackPlaying();
}

void AnimalBabyBehaviour::InitNewborn() {
    const std::string name = AnimalTypeName(animalData.type);
    if (!GameDataManager::IsBornFromEgg(name)) GameDataManager::SetIsBornFromEgg(name);
    World* room = World::instance();
    // Without a matching row the sleep time and the feeding count keep the values they had.
    if (const NewbornData* row = RowFor(room ? room->animalId : 0)) {
        sleepTime = sleepStateTimer = row->sleepDuration;
        feedToGrowCount = row->feedingCount;
    }
    // A pet hatched just now starts with affection, a heart and a burst. A reloaded one skips the
    // greeting and takes up its saved status and state.
    if (SavedData::GetString(Key("babyType"), "Egg") != "Newborn") {
        ChangeState(AnimalBabyState::ShowAffection);
        if (MindBubble* bubble = mindBubble.Get()) bubble->Show(MindBubbleState::Heart, 1.5f, false, -1);
        Particle(kEggShow, gameObject(), {0, kParticleHeight, transform()->localPosition().z});
        ChangeStatus(AnimalBabyStatus::Idle);
    } else {
        // Copied before the status change, so the saved state is still the one applied even if
        // ChangeStatus sets a state of its own.
        const AnimalBabyState saved = state;
        ChangeStatus(status);
        ChangeState(saved);
    }
    // Init can run more than once on the same object, so the handle is added only when the list
    // does not hold it yet.
    if (room != nullptr && std::none_of(room->newbornsHatched.begin(), room->newbornsHatched.end(), [this](const auto& h) { return h.id() == id(); }))
        room->newbornsHatched.emplace_back(this);
    currentRigObj = newbornRig;
    if (GameObject* rig = newbornRig.Get()) {
        auto* eyes = rig->GetComponent<updatePetEyes>();
        if (eyes == nullptr) eyes = rig->AddComponent<updatePetEyes>();
        eyes->updatePetEye(name);
    }
}

void AnimalBabyBehaviour::ChangeType(AnimalLifeTypes lifeType) {
    SavedData::SetString(Key("babyType"), LifeName(type));
    if (lifeType == AnimalLifeTypes::Newborn) {
        if (Timer* widget = timer.Get()) widget->Hide();
        RefreshBottle();
        return;
    }
    if (lifeType != AnimalLifeTypes::Egg) return;
    if (Timer* widget = timer.Get())
        if (auto* target = widget->GetComponent<Touchable>()) target->animalBabyBehaviour = engine::ComponentHandle<AnimalBabyBehaviour>(this);
    SetUpCountdown();
}

void AnimalBabyBehaviour::SetUpCountdown() {
    Timer* widget = timer.Get();
    if (widget == nullptr) return;
    const std::string endKey = Key("Egg"), startKey = Key("EggStart"), setKey = Key("EggHatching");
    // Set once the end time has been stored, so a reloaded egg goes on towards its old end instead
    // of starting a new countdown.
    if (SavedData::GetInt(setKey, 0) != 0) {
        widget->Show();
        const std::string text = SavedData::GetString(endKey, "");
        auto end = engine::DateTime::Parse(text, Timer::kStoredFormat, engine::DateTimeKind::Local);
        if (!end) {
            // An end nobody can read is taken as passed: the egg is ready, as it would be anyway.
            engine::LogWarning("AnimalBaby: \"" + endKey + "\" is no date (\"" + text + "\"); the countdown counts as over");
            end = engine::Clock::now();
        }
        widget->SetTime(*end, true, startKey);
        return;
    }
    World* room = World::instance();
    const float seconds = room ? HatchSeconds(*room, animalData.id) : 0.0f;
    widget->SetTime(engine::TimeSpan::FromSeconds(seconds), false, startKey);
    // Stored as a date and not as seconds left, so time spent away counts. It is written before
    // the flag below, so the flag is not set ahead of the end it refers to.
    SavedData::SetString(endKey, widget->targetTime.ToText(Timer::kStoredFormat));
    SavedData::SetInt(setKey, 1);
}

void AnimalBabyBehaviour::ChangeState(AnimalBabyState next) {
    NewbornBase::ChangeState(next);
    // An egg also reaches CanGrow, when it becomes ready for tapping. It stops here, since the tip
    // and the bubble below are for a newborn ready to become an adult.
    if (type != AnimalLifeTypes::Newborn || next != AnimalBabyState::CanGrow) return;
    if (YQDataMangager::IsGrowTip()) {
        BrindlecapHelper::Track("newGuide", {std::int64_t(3), std::int64_t(0)});
        FingerTipHelper::PlayFingerClickTip(gameObject(), {0, 2, 0}, 2, 6);
    }
    if (MindBubble* bubble = mindBubble.Get()) {
        bubble->Show(MindBubbleState::Growup, 0, false, 0.4f);
        bubble->refreshBubbleIcon(true, 0.15f, 0.7f);
    }
}

// ---- the egg ----

const RigAni* AnimalBabyBehaviour::StageAni(const std::vector<RigAni>& list) const {
    // Null for a stage without an animation; PlayEgg takes null and leaves the current animation
    // running.
    if (tapToHatchCounter < 0 || std::size_t(tapToHatchCounter) >= list.size()) return nullptr;
    return &list[std::size_t(tapToHatchCounter)];
}

void AnimalBabyBehaviour::PlayEgg(const RigAni* ani, bool loop) {
    // The entry is kept because EggStep asks it whether the animation has finished.
    if (ani != nullptr && eggAnimator) eggJump = eggAnimator->PlayAni(*ani, loop);
}

void AnimalBabyBehaviour::KeepCrackPlaying() {
    const RigAni* crack = StageAni(eggHatchAni);
    // Called on each frame of a cracked egg, so the name check is needed: without it the loop
    // would restart every frame and never get past its first pose.
    if (crack == nullptr || !eggAnimator || eggAnimator->PlayingAniName == crack->Name()) return;
    PlayEgg(crack, true);
}

void AnimalBabyBehaviour::EggStep() {
    Timer* widget = timer.Get();
    if (widget != nullptr && widget->IsEggDone()) {
        const std::string reported = Key("PetEggHatchFinish");
        // The saved flag keeps the report to one per record, across reloads too.
        if (SavedData::GetInt(reported, 0) == 0) {
            BrindlecapHelper::Track("petEgg", {std::int64_t(3), AnimalTypeName(animalData.type)});
            SavedData::SetInt(reported, 1);
        }
        widget->Hide();
        if (GameObject* tip = tips.Get()) tip->SetActive(false);
        PlayEgg(StageAni(eggHatchAni), false);
        // From here on taps count: OnTouch ignores an egg in any other state.
        ChangeState(AnimalBabyState::CanGrow);
    }
    if (MindBubble* bubble = mindBubble.Get(); bubble && bubble->IsShowing())
        if (GameObject* rig = eggRig.Get())
            if (auto* renderer = rig->GetComponent<engine::SkeletonRenderer>())
                bubble->transform()->SetLocalPosition({0, renderer->bounds().size().y, -3});
    if (state != AnimalBabyState::CanGrow) return;
    // The unlooped crack animation is started again each time it ends, which keeps an untapped egg
    // moving. Stages 1 and up are looped by the next line instead.
    if (eggJump && eggJump.isComplete()) PlayEgg(StageAni(eggHatchAni), false);
    if (tapToHatchCounter > 0 && tapToHatchCounter < tapToHatchCount) KeepCrackPlaying();
    if (tapToHatchCounter >= tapToHatchCount) Hatch();
}

void AnimalBabyBehaviour::Hatch() {
    const std::string name = AnimalTypeName(animalData.type);
    // GrowUp reads this date back to report how long the pet was a newborn.
    SavedData::SetString("animal_egg_newborn_time_" + name, NowText());
    if (YQDataMangager::IsNewEggTip()) {
        BrindlecapHelper::Track("newGuide", {std::int64_t(1), std::int64_t(1)});
        YQDataMangager::SetNewEggTip();
        FingerTipHelper::StopFingerClickTip(gameObject());
    }
    Common::PlaySoundEffect("Main:028");
    AnimalData record = animalData;
    // Changed on a copy and passed through Init, which stores the record, swaps the rigs and saves
    // the new life type together.
    record.lifeType = AnimalLifeTypes::Newborn;
    Init(record);
    World* room = World::instance();
    BrindlecapHelper::Track("petEgg", {std::int64_t(4), name, std::int64_t(room ? room->getEggHatchedCount() : 0), SecondsSince("animal_egg_time_" + name)});
    if (MindBubble* bubble = mindBubble.Get(); bubble && bubble->IsShowing() && bubble->CanGrowUp()) bubble->Hide();
}

void AnimalBabyBehaviour::OnTouch(const DarnTouchRef&) {
    if (type == AnimalLifeTypes::Newborn) {
        // Touching a newborn does nothing until it has been fed enough to reach CanGrow; then a
        // single touch makes it an adult.
        if (state != AnimalBabyState::CanGrow) return;
        AnimalData record = animalData;
        record.lifeType = AnimalLifeTypes::Adult;
        Init(record);
        return;
    }
    if (type != AnimalLifeTypes::Egg || state != AnimalBabyState::CanGrow) return;
    Particle(kEggClick, gameObject(), {0, kParticleHeight, transform()->localPosition().z});
    // Each tap shows the burst, but only those outside the cooldown count. Taps at 0, 0.3 and 0.6
    // s raise the counter by 2. The new stage is saved at once, so leaving the game loses no tap.
    if (tapToHatchCooldown <= 0) {
        ++tapToHatchCounter;
        tapToHatchCooldown = kTapCooldown;
        SavedData::SetInt(Key("tapToHatchCounter"), tapToHatchCounter);
    }
    // Silent on the last tap, where Hatch plays its own sound, and not started again while the
    // previous crack sound is still playing.
    if (tapToHatchCounter < tapToHatchCount && !RZSound2D::IsPlaySoundEffect("Main:027")) Common::PlaySoundEffect("Main:027");
}

// ---- the newborn's hooks ----

void AnimalBabyBehaviour::PlayIdle() {
    if (type == AnimalLifeTypes::Newborn) PlayNewborn(newbornAwakeAni, true);
    else if (type == AnimalLifeTypes::Egg) PlayEgg(StageAni(eggIdleAni), true);
}

void AnimalBabyBehaviour::MealTips() {
    if (!YQDataMangager::IsNewBornTipCompleteBQ()) {
        YQDataMangager::SetNewBornTipCompleteBQ();
        BrindlecapHelper::Track("newGuide", {std::int64_t(2), std::int64_t(1)});
    }
    YQDataMangager::SetNewBornTip();
    FingerTipHelper::StopFingerMoveTip(GameObject::Find("GameUI"));
}

void AnimalBabyBehaviour::ReportCanGrow() { BrindlecapHelper::Track("petEgg", {std::int64_t(5), AnimalTypeName(animalData.type)}); }

void AnimalBabyBehaviour::EatingEndDone() {
    // In the tutorial the first finished meal skips the sleep and makes the newborn ready to grow
    // at once. Note the opposite senses below: the flag goes to false while the saved value goes
    // to 1.
    if (!World::tutorialMode) {
        ChangeStatus(AnimalBabyStatus::Sleep);
        return;
    }
    NewbornCanGrow();
    World::tutorialMode = false;
    SavedData::SetInt("tutorialMode", 1);
}

// ---- growth ----

void AnimalBabyBehaviour::GrowUp() {
    const std::string name = AnimalTypeName(animalData.type);
    World* room = World::instance();
    // The saved mark keeps the grown count to one per pet type, however often that type grows up.
    if (!GameDataManager::IsPetGrowUp(name)) {
        GameDataManager::AddPetGrowCount();
        GameDataManager::SetPetGrowUp(name);
    }
    // Holds only while the room has no grown pet, so it has to be asked before CreateGrownPet
    // below.
    if (room != nullptr && room->animals.empty()) {
        if (YQDataMangager::IsGrowTip()) {
            BrindlecapHelper::Track("newGuide", {std::int64_t(3), std::int64_t(1)});
            YQDataMangager::SetGrowTip();
            FingerTipHelper::StopFingerClickTip(gameObject());
        }
        if (GameDataManager::IsFirstPetGrow()) {
            if (GameObject* ui = GameObject::Find("GameUI")) {
                if (engine::Transform* rate = ui->transform()->Find("5StarRate")) rate->gameObject()->SetActive(true);
                if (ZAZidadi::Instance().GetChannelName() == "OPPO")
                    if (engine::Transform* more = ui->transform()->Find("MoreBtn")) more->gameObject()->SetActive(true);
            }
            if (CommonUI* hud = CommonUI::Instance()) hud->Scale1();
        }
        // The boxes come after this object is gone, so they ask for the room again.
        const auto gift = [](GiftboxType kind, bool custom, Vector3 at) {
            return [kind, custom, at] {
                if (World* r = World::instance()) r->CreateGift(kind, custom, at, true, true);
            };
        };
        engine::Tweens().DelayedCall(0.25, gift(GiftboxType::Tovra, false, {}));
        engine::Tweens().DelayedCall(0.5, gift(GiftboxType::Coins, true, {5.85f, 0, -0.5f}));
        engine::Tweens().DelayedCall(0.75, gift(GiftboxType::PetDress, false, {}));
    }
    Common::PlaySoundEffect("Common:039");

    const PetConfig* row = PetConfigWrap::Tem(name);
    std::string game = row ? row->game : std::string();
    if (!game.empty() && !GameDataManager::CanPlayGame(game)) {
        CommonUI* hud = CommonUI::Instance();
        // A game outside the p004 group is unlocked at once, and then p004_basketball becomes the
        // candidate for the second step. A p004 game skips this block and is unlocked only if
        // CanUnlockP004 agrees.
        if (game.find("p004") == std::string::npos) {
            GameDataManager::UnlockGame(game);
            if (hud) hud->RefreshNewGameDot();
            game = "p004_basketball";
        }
        if (GameDataManager::CanUnlockP004()) {
            GameDataManager::UnlockGame(game);
            if (hud) hud->RefreshNewGameDot();
        }
    }
    SavedData::SetInt("GamesUnlocked", 1);
    if (room == nullptr) return;
    room->SetGameUIActive(true);

    room->CreateGrownPet(animalData.type, AnimalLifeTypes::Adult, transform()->position());
    const auto mine = [this](const engine::ComponentHandle<AnimalBabyBehaviour>& h) { return h.id() == id(); };
    // Off these two lists before RefreshBottle, so that the pet no longer stands there as a
    // newborn. The babyAnimals entry stays until OnDestroy.
    std::erase_if(room->newborns, mine);
    std::erase_if(room->newbornsHatched, mine);
    RefreshBottle();
    // The effects hang on the parent because this object is about to be destroyed and would take
    // its children with it.
    GameObject* parent = gameObject()->parent();
    const Vector3 local = transform()->localPosition();
    const Vector3 at = local + Vector3{0, 0, local.z};
    Particle("Particals/linshi/main/spet_show.prefab", parent, at);
    Particle("Particals/linshi/main/pet_change.prefab", parent, at);
    BrindlecapHelper::Track("petEgg", {std::int64_t(6), name, std::string(), std::string(), std::int64_t(room->getNewBornCount()), SecondsSince("animal_egg_newborn_time_" + name)});
    // Last, as the lines above still read this object's transform and record. Init also goes on
    // using the object after this returns.
    GameObject::Destroy(gameObject());
}

void AnimalBabyBehaviour::Update() {
    const float dt = engine::Time::deltaTime();
    PopIn(dt);
    // Counted down before the type's step and for both types; it may end slightly below zero,
    // which OnTouch accepts as over.
    if (tapToHatchCooldown > 0) tapToHatchCooldown -= dt;
    // The type is tested once per frame, so an egg that hatches inside EggStep gets its first
    // NewbornStep on the next frame.
    if (type == AnimalLifeTypes::Egg) EggStep();
    else if (type == AnimalLifeTypes::Newborn) NewbornStep(dt);
}
