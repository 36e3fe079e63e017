/*
 * Takes a pet into each pot, looks for a recipe that fits the pair, runs the working animation and
 * gives out the result. PutIn fills a pot and ends in Check, which leaves its verdict in
 * _canSuccess and _resultKey for StartMachine and WorkingCycleDone. During a run OnRigEvent counts
 * the finished cycles, and m_running keeps out new pets and second starts. Pets leave through
 * LetAnimGo, whether replaced, taken out by the player or released after the run; it gives back
 * the touches, shadow and hover that were switched off.
 */
#include "room_objects/SynthesizerToy.h"

#include <algorithm>
#include <cctype>

#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetData.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/SynthesizerToyTip.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "tables/PetConfigWrap.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::GameObject;

namespace {

// The machine's own sounds come from where it stands, heard from 1 to 20 units away.
constexpr float kSoundMinDistance = 1.0f;
constexpr float kSoundMaxDistance = 20.0f;
// A pet put beside another at the very same depth is drawn behind it, so the two never flicker.
constexpr float kLastPetStep = 0.001f;
constexpr float kRightPetStep = 0.005f;
// The "unlockItem" kind of a pet made by the machine.
constexpr std::int64_t kUnlockBySynthesis = 8;

// A null pet gives an empty name, which is what Track reports for an empty pot.
std::string PetName(const AnimalBehaviour* pet) { return pet ? AnimalTypeName(pet->animalData.type) : std::string(); }

// The lambda takes an unsigned char because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void MoveZ(GameObject* obj, float by) {
    engine::Vector3 p = obj->transform()->position();
    p.z += by;
    obj->transform()->SetPosition(p);
}

} // namespace

const engine::FieldTable& SynthesizerToy::Fields() {
    using T = SynthesizerToy;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<ToyBase>()
                                            .Add("skeletonAnimation", &T::skeletonAnimation)
                                            .Add("successAnimName", &T::successAnimName)
                                            .Add("failedAnimName", &T::failedAnimName)
                                            .Add("idleAniName", &T::idleAniName)
                                            .Add("runningAnimName", &T::runningAnimName)
                                            .Add("leftPotGo", &T::leftPotGo)
                                            .Add("rightPotGo", &T::rightPotGo)
                                            .Add("_startButton", &T::_startButton);
    return t;
}

// Builds the recipes from the pet table: the row's key is the result and its value holds the two
// parents.
std::vector<SynthesizerToy::AnimCompositeData> SynthesizerToy::CollectPairData() {
    std::vector<AnimCompositeData> datas;
    for (const PetConfig& row : PetConfigWrap::Dic()) {
        if (row.type != 3) continue;
        AnimCompositeData data;
        const std::size_t hash = row.value.find('#');
        if (hash == std::string::npos) engine::LogWarning("SynthesizerToy: recipe of " + row.key + " has no '#': " + row.value);
        // A value "a#b" gives the parents "a" and "b". Only the first '#' splits, so "a#b#c" gives
        // "a" and "b#c". Without a '#', substr(0, npos) takes the whole value as the first parent.
        data.SetParent(row.value.substr(0, hash), hash == std::string::npos ? std::string() : row.value.substr(hash + 1));
        data._result = row.key;
        datas.push_back(std::move(data));
    }
    return datas;
}

// ---- set-up ----

void SynthesizerToy::Start() {
    // Loaded first, because the bubble is handed this list below and Check searches it for each
    // pair.
    _compositeDatas = CollectPairData();
    if (engine::SkeletonAnimation* rig = skeletonAnimation.Get()) {
        rig->Initialize();
        if (engine::AnimationState* state = rig->state()) {
            // The callbacks hold a handle instead of this, and do nothing once the handle no
            // longer finds the machine.
            engine::ComponentHandle<SynthesizerToy> self(this);
            // The state and the listener id are kept so that OnDestroy can take the listener off
            // the same state again.
            m_listenedState = state;
            m_listener = state->AddListener([self](const engine::AnimationEvent& e) {
                if (SynthesizerToy* me = self.Get()) me->OnRigEvent(e);
            });
        }
    } else {
        engine::LogWarning("SynthesizerToy: no rig on " + gameObject()->name() + "; it works without its animations");
    }
    PlayMachineIdleAnim();
    tip = engine::ComponentHandle<SynthesizerToyTip>(gameObject()->GetComponentInChildren<SynthesizerToyTip>(true));
    if (SynthesizerToyTip* bubble = tip.Get()) {
        GiveTipItsAtlas();
        bubble->SetData(_compositeDatas);
        bubble->AutoShowTip();
    }
    engine::ComponentHandle<SynthesizerToy> self(this);
    GameUtil::AddClickEvent(_startButton.Get(), [self](GameObject*, engine::PointerEventData*) {
        // The button starts the machine as a tap on it does: with a pot empty it only bounces.
        if (SynthesizerToy* me = self.Get()) me->OnClickStart();
    });
}

