// A bed's seats: getting in (by itself or dropped), the jump in and out along an arc, the sleep under a
// countdown, waking, the heart and the seats' restore at the room's start.
#include "world/BedBehaviour.h"

#include <limits>

#include "economy/CommonUI.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/Touchable.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/CoolDownTimer.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"
#include "world/ZZZ.h"

using engine::Vector3;

namespace {

// Seats 0 to 8 keep the seat number to one digit in the save keys.
constexpr int kMaxSeats = 9;

// The pet's animation on its own track, unless the pet plays none; an invalid entry then.
engine::TrackEntry PlayOnce(AnimalBehaviour* pet, RigAni AnimalAnimationsList::*ani) {
    AnimalAnimationsList* list = pet->animList.Get();
    if (pet->isAnimationBaked || !pet->animController || list == nullptr) return {};
    return pet->animController->PlayAni(list->*ani, false);
}

// An entry that is gone (or never played) does not hold the jump up.
bool Finished(const engine::TrackEntry& entry) { return !entry.isValid() || entry.isComplete(); }

// Scales the whole movement track, which carries Squat, InTheAir and Lay. BeginEquip doubles the
// speed and FinalizeRemove sets it back to 1.
void SetMovementSpeed(AnimalBehaviour* pet, float speed) {
    if (AnimalAnimationsList* list = pet->animList.Get(); list && list->TrackMovement && pet->animController)
        list->TrackMovement->setTimeScale(speed);
}

// Clears what the jump left on both tracks, so the lying pose starts from a clean rig.
void ResetBodyTracks(AnimalBehaviour* pet) {
    if (AnimalAnimationsList* list = pet->animList.Get()) {
        pet->ResetTrack(list->TrackEmotion);
        pet->ResetTrack(list->TrackMovement);
    }
}

// Lay is on the movement track and EyesClose on the emotion track, so the two play together.
void PlayLying(AnimalBehaviour* pet) {
    if (AnimalAnimationsList* list = pet->animList.Get()) {
        pet->PlayAnimation(list->Lay);
        pet->PlayAnimation(list->EyesClose);
    }
}

// While the bed sets the pet's position each frame, its collider is a trigger and its body
// kinematic, so that physics does not push against the jump. FinalizeRemove undoes both.
void SetBodyInBed(AnimalBehaviour* pet, bool inBed) {
    if (engine::SphereCollider* sphere = pet->myCollider.Get()) sphere->SetIsTrigger(inBed);
    if (engine::Rigidbody* body = pet->rb.Get()) body->SetIsKinematic(inBed);
}

// CollisionEnter turns the pet away from this bed until the cooldown has run out.
void StartCooldown(AnimalBehaviour* pet, engine::GameObject* bed) {
    if (CoolDownTimer* cooldown = pet->coolDownTimer.Get()) cooldown->StartTimer(bed, BedBehaviour::kCooldownSeconds);
}

// Uses the same format that RestoreSeat parses, so a time written here can be read back.
std::string NowText() { return engine::Clock::now().ToText(Timer::kStoredFormat); }

// Handles of pets that are gone may still be in the list and are not counted.
int LiveCount(const std::vector<engine::ComponentHandle<AnimalBehaviour>>& pets) {
    int n = 0;
    for (const auto& handle : pets)
        if (handle.Get()) ++n;
    return n;
}

} // namespace

const engine::FieldTable& BedBehaviour::Fields() {
    using T = BedBehaviour;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("timers", &T::timers)
                                            .Add("zzzs", &T::zzzs)
                                            .Add("animalPositions", &T::animalPositions)
                                            .Add("hoverFeedback", &T::hoverFeedback)
                                            .Add("bedType", &T::bedType)
                                            .Add("jumpHeight", &T::jumpHeight)
                                            .Add("smoothTime", &T::smoothTime)
                                            .Add("itemInteractiveKey", &T::itemInteractiveKey);
    return t;
}

