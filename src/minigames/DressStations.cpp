/*
 * Both stations share one path: a press is followed until release, and if the finger stayed near
 * its start the release picks a random grown-up character, stores it in the preferences and loads
 * the room scene again. The same press may also pan the room, through a touch object handed to the
 * camera mover on press and given back on release. The subclasses supply the key prefix,
 * preference key and particles, and decide how the previous key is spelled and what is stored. The
 * pet station can also show a saved hat picture for a moment, apart from the tap path.
 */
#include "minigames/DressStations.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/Touchable.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "tables/PetConfigWrap.h"
#include "world/World.h"
#include "world/WorldTypes.h"

namespace {

engine::Prefs& Prefs() { return engine::Prefs::Shared(); }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Pads with zeros up to three digits: 7 gives "007" and 42 gives "042". Longer numbers and
// negative ones come back as they are.
std::string ThreeDigits(int n) {
    std::string digits = std::to_string(n);
    return n >= 0 && digits.size() < 3 ? std::string(3 - digits.size(), '0') + digits : digits;
}

constexpr DressStation::Kind kPersonKind{"tovra", "GameInP001TovraType", "Particals/linshi/P001_dressup/main_person_clothe"};
constexpr DressStation::Kind kPetKind{"pet", "GameInP001PetType", World::kPetClothParticles};

} // namespace

// ---- both stations ----

const engine::FieldTable& DressStation::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<DressStation>().Inherit<ToyBase>().Add("touch", &DressStation::touch);
    return t;
}

void DressStation::Awake() {
    ToyBase::Awake();
    engine::ComponentHandle<DressStation> self(this);
    // Turns a member function into an event callback. The handle makes events that outlive the
    // station harmless, and an event without pointer data is dropped.
    auto forward = [self](void (DressStation::*step)(const engine::PointerEventData&)) {
        return [self, step](engine::GameObject*, engine::PointerEventData* data) {
            if (DressStation* station = self.Get(); station != nullptr && data != nullptr) (station->*step)(*data);
        };
    };
    GameUtil::AddTouchEvent(gameObject(), forward(&DressStation::PointerDown), {}, forward(&DressStation::PointerDrag), {},
                            forward(&DressStation::PointerUp));
}

engine::Vector2 DressStation::ScreenPoint(const engine::PointerEventData& data) {
    // Through the UI canvas's plane and back with the main camera, as the press was seen; where that
    // plane is not met, the pointer's own position (the same point whenever the plane is met).
    engine::GameObject* ui = engine::GameObject::Find("GameUI");
    auto* rect = ui ? ui->GetComponent<engine::RectTransform>() : nullptr;
    engine::Camera* main = engine::Camera::Main();
    engine::Vector3 world;
    if (rect == nullptr || main == nullptr ||
        !engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, data.position, data.pressEventCamera(), world))
        return data.position;
    const engine::Vector3 screen = main->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

void DressStation::PointerDown(const engine::PointerEventData& data) {
    // Each press starts as a tap, whether or not the room can be panned; the returns below skip
    // only the panning.
    m_isTap = true;
    m_startPoint = ScreenPoint(data);
    m_panTouch.reset();
    World* room = World::instance();
    CameraMovement* mover = room ? room->camMovement.Get() : nullptr;
    if (mover == nullptr || !PansTheRoom()) return;
    m_panTouch = std::make_shared<DarnTouch>(data.position, room->gameCamera.Get());
    m_panTouch->touch.phase = engine::TouchPhase::Began;
    // The mover gets the same touch object that PointerDrag and PointerUp go on updating, so its
    // phase and position are set before it is handed over.
    mover->BeginDragging(m_panTouch);
}

void DressStation::PointerDrag(const engine::PointerEventData& data) {
    // Once the finger has gone kTapSlop or farther from the start, the press stays a drag, even if
    // the finger comes back.
    if (engine::Vector2::Distance(ScreenPoint(data), m_startPoint) >= kTapSlop) m_isTap = false;
    if (!m_panTouch) return;
    m_panTouch->touch.position = data.position;
    m_panTouch->touch.phase = engine::TouchPhase::Moved;
    m_panTouch->updatePos();
}

void DressStation::PointerUp(const engine::PointerEventData& data) {
    // Moving the touch out leaves m_panTouch empty, so a later drag or release cannot use a
    // finished pan. The Ended phase and last position are written before the mover is told, as
    // EndDragging receives this touch.
    if (DarnTouchRef finger = std::move(m_panTouch)) {
        finger->touch.position = data.position;
        finger->touch.phase = engine::TouchPhase::Ended;
        finger->updatePos();
        World* room = World::instance();
        if (CameraMovement* mover = room ? room->camMovement.Get() : nullptr) mover->EndDragging(*finger);
    }
    if (!m_isTap) return;
    // Cleared before acting, so a second release without a new press does not choose again.
    m_isTap = false;
    ActOnTap();
}

void DressStation::Bounce() {
    HoverFeedback* feedback = hoverFeedback.Get();
    engine::GameObject* art = feedback ? feedback->scaleObejct.Get() : nullptr;
    // The flag holds the feedback's own swell off until the pop ends; without an object nothing pops.
    if (art == nullptr) return;
    feedback->isPlayQAction = true;
    // The pop may end after the feedback is gone, so the callback looks it up through a handle.
    engine::ComponentHandle<HoverFeedback> handle(feedback);
    GameUtil::playQAction(art, [handle] {
        if (HoverFeedback* f = handle.Get()) f->isPlayQAction = false;
    });
}