// Gives the atlas to those icons of the bubble that have no asset data yet. The caller must have
// checked tip, which is used here without a test.
void SynthesizerToy::GiveTipItsAtlas() {
    std::shared_ptr<DynamicAssetData> atlas;
    for (auto* icon : tip->gameObject()->GetComponentsInChildren<DynamicAsset>(true)) {
        if (icon->dynamicAssetData()) continue;
        // Loaded only when the first icon without data turns up, then shared by the others. If
        // loading fails, one error is logged and the remaining icons are left as they are.
        if (!atlas) atlas = ResourcesManager::LoadByRelativePath<DynamicAssetData>(std::string(kIconAtlas) + ".png.asset");
        if (!atlas) {
            engine::LogError(std::string("SynthesizerToy: no atlas ") + kIconAtlas + " for the hint bubble's icons");
            return;
        }
        icon->StoreAssetData(atlas);
    }
}

// Ends the tweens and takes the listener off the rig. m_listenedState is a plain pointer, so it is
// compared with the rig's present state before it is used.
void SynthesizerToy::OnDestroy() {
    StopErrorRepeat();
    engine::Tweens().KillTarget(engine::TweenKeyOf(*this));
    // The rig is a child and goes first; its state went with it.
    if (engine::SkeletonAnimation* rig = skeletonAnimation.Get(); rig && rig->state() == m_listenedState && m_listenedState)
        m_listenedState->RemoveListener(m_listener);
    m_listenedState = nullptr;
}

// ---- the rig ----

void SynthesizerToy::PlayAnim(const std::string& name, bool loop) {
    // The machine's animations all play on track 0, so a new one takes the place of the one
    // before. Without a rig or a state the call does nothing.
    engine::SkeletonAnimation* rig = skeletonAnimation.Get();
    if (rig == nullptr) return;
    if (engine::AnimationState* state = rig->state()) state->SetAnimation(0, name, loop);
}

void SynthesizerToy::PlayMachineIdleAnim() {
    engine::LogInfo("PlayMachineIdleAnim");
    PlayAnim(idleAniName, true);
}

void SynthesizerToy::OnRigEvent(const engine::AnimationEvent& e) {
    // The looping animation reports Complete at the end of each pass. Other animations, and events
    // that come in after the run has ended, must not count.
    if (e.type != engine::AnimationEventType::Complete || e.animationName != runningAnimName || !m_running) return;
    ++_playCount;
    engine::LogInfo("count:" + std::to_string(_playCount));
    // The first three passes only raise the count; the fourth brings it to kWorkingCycles and ends
    // the run.
    if (_playCount >= kWorkingCycles) WorkingCycleDone();
}

void SynthesizerToy::PlaySound3D(const char* key) {
    Common::PlaySoundEffect3D(gameObject(), key, false, kSoundMinDistance, kSoundMaxDistance, 1.0f, 0.0f, 0);
}

void SynthesizerToy::Bounce() {
    Common::PlaySoundEffect("Common:010");
    GameUtil::playQAction(gameObject());
}

// ---- the pots ----

void SynthesizerToy::PutInLeftAnim(AnimalBehaviour* pet) { PutIn(_leftAnimGo, leftPotGo.Get(), pet); }

void SynthesizerToy::PutInRightAnim(AnimalBehaviour* pet) { PutIn(_rightAnimGo, rightPotGo.Get(), pet); }

