/*
 * Runs a newborn from its arrival until a grown girl takes its place. Start restores the saved
 * meal count, state and status, then Init stores the record and either sets up the newborn or
 * grows it. A finished meal leads to sleep or to readiness, and a tap on a ready newborn calls
 * Init again with the Adult stage, which ends in GrowUp. The room's lists hold handles to the
 * newborn, so both growth and destruction have to take it out of them.
 */
#include "world/TovraBabyBehaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/LinkFields.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "shell/YQDataMangager.h"
#include "world/MindBubble.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

const engine::FieldTable& TovraBabyBehaviour::Fields() {
    using T = TovraBabyBehaviour;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Inherit<NewbornBase>().Add("templateFXEgg", &T::templateFXEgg);
    return t;
}

// Has to run before Start, which otherwise makes a tovra001 newborn numbered from the store.
void TovraBabyBehaviour::SetRecord(const TovraData& record) {
    tovraData = record;
    m_hasRecord = true;
}

void TovraBabyBehaviour::Awake() {
    if (World* room = World::instance()) room->babyTovras.emplace_back(this);
    transform()->SetLocalScale({0, 0, 0});
    if (MindBubble* bubble = mindBubble.Get()) {
        const Vector3 p = bubble->transform()->localPosition();
        bubble->transform()->SetLocalPosition({-0.17f, 2.38f, p.z});
    }
}

void TovraBabyBehaviour::OnDestroy() {
    World* room = World::instance();
    if (room == nullptr) return;
    // Handles whose object is already gone match too, so each removal also sweeps out dead
    // entries.
    const auto mine = [this](const engine::ComponentHandle<TovraBabyBehaviour>& h) { return h.id() == id() || !h.Get(); };
    std::erase_if(room->babyTovras, mine);
    std::erase_if(room->newbornsTovar, mine);
    std::erase_if(room->newbornsTovarHatched, mine);
}

void TovraBabyBehaviour::Start() {
    if (World* room = World::instance()) room->newbornsTovar.emplace_back(this);
    status = AnimalBabyStatus::Idle;
    MakeNewbornAnimations();
    Vector3 p = transform()->position();
    // Height follows from depth, so the newborn stands on the floor wherever its z puts it.
    p.y = World::GetYFromZ(p.z);
    transform()->SetPosition(p);
    if (!m_hasRecord) {
        tovraData = TovraData(TovraTypes::tovra001, TovraLifeTypes::Newborn);
        tovraData.id = SavedData::GetInt("tovra001Number", 0);
    }
    feedToGrowCounter = std::max(0, SavedData::GetInt(Key("feedToGrowCounter"), 0));
    const int savedState = SavedData::GetInt(Key("babyState"), 1), savedStatus = SavedData::GetInt(Key("babyStatus"), 1);
    // A stored number outside 0 to 3 falls back to CanInteract here and to Idle below: 3 is kept,
    // 7 is not. Both values must be loaded before Init, because InitNewborn resumes from them.
    state = savedState >= 0 && savedState <= 3 ? AnimalBabyState(savedState) : AnimalBabyState::CanInteract;
    status = savedStatus >= 0 && savedStatus <= 3 ? AnimalBabyStatus(savedStatus) : AnimalBabyStatus::Idle;
    Init(tovraData);
}

void TovraBabyBehaviour::Init(const TovraData& record) {
    tovraData = record;
    type = record.lifeType;
    if (GameObject* rig = newbornRig.Get()) rig->SetActive(false);
    const std::string name = TovraTypeName(record.type);
    // A stored 0 means this type has not been recorded yet. The test must stay ahead of the SetInt
    // below, which writes the life stage under the same key and would hide a first appearance.
    if (SavedData::GetInt(name, 0) == 0 && !templateFXEgg.empty())
        if (GameObject* fx = GameUtil::InstantiateDump(templateFXEgg, gameObject()->parent()))
            fx->transform()->SetPosition(transform()->position());
    SavedData::SetInt(name, int(type));
    World::SavePosition(name, transform()->position());

    if (type == TovraLifeTypes::Newborn) InitNewborn();
    else if (type == TovraLifeTypes::Adult) GrowUp();

    if (GameObject* shown = currentRigObj.Get()) shown->SetActive(true);
    // Skins are named by the digits after "tovra0": "tovra001" gives "01". A name without that
    // prefix is used whole.
    skinName = name.rfind("tovra0", 0) == 0 ? name.substr(6) : name;
    if (engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get(); skeleton && skeleton->skeleton()) {
        if (!skeleton->skeleton()->SetSkin(skinName)) engine::LogWarning("TovraBaby: the newborn has no skin \"" + skinName + "\"");
        // Slots can keep attachments of the former skin until they are reset; ApplyState then lays
        // the current animation over the setup pose.
        skeleton->skeleton()->SetSlotsToSetupPose();
        skeleton->ApplyState();
    }
    ChangeType(type);
}

