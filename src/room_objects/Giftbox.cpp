/*
 * Runs a gift box from its appearance to its opening. Awake hides it at scale zero, Start plays
 * its entrance and picks a picture, and Update grows and pulses it. Touched then takes one of two
 * paths: coins and Tovra are granted on the spot and end in RemoveGiftBox, while the furniture,
 * machine and dress kinds hand the box to the room's popup and are granted by ShowItemLevel. The
 * list record is matched by kind, not by box.
 */
#include "room_objects/Giftbox.h"

#include <cmath>
#include <limits>

#include "app_frame/RZSound2D.h"
#include "content/ResourcesManager.h"
#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/ItemsDisplay.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/EffectWidgets.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "tables/GrowUpGiftConfig.h"
#include "world/World.h"

using engine::Vector3;

namespace {

constexpr const char* kShowParticle = "Particals/linshi/main/giftbox_show.prefab";
constexpr const char* kTapParticle = "Particals/linshi/main/click_gift.prefab";
constexpr const char* kOpenParticle = "Particals/linshi/main/open_gift.prefab";

void TrackUnlock(std::int64_t kind, const std::string& item, const std::string& category) {
    BrindlecapHelper::Track("unlockItem", {kind, GameUtil::GetPageName(PageNumber::P000), item, category, item});
}

// The unlock kinds the tracking knows: a pet's hatching and a thing won in a game.
constexpr std::int64_t kHatchingPet = 9;
constexpr std::int64_t kGameGet = 10;

} // namespace

const engine::FieldTable& Giftbox::Fields() {
    using T = Giftbox;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("scaleSmoothTime", &T::scaleSmoothTime)
                                            .Add("scaleByZ", &T::scaleByZ)
                                            .Add("spriteRenderer", &T::spriteRenderer);
    return t;
}

void Giftbox::Awake() {
    transform()->SetLocalScale({0.0f, 0.0f, 0.0f});
    // The depth factor is kept before any pulse touches it; Update multiplies this base, so the
    // pulse does not build up from frame to frame.
    if (ScaleByZ* depth = scaleByZ.Get()) startZScale = depth->scaleMultiplier;
}

void Giftbox::Start() {
    if (IsInView(transform()->position())) {
        engine::LogInfo("giftbox is InView");
        // One entrance sound serves several boxes that appear together, and a box outside the view
        // starts none.
        if (!RZSound2D::IsPlaySoundEffect("Main:005")) Common::PlaySoundEffect("Main:005", 0.5f, false, 0.0f);
    }
    // The callback holds a handle, not the bare pointer, because the box may be destroyed within
    // the 0.2 seconds.
    engine::ComponentHandle<Giftbox> self(this);
    GameUtil::DelayCall(0.2f, [self] {
        if (Giftbox* box = self.Get())
            GameUtil::PlayParticleFromResource(kShowParticle, box->gameObject(), {0.0f, 1.5f, -0.01f}, 1.0f, "Default", 0);
    });
    ShowRandomPicture();
}

void Giftbox::ShowRandomPicture() {
    const int a = engine::Random::Shared().Range(1, 4);
    // A draw of 2 gives lwh002, loaded from UI/main/lwh002.png.asset.
    const std::string name = "lwh" + engine::NumberText::Padded(a, 3);
    auto data = ResourcesManager::LoadByRelativePath<DynamicAssetData>("UI/main/" + name + ".png.asset");
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    auto* image = renderer ? renderer->gameObject()->GetComponent<DynamicAsset>() : nullptr;
    // A missing picture leaves the template's.
    if (!data || image == nullptr) return;
    image->StoreAssetData(std::move(data));
    image->SetSpriteName(name + ".png");
    image->LoadTexture(true);
    image->isAutoNativeSize = true;
}

float Giftbox::PulseAt(float t) {
    // 90 degrees times 4 is a full turn per second, and 0.017453292 turns degrees into radians.
    // The sine is shifted into 0 to 1 before kPulse scales it: t = 0.25 gives 1.0, t = 0.5 gives
    // 1.04 and t = 0.75 gives 1.08.
    return 1.0f + kPulse * (std::sin((t - 0.5f) * 90.0f * 0.017453292f * 4.0f) + 1.0f) * 0.5f;
}

void Giftbox::Update() {
    // scaleVelocity carries the damping's speed between frames, so it must persist along with
    // scale.
    scale = engine::Mathf::SmoothDamp(scale, 1.0f, scaleVelocity, scaleSmoothTime, std::numeric_limits<float>::infinity(),
                                      engine::Time::deltaTime());
    transform()->SetLocalScale({scale, scale, scale});
    if (ScaleByZ* depth = scaleByZ.Get()) depth->scaleMultiplier = startZScale * PulseAt(engine::Time::time());
}