// Puts a pet into one pot, clearing that pot and the pet's former one first. Nothing changes for a
// null pet or during a run. The pet must be InPod when this is done, or the next Update lets it go
// again.
void SynthesizerToy::PutIn(engine::ComponentHandle<AnimalBehaviour>& pot, GameObject* potGo, AnimalBehaviour* pet) {
    if (pet == nullptr || m_running) return;
    // The held pet has to go before the handle is overwritten: LetAnimGo ignores a pet that is in
    // neither pot, so it would never be released. Dropping the same pet into its own pot again
    // skips this.
    if (AnimalBehaviour* held = pot.Get(); held != nullptr && held != pet) LetAnimGo(held);
    // The same pet moved from the other pot leaves that one first.
    if (AnimalBehaviour* other = (&pot == &_leftAnimGo ? _rightAnimGo : _leftAnimGo).Get(); other == pet) LetAnimGo(pet);
    // Must come after the LetAnimGo calls above, which show the shadow again.
    pet->HideShadow();
    // A machine without this pot object takes the pet in at its own position.
    const engine::Vector3 at = potGo ? potGo->transform()->position() : transform()->position();
    pet->PutInside(at.x, at.y, at.z);
    engine::Vector3 local = pet->transform()->localPosition();
    local.z = 0;
    pet->transform()->SetLocalPosition(local);
    pot = engine::ComponentHandle<AnimalBehaviour>(pet);
    // The pet that was let go last may stand at exactly this depth. With both at z 2 it is moved
    // to 1.999; at any other depth it stays put.
    GameObject* last = _lastAnimGo.Get();
    if (last != nullptr && last != pet->gameObject() && last->transform()->position().z == pet->transform()->position().z)
        MoveZ(last, -kLastPetStep);
    Check();
}