std::vector<std::string> DressStation::Candidates() const {
    std::vector<std::string> keys;
    for (const PetConfig& row : PetConfigWrap::Dic())
        if (StartsWith(row.key, kind().keyPrefix) && GameDataManager::IsPetGrowUp(row.key)) keys.push_back(row.key);
    // Leaves out the current character so that a tap brings a change, but only when there is
    // another to take: with pet001 and pet002 grown up and pet002 worn, only pet001 remains, while
    // a lone pet001 stays in the list.
    if (keys.size() > 1) std::erase(keys, PreviousKey());
    return keys;
}

void DressStation::ActOnTap() {
    Bounce();
    const std::vector<std::string> keys = Candidates();
    // With nobody grown up the tap ends after the bounce: nothing is stored and no scene is
    // loaded.
    if (keys.empty()) return;
    StoreChoice(engine::Random::Shared().Element(keys));
    World* room = World::instance();
    if (room != nullptr) room->playClothParticles(kind().particles, gameObject(), {0.0f, 0.8f, 0.0f});
    Common::PlaySoundEffect("Common:038");
    // Scene touches go off and the room is marked as having a popup before the wait of
    // kSwitchDelay, so the room is not left open to input while the switch is pending. The choice
    // is already stored by then, ready for the scene that loads.
    PBase::SetSceneTouchEnable(false);
    if (room != nullptr) room->popupActive = true;
    GameUtil::DelayCall(kSwitchDelay, [] { LoadingScene::GotoScene(PBase::GetPageName(PageNumber::P001), "loading", 1); });
}

// ---- the person station ----

const engine::FieldTable& TovraDressBehaviour::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<TovraDressBehaviour>().Inherit<DressStation>();
    return t;
}

const DressStation::Kind& TovraDressBehaviour::kind() const { return kPersonKind; }

// Without a touch component the press still counts for taps, but it does not drag the camera.
bool TovraDressBehaviour::PansTheRoom() const { return touch.Get() != nullptr; }

std::string TovraDressBehaviour::PreviousKey() const {
    // With nothing stored the type counts as 1, which gives "tovra001".
    return "tovra00" + std::to_string(Prefs().GetInt(kPersonKind.typeKey, 1));
}

void TovraDressBehaviour::StoreChoice(const std::string& key) const {
    const PetConfig* row = PetConfigWrap::Tem(key);
    // The name stored is the row's game field, not the key as for pets; a key without a row stores
    // an empty name. The pet's type is left as it was.
    Prefs().SetString("ChoosedNpcName", row ? row->game : std::string());
    Prefs().SetInt(kPersonKind.typeKey, int(TovraTypeFromName(key)));
}

// ---- the pet station ----

const engine::FieldTable& PetDressBehaviour::Fields() {
    using T = PetDressBehaviour;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<DressStation>()
                                            .Add("matFinal", &T::matFinal)
                                            .Add("hat", &T::hat);
    return t;
}

const DressStation::Kind& PetDressBehaviour::kind() const { return kPetKind; }

// Only plays the pop. Choosing a pet runs through the pointer events that Awake binds, ending in
// ActOnTap.
void PetDressBehaviour::OnTouch(const DarnTouchRef& touch, StationTap) {
    (void)touch;
    GameUtil::playQAction(gameObject());
}

std::string PetDressBehaviour::PreviousKey() const { return "pet" + ThreeDigits(Prefs().GetInt(kPetKind.typeKey, 1)); }

void PetDressBehaviour::StoreChoice(const std::string& key) const {
    Prefs().SetString("ChoosedNpcName", key);
    Prefs().SetInt(kPetKind.typeKey, int(AnimalTypeFromName(key)));
    // The room's return reads the person first: one left from a dress-up that was not finished would
    // take this pet's place (the room's drop on this station clears it the same way).
    Prefs().SetInt(kPersonKind.typeKey, 0);
}

void PetDressBehaviour::InitHatData() {
    const std::string path =
        engine::Folders::persistent().string() + "/Hat" + std::to_string(Prefs().GetInt("Hatnum", 1)) + ".png";
    // No saved picture is a normal case and ends quietly; a file that exists but cannot be read or
    // decoded is logged below.
    if (!engine::Files::IsFile(path)) return;
    const auto bytes = engine::Files::ReadBytes(path);
    auto texture = engine::Texture2D::Create(2, 2);
    if (!bytes || !texture->LoadImage(*bytes)) {
        engine::LogWarning("PetDressBehaviour: the hat picture " + path + " cannot be read; the station shows no hat");
        return;
    }
    if (!matFinal) {
        engine::LogWarning("PetDressBehaviour: no hat material on the station");
        return;
    }
    // The picture goes on a copy kept in hatMaterial, so matFinal remains the template for the
    // next call.
    hatMaterial = engine::Material::Copy(*matFinal);
    hatMaterial->SetMainTexture(texture);
    ShowHat();
}

void PetDressBehaviour::ShowHat() {
    engine::GameObject* holder = hat.Get();
    if (holder == nullptr) return;
    engine::Transform& t = *holder->transform();
    // The hat springs from (3, 2, 0) to (3.6, 2.4, 0) in one second, and OnComplete then hides it.
    // Scale and material are set before the holder is switched on, so it does not appear with old
    // values.
    const engine::Vector3 start{3, 2, 0};
    t.SetLocalScale(start);
    engine::ComponentHandle<PetDressBehaviour> self(this);
    engine::TweenLocalScale(engine::Tweens(), t, start * 1.2f, 1.0)
        .SetEase(engine::Ease::OutElastic)
        .OnComplete([self] {
            if (PetDressBehaviour* station = self.Get()) station->OnComplete();
        });
    if (auto* renderer = holder->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(hatMaterial);
    holder->SetActive(true);
}

void PetDressBehaviour::OnComplete() {
    // Only hides the holder; hatMaterial is kept, and ShowHat resets the scale when it runs again.
    if (engine::GameObject* holder = hat.Get()) holder->SetActive(false);
}