// ---- keys and questions ----

std::string BedBehaviour::ActiveKey(int s) const { return "BedSeat" + std::to_string(s) + "Active" + std::to_string(bedType); }
// Seat and type stand side by side with nothing between them, so each must be one digit: seat 1
// with type 10 and seat 11 with type 0 would both give "BedSeat110".
std::string BedBehaviour::EndKey(int s) const { return "BedSeat" + std::to_string(s) + std::to_string(bedType); }
std::string BedBehaviour::StartKey(int s) const { return "BedSeatStart" + std::to_string(s) + std::to_string(bedType); }
std::string BedBehaviour::AnimalKey(int s) const { return "BedSeat" + std::to_string(s) + "Animal" + std::to_string(bedType); }
std::string BedBehaviour::SelfKey(int s) const { return "BedSeat" + std::to_string(s) + "Self" + std::to_string(bedType); }

// The integer division drops the remainder, so the time grows in steps of ten seconds: 3 pets give
// 9 / 10 = 0 and 10 seconds, 4 give 16 / 10 = 1 and 20, 7 give 49 / 10 = 4 and 50.
int BedBehaviour::SleepSeconds(int grownPets) { return (grownPets * grownPets / 10) * 10 + 10; }

// A seat outside the list counts as not empty, so nobody is put there. A seat whose pet no longer
// exists counts as empty.
bool BedBehaviour::IsSeatEmpty(int seat) const {
    return seat >= 0 && std::size_t(seat) < animals.size() && animals[std::size_t(seat)].Get() == nullptr;
}

// Null means no pet, no valid seat or no widget; UpdateEquiped takes a null as a finished
// countdown.
Timer* BedBehaviour::getTimer(const AnimalBehaviour* pet) const {
    if (pet == nullptr || pet->bedSeat < 0 || std::size_t(pet->bedSeat) >= timers.size()) return nullptr;
    return timers[std::size_t(pet->bedSeat)].Get();
}

// A seat without an anchor uses the bed's own position. A negative seat becomes a huge index in
// the cast and ends up there too.
Vector3 BedBehaviour::SeatPosition(int seat) const {
    const engine::GameObject* anchor = std::size_t(seat) < animalPositions.size() ? animalPositions[std::size_t(seat)].Get() : nullptr;
    return anchor ? anchor->transform()->position() : transform()->position();
}

// The bed hovers only while all its seats are free, so this must run after each change to the
// seats.
void BedBehaviour::TryEnableHoverFeedback() {
    HoverFeedback* feedback = hoverFeedback.Get();
    if (feedback == nullptr) return;
    bool allFree = true;
    for (int s = 0; s < int(animals.size()); ++s) allFree = allFree && IsSeatEmpty(s);
    feedback->canHover = allFree;
}

void BedBehaviour::OnTouch(const DarnTouchRef& touch) {
    if (HoverFeedback* feedback = hoverFeedback.Get()) feedback->HoldByTouch(touch);
}

// ---- lifecycle ----

void BedBehaviour::Awake() {
    // One empty seat per timer entry; the same index picks the seat's pet, timer, sleep marks and
    // anchor.
    animals.assign(timers.size(), {});
    // A feedback set by the template wins; otherwise the one on the bed's own object is used.
    if (!hoverFeedback.Get()) hoverFeedback = engine::ComponentHandle<HoverFeedback>(GetComponent<HoverFeedback>());
    if (bedType < 0 || bedType > 9 || SeatCount() > kMaxSeats)
        engine::LogError("BedBehaviour: \"" + gameObject()->name() + "\" has type " + std::to_string(bedType) + " and " +
                         std::to_string(SeatCount()) + " seats; its save keys need a single-digit type and at most 9 seats");
}

// The seats are restored on the first frame rather than at Start: the room loads its pets in the page's
// Start, which may run after this one.
void BedBehaviour::Start() {}