bool Giftbox::IsInView(Vector3 point) {
    const engine::Camera* cam = engine::Camera::Main();
    if (cam == nullptr) return false;
    const Vector3 v = cam->WorldToViewportPoint(point);
    // A point behind the camera can also land within 0 to 1, so its side of the camera is tested
    // as well.
    const Vector3 toPoint = (point - cam->transform()->position()).normalized();
    return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f &&
        Vector3::Dot(cam->transform()->forward(), toPoint) > 0.0f;
}

void Giftbox::PlayAtParent(const char* particle, Vector3 offset, float particleScale) {
    // The effect hangs on the box's parent, so destroying the box does not take it along; the
    // offset is therefore added to the box's local position.
    GameUtil::PlayParticleFromResource(particle, gameObject()->parent(), transform()->localPosition() + offset,
                                       particleScale, "Default", 0);
}

void Giftbox::Touched() {
    PlayAtParent(kTapParticle, {0.0f, 1.0f, -0.01f}, 1.0f);
    World* room = World::instance();
    switch (type) {
    case GiftboxType::ItemLevel:
    case GiftboxType::MatchingMachine:
    case GiftboxType::TovraDress:
    case GiftboxType::PetDress:
        // The box and its record stay for now, as the popup is given the box itself. popupActive
        // also makes the touch router ignore fingers on the main map.
        if (room != nullptr) {
            room->popupActive = true;
            room->OpenGetNewPopUp(this);
        }
        if (type == GiftboxType::MatchingMachine) TrackUnlock(kHatchingPet, "matching", "toy");
        else if (type == GiftboxType::TovraDress) TrackUnlock(kHatchingPet, "tovra_dress", "toy");
        else if (type == GiftboxType::PetDress) TrackUnlock(kHatchingPet, "pet_dress", "toy");
        else if (const GrowUpGiftConfig* row = GrowUpGiftConfig::Tem(giftData.giftName))
            TrackUnlock(kGameGet, row->key, "toy");
        break;
    case GiftboxType::Coins: {
        SavedData::SetInt("CoinGiftActive", 0);
        BQUtils::TrackAddHeart(BQUtils::GetHeartType::UnlockFirstPet, 10);
        // The camera's sideways offset is taken out of the start point: a box at x 5 with the
        // camera at 3 starts at 2.
        const Vector3 from = transform()->position() - Vector3{room ? room->cameraX() : 0.0f, 0.0f, 0.0f};
        if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(giftData.coinAmount, from, true);
        RemoveGiftBox();
        break;
    }
    case GiftboxType::Tovra:
        // Ownership is stored even without a room; just creating the character needs one.
        GameDataManager::SetOwnPet("tovra001", true);
        if (room != nullptr) room->createTovra();
        RemoveGiftBox();
        TrackUnlock(kHatchingPet, "tovra001", "tovra");
        break;
    default:
        break;
    }
}

void Giftbox::RemoveGiftBox() {
    if (!RZSound2D::IsPlaySoundEffect("Main:006")) Common::PlaySoundEffect("Main:006");
    if (onTouched) onTouched();
    // The record must leave the list before SaveGifts, or the opened box would be saved with the
    // rest.
    RemoveGiftBoxByType(giftData);
    if (World* room = World::instance()) room->SaveGifts();
    PlayAtParent(kOpenParticle, {0.0f, 0.0f, -0.01f}, 0.01f);
    engine::GameObject::Destroy(gameObject());
}

void Giftbox::RemoveGiftBoxByType(const GiftData& record) {
    World* room = World::instance();
    if (room == nullptr) return;
    auto& list = room->listGifts.list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->type == record.type) {
            // The return matters: erase invalidates the iterator, so the loop must not step it
            // again.
            list.erase(it);
            return;
        }
    }
}

void Giftbox::ShowItemLevel() {
    // Ownership by name is granted for every kind that gets here, and does not need the room.
    if (ItemsDisplay* furniture = ItemsDisplay::instance()) furniture->SetItemOwnedByName(giftData.giftName);
    World* room = World::instance();
    if (room == nullptr) return;
    switch (type) {
    case GiftboxType::ItemLevel:
        if (ItemsDisplay* furniture = ItemsDisplay::instance()) furniture->DisplayItems();
        break;
    case GiftboxType::MatchingMachine:
        YQDataMangager::SetMatchingMachine(1);
        room->createMatchingMachine();
        break;
    case GiftboxType::TovraDress:
        YQDataMangager::SetTovraDress(1);
        room->createTovraDress();
        break;
    case GiftboxType::PetDress:
        YQDataMangager::SetPetDress(1);
        room->createPetDress();
        break;
    default:
        break;
    }
}