void TovraBabyBehaviour::InitNewborn() {
    World* room = World::instance();
    // Without a matching row the sleep time and meal count keep the values they had.
    if (const NewbornData* row = RowFor(room ? room->tovraId : 0)) {
        sleepTime = sleepStateTimer = row->sleepDuration;
        feedToGrowCount = row->feedingCount;
    }
    // ChangeType stores "Newborn" only at the end of Init, so any other value here marks a first
    // set-up, which gets the heart and the show effect. Otherwise the saved status and state are
    // resumed.
    if (SavedData::GetString(Key("babyType"), "None") != "Newborn") {
        ChangeState(AnimalBabyState::ShowAffection);
        if (MindBubble* bubble = mindBubble.Get()) bubble->Show(MindBubbleState::Heart, 1.5f, false, -1);
        GameUtil::PlayParticleFromResource("Particals/linshi/main/egg_show.prefab", gameObject(), {0, 1.38f, 0}, 1, "Default", 0, true);
        ChangeStatus(AnimalBabyStatus::Idle);
    } else {
        // Copied first, so that the saved state is applied last whatever ChangeStatus does to it.
        const AnimalBabyState saved = state;
        ChangeStatus(status);
        ChangeState(saved);
    }
    // Init can run more than once; the id test keeps a single entry for each newborn.
    if (room != nullptr && std::none_of(room->newbornsTovarHatched.begin(), room->newbornsTovarHatched.end(), [this](const auto& h) { return h.id() == id(); }))
        room->newbornsTovarHatched.emplace_back(this);
    currentRigObj = newbornRig;
}

void TovraBabyBehaviour::ChangeType(TovraLifeTypes lifeType) {
    const char* names[] = {"None", "Newborn", "Baby", "Adult", "Null"};
    // The clamp keeps the index inside the table: a life stage of 7 would be stored as "Null".
    SavedData::SetString(Key("babyType"), names[std::clamp(int(lifeType), 0, 4)]);
    if (lifeType != TovraLifeTypes::Newborn) return;
    if (Timer* widget = timer.Get()) widget->Hide();
    RefreshBottle();
}

void TovraBabyBehaviour::ChangeState(AnimalBabyState next) {
    // The base makes the change first; the growth bubble is added only for a newborn that has
    // become ready, the one state in which OnTouch accepts a tap.
    NewbornBase::ChangeState(next);
    if (type != TovraLifeTypes::Newborn || next != AnimalBabyState::CanGrow) return;
    if (MindBubble* bubble = mindBubble.Get()) {
        bubble->Show(MindBubbleState::Growup, 0, false, 0.4f);
        bubble->refreshBubbleIcon(true, 0.15f, 0.76f);
    }
}

void TovraBabyBehaviour::PlayIdle() {
    if (type == TovraLifeTypes::Newborn) PlayNewborn(newbornAwakeAni, true);
}

void TovraBabyBehaviour::EatingEndDone() {
    // With the mode already on, a meal ends in sleep and readiness is not granted here.
    if (YQDataMangager::IsTovraTutorialMode()) {
        ChangeStatus(AnimalBabyStatus::Sleep);
        return;
    }
    // The very first Tovra newborn needs one meal only.
    YQDataMangager::SetTovraTutorialMode(1);
    NewbornCanGrow();
}

void TovraBabyBehaviour::OnTouch(const DarnTouchRef&) {
    if (type != TovraLifeTypes::Newborn || state != AnimalBabyState::CanGrow) return;
    // The stage is changed on a copy and handed to Init, which binds it and, seeing Adult, calls
    // GrowUp.
    TovraData record = tovraData;
    record.lifeType = TovraLifeTypes::Adult;
    Init(record);
}

void TovraBabyBehaviour::GrowUp() {
    World* room = World::instance();
    if (room == nullptr) return;
    // Tested before LoadTovra, so that the girl about to be made does not count as an earlier one.
    if (!YQDataMangager::IsGetTovraDress() && room->tovras.empty()) room->CameraMoveToTovraDress();
    room->LoadTovra(tovraData.type, TovraLifeTypes::Adult, transform()->position());
    Common::PlaySoundEffect("Common:039");
    const auto mine = [this](const engine::ComponentHandle<TovraBabyBehaviour>& h) { return h.id() == id(); };
    // The newborn leaves both lists before RefreshBottle, so nothing that reads them there still
    // finds it. Its babyTovras entry is left to OnDestroy.
    std::erase_if(room->newbornsTovar, mine);
    std::erase_if(room->newbornsTovarHatched, mine);
    RefreshBottle();
    // The effects hang on the parent, because this object is destroyed at the end and would take
    // its children along. That is why the position is the local one.
    GameObject* parent = gameObject()->parent();
    const Vector3 at = transform()->localPosition() + Vector3{0, 1.38f, 0};
    GameUtil::PlayParticleFromResource("Particals/linshi/main/giftbox_show.prefab", parent, at, 1, "Default", 0, true);
    GameUtil::PlayParticleFromResource("Particals/linshi/main/pet_change.prefab", parent, at, 1, "Default", 0, true);
    GameObject::Destroy(gameObject());
}

void TovraBabyBehaviour::Update() {
    const float dt = engine::Time::deltaTime();
    PopIn(dt);
    if (type == TovraLifeTypes::Newborn) NewbornStep(dt);
}