void BedBehaviour::Update() {
    // The flag is set before the restore, so it runs once, and ahead of the loop below, which then
    // already sees the restored pets.
    if (!m_restored) {
        m_restored = true;
        RestoreSeats();
    }
    for (int s = 0; s < int(animals.size()); ++s) {
        AnimalBehaviour* pet = animals[std::size_t(s)].Get();
        if (pet == nullptr) continue;
        // Each pet carries its own bed state, so one seat can be jumping while another sleeps.
        switch (pet->animalBedState) {
        case AnimalBedState::Equipping:
            PerformJump(pet, startPos, SeatPosition(s), int(AnimalBedState::Equipped));
            break;
        case AnimalBedState::Equipped:
            UpdateEquiped(pet);
            break;
        case AnimalBedState::Removing:
            // The way out runs from the seat to beginPos, the landing spot that BeginEquip worked
            // out when the pet came in.
            PerformJump(pet, SeatPosition(s), pet->beginPos, int(AnimalBedState::Removed));
            break;
        default:
            break;
        }
    }
}

// ---- getting in ----

void BedBehaviour::CollisionEnter(const engine::Collision& collision) {
    AnimalBehaviour* pet = collision.gameObject ? collision.gameObject->GetComponent<AnimalBehaviour>() : nullptr;
    if (pet == nullptr) return;
    const AnimalState state = pet->state();
    // A pet that is held, in a toy or waiting for food is not taken, even when it touches the bed.
    if (state == AnimalState::Dragging || state == AnimalState::InToy || state == AnimalState::WaitingForFood) return;
    if (pet->interact_type == InteractionTypes::StrongSwipe) return;
    if (CoolDownTimer* cooldown = pet->coolDownTimer.Get(); cooldown && !cooldown->IsCoolDownCompleteForObject(gameObject()))
        return;
    // The lowest free seat is taken; with none free the collision has no effect.
    for (int s = 0; s < SeatCount(); ++s) {
        if (!IsSeatEmpty(s)) continue;
        // Must come before BeginEquip, which reads the seat and the way of entry from bedData.
        pet->InitBedSeatData(s, true, true);
        BeginEquip(pet, false, true);
        return;
    }
}

// Expects bedData to be set. With equipLoad the pet counts as lying at once, without the jump or
// FinalizeEquip, so the caller has to set up the seat's widgets and pose. selfLoad leaves out the
// usage tracking here and the HUD heart on the way out.
void BedBehaviour::BeginEquip(AnimalBehaviour* pet, bool equipLoad, bool selfLoad) {
    isSelfLoad = selfLoad;
    if (pet == nullptr) return;
    if (!pet->CanUseObject(gameObject())) return;
    const int seat = pet->bedData.seat;
    if (seat < 0 || seat >= SeatCount()) {
        engine::LogError("BedBehaviour: \"" + gameObject()->name() + "\" has no seat " + std::to_string(seat));
        return;
    }
    if (!selfLoad) BrindlecapHelper::Track("itemInteractive", {itemInteractiveKey});

    pet->HideShadow();
    SetMovementSpeed(pet, 2);
    pet->SetState(AnimalState::InBed);
    // From here on Update finds the pet in its seat and drives it.
    animals[std::size_t(seat)] = engine::ComponentHandle<AnimalBehaviour>(pet);
    pet->bedSeat = seat;
    SetBodyInBed(pet, true);
    pet->jumpState = AnimalJumpState::InAir;
    const Vector3 p = pet->transform()->position();
    // The pet will later land beside the place it came from: from x 2 and z 3 it gets x 2.5 and z
    // 2, with y taken again from the new z.
    pet->beginPos = p + Vector3{0.5f, 0.0f, -1.0f};
    pet->beginPos.y = World::GetYFromZ(pet->beginPos.z);
    startPos = p;
    pet->transform()->SetParent(transform(), true);
    pet->jumpTime = 0;
    if (pet->bedData.enterOnCollision) {
        // One that walked in squats before it jumps.
        pet->jumpState = AnimalJumpState::Start;
        pet->trackEntry = PlayOnce(pet, &AnimalAnimationsList::Squat);
    }
    // Equipping lets Update play the jump; Equipped goes straight to the countdown check.
    pet->animalBedState = equipLoad ? AnimalBedState::Equipped : AnimalBedState::Equipping;
    pet->bedBehaviour = engine::ComponentHandle<BedBehaviour>(this);
}