void SynthesizerToy::SetPotCollider(GameObject* potGo, bool on) {
    if (potGo == nullptr) return;
    if (auto* box = potGo->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(on);
}

void SynthesizerToy::SetPetTouchable(AnimalBehaviour* pet, bool on) {
    if (pet == nullptr) return;
    if (engine::CircleCollider2D* c = pet->touchableCollider.Get()) c->SetEnabled(on);
}

// Judges the present pair and updates animation, sound and bubble to match. With fewer than two
// pets it only clears _canSuccess and names the pet that is there.
void SynthesizerToy::Check() {
    _canSuccess = false;
    AnimalBehaviour* left = _leftAnimGo.Get();
    AnimalBehaviour* right = _rightAnimGo.Get();
    if (left != nullptr && right != nullptr) {
        // Two pets at z 2 end up with the left one at 2 and the right one at 1.995.
        if (left->transform()->position().z == right->transform()->position().z) MoveZ(right->gameObject(), -kRightPetStep);
        DisableHover();
        const std::string l = PetName(left), r = PetName(right);
        for (const AnimCompositeData& recipe : _compositeDatas) {
            // A recipe whose result is already owned is passed over, so a fitting pair can still
            // count as wrong. Among the remaining ones the first in table order wins.
            if (!recipe.CanComposite(l, r) || GameDataManager::IsOwnPet(recipe.GetResult())) continue;
            _canSuccess = true;
            _resultKey = recipe.GetResult();
            break;
        }
        if (_canSuccess) {
            PlayAnim(successAnimName, true);
            PlaySound3D("Main:023");
        } else {
            if (SynthesizerToyTip* bubble = tip.Get()) bubble->ShowTip("");
            PlayError();
            StartErrorRepeat();
        }
    }
    // The left pet goes first when both pots are full. With both empty the bubble is left alone
    // here.
    if (SynthesizerToyTip* bubble = tip.Get()) {
        if (left != nullptr) bubble->ShowTip(PetName(left));
        else if (right != nullptr) bubble->ShowTip(PetName(right));
    }
}

void SynthesizerToy::Track(BqType type) {
    BrindlecapHelper::Track("synthesizer", {std::int64_t(type), PetName(_leftAnimGo.Get()), PetName(_rightAnimGo.Get())});
}

// Reports the error as well as showing it. The repeats play only the animation and sound, so a
// waiting wrong pair does not send an event every 4 s.
void SynthesizerToy::PlayError() {
    if (!_canSuccess) PlayAnim(failedAnimName, false);
    Track(BqType::Error);
    PlaySound3D("Main:024");
}

void SynthesizerToy::StartErrorRepeat() {
    // Ends the earlier repeat first, so two never run side by side and the next complaint comes a
    // full 4 s from now.
    StopErrorRepeat();
    engine::ComponentHandle<SynthesizerToy> self(this);
    engine::Tweens()
        .NewSequence()
        .AppendInterval(kErrorRepeatSeconds)
        .AppendCallback([self] {
            SynthesizerToy* me = self.Get();
            // The sequence loops without end, so it checks on each turn that both pots are still
            // full.
            if (me == nullptr || !me->bothFull()) return;
            me->PlayAnim(me->failedAnimName, false);
            me->PlaySound3D("Main:024");
        })
        .SetLoops(-1)
        .SetId(kErrorTweenerId)
        .SetTarget(engine::TweenTargetOf(*this));
}

void SynthesizerToy::StopErrorRepeat() { engine::Tweens().Kill(kErrorTweenerId); }

// ---- running ----

bool SynthesizerToy::bothFull() const { return _leftAnimGo.Get() != nullptr && _rightAnimGo.Get() != nullptr; }

void SynthesizerToy::OnClickStart() {
    // A second tap while it works would count the cycles again and report the start twice.
    if (m_running) return;
    if (bothFull()) StartMachine();
    else Bounce();
}

// Starts a run if both pots are full and Check approved the pair. It can be called directly, so it
// repeats the tests made in OnClickStart.
void SynthesizerToy::StartMachine() {
    if (m_running) return;
    // With a pot empty there is no pair to report: the tap only bounces the machine.
    if (!bothFull()) {
        Bounce();
        return;
    }
    // The verdict is from the last Check. LetAnimGo does not clear it, but a refilled pot goes
    // through PutIn and so through Check again before both pots are full.
    if (!_canSuccess) {
        PlayError();
        StartErrorRepeat();
        return;
    }
    // From here until the run ends, the pots and both pets take no touches. LetAnimGo switches the
    // pots back on.
    SetPotCollider(leftPotGo.Get(), false);
    SetPotCollider(rightPotGo.Get(), false);
    if (SynthesizerToyTip* bubble = tip.Get()) bubble->HideTip();
    // Both events are sent while the pots still hold the pets, since Track reads their names from
    // there.
    Track(BqType::Click);
    Track(BqType::Success);
    Common::PlaySoundEffect("Common:button");
    PlaySound3D("Main:025");
    // The count still stands at 4 after a completed run; without the reset the next run would end
    // after its first cycle.
    _playCount = 0;
    m_running = true;
    PlayAnim(runningAnimName, true);
    SetPetTouchable(_leftAnimGo.Get(), false);
    SetPetTouchable(_rightAnimGo.Get(), false);
}

// Ends a completed run: marks the result as owned, tells the listener, orders the egg and lets
// both pets go.
void SynthesizerToy::WorkingCycleDone() {
    // Cleared before CompoundEnd, or LetAnimGo would take the first release for a pet leaving in
    // the middle of the run.
    m_running = false;
    PlayMachineIdleAnim();
    AnimalBehaviour* left = _leftAnimGo.Get();
    AnimalBehaviour* right = _rightAnimGo.Get();
    SetPetTouchable(left, true);
    SetPetTouchable(right, true);
    // Once the result is owned, Check no longer accepts this recipe for the same pair.
    GameDataManager::SetOwnPet(_resultKey, true);
    // Called before CompoundEnd, so the listener gets the pets while they are still in their pots.
    if (OnCompositeEnd) OnCompositeEnd(left, right, _resultKey);
    // The pet type is looked up by the lower-case name, while ownership and tracking use the key
    // as the table spells it.
    const AnimalTypes made = AnimalTypeFromName(Lower(_resultKey));
    if (made == AnimalTypes::None) engine::LogError("SynthesizerToy: the result \"" + _resultKey + "\" names no pet; no egg");
    else if (World* room = World::instance()) room->BuyAnimal(made);
    BrindlecapHelper::Track("unlockItem", {kUnlockBySynthesis, GameUtil::GetPageName(PageNumber::P000), _resultKey, std::string("petegg"), _resultKey});
    CompoundEnd();
}

void SynthesizerToy::CompoundEnd() {
    if (AnimalBehaviour* left = _leftAnimGo.Get()) LetAnimGo(left);
    if (AnimalBehaviour* right = _rightAnimGo.Get()) LetAnimGo(right);
    // LetAnimGo already does this when it empties the last pot; the call here also covers pots
    // that held no pet.
    if (SynthesizerToyTip* bubble = tip.Get()) bubble->AutoShowTip();
}

// ---- letting go ----

void SynthesizerToy::LetAnimGo(AnimalBehaviour* pet) {
    if (pet == nullptr) return;
    // Noted before anything changes, because the handles are cleared only near the end. A pet in
    // neither pot is ignored, so a repeated call does no harm.
    const bool inLeft = _leftAnimGo.Get() == pet;
    const bool inRight = _rightAnimGo.Get() == pet;
    if (!inLeft && !inRight) return;
    // With one pet leaving there is no wrong pair left to complain about.
    StopErrorRepeat();
    if (m_running) {
        // A pet that leaves while the machine works (only the end of the run lets both go) ends the run
        // without an egg, so the machine is never left working for ever with a pot empty.
        m_running = false;
        SetPotCollider(leftPotGo.Get(), true);
        SetPotCollider(rightPotGo.Get(), true);
        // The pet that stays gets its touches back here; the leaving one gets them just below.
        SetPetTouchable(inLeft ? _rightAnimGo.Get() : _leftAnimGo.Get(), true);
    }
    if (engine::CircleCollider2D* c = pet->touchableCollider.Get()) c->SetEnabled(true);
    if (engine::SphereCollider* c = pet->myCollider.Get()) c->SetEnabled(true);
    // A pet the player has picked out keeps its drag; one still sitting in the pot walks off.
    if (pet->state() == AnimalState::InPod) {
        pet->SetState(AnimalState::Walking, false);
        // Gravity on and kinematic off hand the body back to the physics. A pet being dragged is
        // no longer InPod and skips this.
        if (engine::Rigidbody* body = pet->rb.Get()) {
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
        }
    }
    pet->ShowShadow();
    PlayMachineIdleAnim();
    EnableHover();
    // Remembered so that PutIn can keep this pet and the next one put in from sharing a depth.
    _lastAnimGo = pet->gameObject();
    if (inLeft) {
        _leftAnimGo = {};
        SetPotCollider(leftPotGo.Get(), true);
    }
    if (inRight) {
        _rightAnimGo = {};
        SetPotCollider(rightPotGo.Get(), true);
    }
    if (_leftAnimGo.Get() == nullptr && _rightAnimGo.Get() == nullptr)
        if (SynthesizerToyTip* bubble = tip.Get()) bubble->AutoShowTip();
}

// Notices pets that left without a call to LetAnimGo, by their state. If this happens during a
// run, LetAnimGo also ends the run.
void SynthesizerToy::Update() {
    if (AnimalBehaviour* left = _leftAnimGo.Get(); left && left->state() != AnimalState::InPod) LetAnimGo(left);
    if (AnimalBehaviour* right = _rightAnimGo.Get(); right && right->state() != AnimalState::InPod) LetAnimGo(right);
}

// ---- hover and bubble ----

HoverFeedback* SynthesizerToy::Hover() {
    // Searched for on first use and kept; an empty handle leads to a new search on the next call.
    if (hoverFeedback.Get() == nullptr)
        hoverFeedback = engine::ComponentHandle<HoverFeedback>(gameObject()->GetComponentInChildren<HoverFeedback>(true));
    return hoverFeedback.Get();
}

void SynthesizerToy::EnableHover() {
    if (HoverFeedback* hover = Hover()) {
        hover->canHover = true;
        hover->canScale = true;
    }
}

// Used by Check when both pots are full; LetAnimGo turns hovering on again as soon as one pet
// leaves.
void SynthesizerToy::DisableHover() {
    if (HoverFeedback* hover = Hover()) {
        hover->canHover = false;
        hover->canScale = false;
    }
}

void SynthesizerToy::ShowMachineCompositeTip(const std::string& key) {
    if (SynthesizerToyTip* bubble = tip.Get()) bubble->ShowTip(key);
}

// ---- the frame's admission, refused ----

void SynthesizerToy::EquipToy(AnimalBehaviour*, bool) {}