// ---- the jump ----

void BedBehaviour::PerformJump(AnimalBehaviour* pet, Vector3 from, Vector3 to, int finalState) {
    // Called each frame until the jump is over: Start waits for the take-off squat, InAir moves
    // the pet, End waits for the landing squat and then finishes. A pet that plays no animations
    // has no valid entry, so both waits pass at once.
    switch (pet->jumpState) {
    case AnimalJumpState::Start:
        if (!Finished(pet->trackEntry)) return;
        pet->jumpState = AnimalJumpState::InAir;
        // An empty entry tells the InAir step that the landing squat has not started. The InTheAir
        // entry is left unstored for the same reason.
        pet->trackEntry = {};
        PlayOnce(pet, &AnimalAnimationsList::InTheAir);
        return;
    case AnimalJumpState::InAir:
        // The landing squat starts shortly before the pet touches down.
        if (!pet->trackEntry.isValid() && pet->jumpTime >= kLandingAt)
            pet->trackEntry = PlayOnce(pet, &AnimalAnimationsList::Squat);
        if (AnimateFromTo(pet, from, to, 0)) {
            pet->jumpState = AnimalJumpState::End;
            // The last step can carry jumpTime past 1, for example to 1.03, so the pet is put
            // exactly on the target.
            pet->transform()->SetPosition(to);
        }
        return;
    case AnimalJumpState::End:
        if (!Finished(pet->trackEntry)) return;
        pet->trackEntry = {};
        ResetBodyTracks(pet);
        PlayLying(pet);
        // finalState both ends the jump, since Update no longer calls this for the pet, and picks
        // the finishing method.
        pet->animalBedState = AnimalBedState(finalState);
        if (pet->animalBedState == AnimalBedState::Removed) FinalizeRemove(pet);
        else FinalizeEquip(pet);
        return;
    default:
        return;
    }
}

bool BedBehaviour::AnimateFromTo(AnimalBehaviour* pet, Vector3 from, Vector3 to, float rotation) {
    const float dt = engine::Time::deltaTime();
    // jumpTime runs from 0 to 1 over the arc, so a jump lasts equally long whatever the distance.
    pet->jumpTime += kJumpSpeed * dt;
    pet->transform()->SetPosition(World::Parabola(from, to, jumpHeight, pet->jumpTime));
    const float z = pet->transform()->eulerAngles().z;
    // With no time passed the angle is kept and the damping is not called.
    const float turned =
        dt > 0 ? engine::Mathf::SmoothDampAngle(z, rotation, smoothAngleVelocity, smoothTime, std::numeric_limits<float>::infinity(), dt) : z;
    pet->transform()->SetEulerAngles({0.0f, 0.0f, turned});
    return pet->jumpTime >= 1;
}

// ---- sleeping ----

void BedBehaviour::ShowSeat(int seat, bool on) {
    // Marks and timers are checked separately, as either list may be shorter or hold an empty
    // entry.
    const std::size_t s = std::size_t(seat);
    if (s < zzzs.size())
        if (ZZZ* marks = zzzs[s].Get()) on ? marks->Show() : marks->Hide();
    if (s < timers.size())
        if (Timer* widget = timers[s].Get()) on ? widget->Show() : widget->Hide();
}

void BedBehaviour::SetWidgetPet(int seat, AnimalBehaviour* pet) {
    // Links the pet to the touch target on the seat's timer; a null pet clears the link. Without a
    // timer or a Touchable nothing happens.
    Timer* widget = std::size_t(seat) < timers.size() ? timers[std::size_t(seat)].Get() : nullptr;
    Touchable* target = widget ? widget->GetComponent<Touchable>() : nullptr;
    if (target) target->animalBehaviour = engine::ComponentHandle<AnimalBehaviour>(pet);
}

// Runs once, when the jump in has ended. It puts the pet to sleep and saves the seat's flag, pet
// and end time, from which RestoreSeat rebuilds the seat.
void BedBehaviour::FinalizeEquip(AnimalBehaviour* pet) {
    const int s = pet->bedSeat;
    pet->HideShadow();
    pet->isOpenWakeUpPopUp = true;
    pet->Sleep();
    SavedData::SetInt(SelfKey(s), pet->bedData.enterOnCollision ? 1 : 0);
    SavedData::SetInt(ActiveKey(s), 1);
    SavedData::SetInt(AnimalKey(s), pet->animalData.id);
    if (pet->bedData.showTimer) {
        const World* room = World::instance();
        // The length depends on the grown pets in the room at this moment; later arrivals do not
        // change a running sleep.
        const int seconds = SleepSeconds(room ? LiveCount(room->animals) : 1);
        ShowSeat(s, true);
        if (Timer* widget = timers[std::size_t(s)].Get()) {
            widget->SetTime(engine::TimeSpan::FromSeconds(seconds), false, StartKey(s));
            // The end is read back from the widget after SetTime, so the saved time is the one it
            // counts to.
            SavedData::SetString(EndKey(s), widget->targetTime.ToText(Timer::kStoredFormat));
        } else {
            SavedData::SetString(EndKey(s), engine::Clock::now().AddSeconds(seconds).ToText(Timer::kStoredFormat));
        }
        SetWidgetPet(s, pet);
    }
    TryEnableHoverFeedback();
}

void BedBehaviour::UpdateEquiped(AnimalBehaviour* pet) {
    // A seat whose countdown is gone would hold its pet for ever.
    Timer* widget = getTimer(pet);
    if (widget && !widget->IsDone()) return;
    ShowSeat(pet->bedSeat, false);
    SetWidgetPet(pet->bedSeat, nullptr);
    BeginRemove(pet);
}

void BedBehaviour::CompleteSleepTime(AnimalBehaviour* pet) {
    // Only a pet lying in this bed can be woken; one on its way in or out is left to its jump.
    if (pet == nullptr || pet->bedBehaviour.Get() != this || pet->animalBedState != AnimalBedState::Equipped) return;
    // The end is moved to now because the seat stays marked active until the jump out is over. A
    // restore in between then finds the sleep finished.
    SavedData::SetString(EndKey(pet->bedSeat), NowText());
    ShowSeat(pet->bedSeat, false);
    SetWidgetPet(pet->bedSeat, nullptr);
    BeginRemove(pet);
}

// ---- getting out ----

void BedBehaviour::BeginRemove(AnimalBehaviour* pet) {
    // Only starts the way out: the seat stays taken and its flag saved until FinalizeRemove, after
    // the jump.
    pet->isOpenWakeUpPopUp = false;
    pet->jumpTime = 0;
    StartCooldown(pet, gameObject());
    pet->trackEntry = PlayOnce(pet, &AnimalAnimationsList::Squat);
    // Neutral goes on the emotion track, where EyesClose was, and so leaves the squat on the
    // movement track alone.
    PlayOnce(pet, &AnimalAnimationsList::Neutral);
    pet->jumpState = AnimalJumpState::Start;
    pet->animalBedState = AnimalBedState::Removing;
}

void BedBehaviour::FinalizeRemove(AnimalBehaviour* pet) {
    const int s = pet->bedSeat;
    pet->jumpTime = 0;
    SetMovementSpeed(pet, 1);
    // Started again on landing, so the full cooldown counts from the moment the pet's body is
    // solid beside the bed.
    StartCooldown(pet, gameObject());
    pet->SetState(AnimalState::Walking);
    SetBodyInBed(pet, false);
    World* room = World::instance();
    engine::GameObject* parent = room ? room->gameParent.Get() : nullptr;
    // BeginEquip made the pet a child of the bed; it now returns to the room's parent, or to none
    // if there is no room.
    pet->transform()->SetParent(parent ? parent->transform() : nullptr, true);

    ShowSeat(s, false);
    SavedData::SetInt(ActiveKey(s), 0);
    // The seat must be emptied before the hover check, which looks at this list.
    if (std::size_t(s) < animals.size()) animals[std::size_t(s)] = {};
    TryEnableHoverFeedback();
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::PlayMainToy, 1);
    // The heart is tracked for every sleep but shown in the HUD only when the pet did not get in
    // by itself.
    if (!isSelfLoad)
        if (CommonUI* hud = CommonUI::Instance()) {
            const float cameraX = room ? room->cameraX() : 0.0f;
            hud->AddHeart2(1, transform()->position() - Vector3{cameraX, 0.0f, 0.0f}, 20);
        }
}

// ---- the restore ----

void BedBehaviour::RestoreSeats() {
    for (int s = 0; s < SeatCount(); ++s) {
        if (SavedData::GetInt(ActiveKey(s), 0) == 1) RestoreSeat(s);
        else ShowSeat(s, false);
    }
    TryEnableHoverFeedback();
}

void BedBehaviour::RestoreSeat(int s) {
    const World* room = World::instance();
    // The HasKey test keeps a missing key from being read as the pet with id 0.
    AnimalBehaviour* pet = room && SavedData::HasKey(AnimalKey(s)) ? room->FindAnimalByID(SavedData::GetInt(AnimalKey(s), 0)) : nullptr;
    if (pet == nullptr) {
        // A seat that names no grown pet is freed, so the bed takes pets again.
        engine::LogWarning("BedBehaviour: seat \"" + ActiveKey(s) + "\" names no grown pet (\"" + AnimalKey(s) + "\" = " +
                           SavedData::GetString(AnimalKey(s), "none") + "); the seat is freed");
        ShowSeat(s, false);
        SavedData::SetInt(ActiveKey(s), 0);
        return;
    }
    const std::string endText = SavedData::GetString(EndKey(s), "");
    const auto end = engine::DateTime::Parse(endText, Timer::kStoredFormat, engine::DateTimeKind::Local);
    if (!end) engine::LogWarning("BedSeat: unreadable end \"" + endText + "\" under \"" + EndKey(s) + "\"; the sleep is over");
    // A sleep that ran out while the room was closed is settled on the spot: no jump, the seat is
    // freed and the heart is tracked. The cooldown keeps the pet from getting straight back in.
    if (!end || engine::Clock::now() > *end) {
        ShowSeat(s, false);
        SavedData::SetInt(ActiveKey(s), 0);
        StartCooldown(pet, gameObject());
        pet->ShowShadow();
        BQUtils::TrackAddHeart(BQUtils::GetHeartType::PlayMainToy, 1);
        return;
    }
    ShowSeat(s, true);
    // The countdown must be running before the pet counts as Equipped, because Update checks it
    // later in this same frame and would wake the pet.
    if (Timer* widget = timers[std::size_t(s)].Get()) widget->SetTime(*end, true, StartKey(s));
    SetWidgetPet(s, pet);
    pet->isOpenWakeUpPopUp = true;
    pet->InitBedSeatData(s, true, false);
    BeginEquip(pet, true, true);
    ResetBodyTracks(pet);
    PlayLying(pet);
    pet->jumpTime = 1;
    // The move comes after BeginEquip, which works out the landing spot from where the pet stood;
    // done earlier, that spot would be measured from the seat.
    pet->transform()->SetPosition(SeatPosition(s));
    pet->HideShadow();
}
