// The room's start and stop, run by the room page: the start loads the room and then plays, once each, the
// rewards that the other pages left behind (a hat, a drawing, a trophy, a dress-up item, a jumper piece);
// the stop saves and empties the room. The rate-us reward is bound when the room is made.
#include <filesystem>

#include "economy/CommonUI.h"
#include "economy/PopupItemGetNew.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/DressStations.h"
#include "minigames/HatsController.h"
#include "minigames/Stars.h"
#include "panels/FiveStarRateScript.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/Common.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/EffectWidgets.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/PBase.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "app_frame/ZAZidadi.h"
#include "tables/CommonTemplate.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/Trophies.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Shorthand for the shared preferences, through which the other pages hand over their reward flags
// and numbers.
engine::Prefs& Prefs() { return engine::Prefs::Shared(); }

// The existence test in GameStarted and the icon in FlyPainting both use this path, so the picture
// that flies is the file that was looked for.
std::string PaintingPath() { return engine::Folders::persistent().string() + "/213Drawing/SavedDraw.png"; }

constexpr const char* kItemShowParticle = "Particals/linshi/main/item_show";
constexpr const char* kFlyInOverlay = "Prefab/UI/itemgetnew";
constexpr const char* kTrophyAtlas = "UI/Atlas/trophy";
// Every reward icon waits 2 s on the overlay, then flies for 0.2 s.
constexpr float kFlyDelay = 2.0f;
constexpr float kFlyTime = 0.2f;

// Hearts paid for a hat or a drawing: 10 in group B, 5 otherwise. The rate-us reward has its own
// fixed 30.
int RewardHearts() { return AbTest::IsBGroup() ? 10 : 5; }

} // namespace

// Binds the finish callback on the rate panel, looked up with inactive children included because
// the panel may be hidden at this point. Without the panel nothing is bound. A channel that has no
// row in the table leaves the panel's url as it was.
void World::InitFiveStart() {
    GameObject* ui = GameObject::Find("GameUI");
    auto* rate = ui ? ui->GetComponentInChildren<FiveStarRateScript>(true) : nullptr;
    if (rate == nullptr) return;
    if (const CommonTemplate* row = CommonTemplate::OfChannel(ZAZidadi::Instance().GetChannelName()))
        rate->url = row->THIS_APP_STORE_URL;
    // The callback can run after the panel is destroyed, so it keeps a handle instead of the raw
    // pointer. The hearts are paid before the handle is tested and so do not depend on the panel.
    engine::ComponentHandle<FiveStarRateScript> handle(rate);
    rate->OnFinishRate = [handle] {
        if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(30);
        // The panel may have gone with its scene while the store page was open.
        if (FiveStarRateScript* panel = handle.Get()) {
            panel->transform()->SetLocalScale({0.0f, 0.0f, 0.0f});
            panel->gameObject()->SetActive(false);
        }
    };
}

void World::initWorldStart() {
    Prefs().SetString("Jump_P002recordBq", "false");
    // Set before the room loads. Update writes "LastTime" while this is true, and GameStopped
    // clears it.
    inGame = true;
    GameStarted();
    ScaleByZ::offs = 0;
    if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->SetTargetFrameRate(60);
}

// Loads the room, then works through the reward flags. Each flag is cleared before or as its
// reward starts, so a second start does not play it again. InitTrophies and LoadData come first
// because the steps below read the shelf and the character lists.
void World::GameStarted() {
    if (Prefs().GetInt("gameLaunched", 0) != 1) Prefs().SetInt("gameLaunched", 1);
    // Rebuilt at each start, because the buttons belong to the current HUD. The list has to be
    // filled before SetGameUIActive can work on it.
    uiGames.clear();
    if (CommonUI* hud = CommonUI::Instance()) uiGames = {hud->gameButton, hud->animButton};
    SetGameUIActive(false);
    // Taken now because FlyPainting below may move the camera before CreateFirstEgg runs; the
    // first egg belongs at the view the start began with.
    const float firstEggX = cameraX();
    InitTrophies();
    LoadData();

    bool drawingIsNew = false;
    if (Prefs().GetInt("IsDrawed", 0) > 0) {
        Prefs().SetInt("IsDrawed", 0);
        drawingIsNew = true;
    }
    if (GameObject* frame = Painting_frame.Get()) {
        // The click handler stays with the frame and looks it up through a handle on each click.
        engine::ObjectHandle frameHandle(frame);
        GameUtil::AddClickEvent(frame, [frameHandle](GameObject*, engine::PointerEventData*) {
            Common::PlaySoundEffect("Common:010");
            GameUtil::playBounceAction(frameHandle.Get(), 1, false, false, 1);
        });
    }
    // Three cases. Without a picture file the frame is hidden, though a new drawing still gets its
    // fly-in and hearts. With a file and a new drawing, initPainting waits until the icon lands,
    // so the picture does not appear on the wall early. With an old drawing it is shown at once.
    if (!std::filesystem::exists(PaintingPath())) {
        if (GameObject* frame = Painting_frame.Get()) frame->SetActive(false);
        if (drawingIsNew) FlyPainting();
    } else if (drawingIsNew) {
        FlyPainting();
    } else {
        initPainting();
    }

    // A room that has neither an egg or newborn nor a grown pet after loading gets its first egg.
    if (babyAnimals.empty() && animals.empty()) CreateFirstEgg(firstEggX);
    if (Prefs().GetString("AddHeart_005", "false") == "true") FlyHatToP001();
    if (GameDataManager::IsGetNewItemFromDressGameEnd()) {
        GameDataManager::SetGetNewItemFromDressGameEnd(false);
        FlyItemToRoom();
    }
    if (PBase::s_lastGameNumber == PageNumber::P001) ReturnFromDressUp();
    // A new trophy is put on the shelf by the landing callback of FlyTrophies; otherwise the shelf
    // is brought up to date right here.
    if (GameDataManager::P004GetNewTrophy()) FlyTrophies();
    else DisplayNewTrophy();
    if (YQDataMangager::IsGetNewItem()) {
        YQDataMangager::SetGetNewItem(0);
        MoveCameraToNewestFurniture();
    }
    // Last, so that the room's width and the bottom collider take in what the steps above placed.
    ExtendRoom();
    UpdateBottomCollider();
}

// Moves the camera to the dress station after any return from the dress-up page, but places a
// character only when that page reported success. A Tovra number above 0 wins over the pet number:
// 2 places tovra002 at "TovraDress_pos", while 0 with pet 5 places pet005 at "PetDress_pos".
void World::ReturnFromDressUp() {
    if (GameObject* anchor = FindAnchor("Pet_dress_pos")) MoveCameraToX(getScreenMinx(anchor->transform()->position().x));
    if (Prefs().GetInt("IsDressSuccess", 0) != 1) return;
    Prefs().SetInt("IsDressSuccess", 0);
    const int tovra = Prefs().GetInt("GameInP001TovraType", 0);
    if (tovra <= 0) {
        const int pet = Prefs().GetInt("GameInP001PetType", 0);
        // Cleared before the range test, so a bad number is logged once and not met again at the
        // next start.
        Prefs().SetInt("GameInP001PetType", 0);
        // The upper bound is inclusive because the kinds count from 1: 21 is pet021, 22 is
        // refused. A 0 passes and becomes AnimalTypes::None.
        if (pet < 0 || pet > kAnimalTypeCount) {
            engine::LogWarning("World: the dress-up page named no pet (" + std::to_string(pet) + ")");
            return;
        }
        PlaceDressedCharacter(AnimalTypes(pet), TovraTypes::None, FindAnchor("PetDress_pos"));
    } else {
        Prefs().SetInt("GameInP001TovraType", 0);
        if (tovra > kTovraTypeCount) {
            engine::LogWarning("World: the dress-up page named no Tovra (" + std::to_string(tovra) + ")");
            return;
        }
        PlaceDressedCharacter(AnimalTypes::None, TovraTypes(tovra), FindAnchor("TovraDress_pos"));
    }
}

void World::GameStopped() {
    inGame = false;
    // Saved before the children of both parents are destroyed below, while the room's objects
    // still exist.
    SavedData::Save();
    decorateMode = false;
    auto destroyChildren = [](GameObject* parent) {
        if (parent == nullptr) return;
        for (std::size_t i = 0; i < parent->childCount(); ++i) GameObject::Destroy(parent->GetChild(i));
    };
    if (GameObject* parent = gameParent.Get()) {
        // Leaves the parent active for the next start, even if it was hidden when the room
        // stopped.
        parent->SetActive(true);
        destroyChildren(parent);
    }
    destroyChildren(decorateParent.Get());
}

// ---- the reward fly-ins ----

Vector3 World::FlyTarget(Vector3 target, float lift) const { return {target.x - cameraX(), target.y + lift, target.z}; }

// Pays the hat's hearts exactly once, either at once or when the icon lands. Without the station's
// anchor the target falls back to the origin.
void World::FlyHatToP001() {
    Prefs().SetString("AddHeart_005", "false");
    GameObject* anchor = FindAnchor("Pet_dress_pos");
    const Vector3 target = anchor ? anchor->transform()->position() : Vector3{};
    MoveCameraToX(getScreenMinx(target.x));
    const int hearts = RewardHearts();
    const Vector3 from = FlyTarget(target, 1.8f);
    auto pay = [hearts, from] {
        BQUtils::TrackAddHeart(BQUtils::GetHeartType::PlayHatDiy, hearts);
        if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(hearts, from);
    };
    // No hat was saved this time, so there is no picture to fly and the hearts come directly.
    if (!HatsController::isCurrentSave) {
        pay();
        return;
    }
    HatsController::isCurrentSave = false;
    // The file is named by the hat's number: 3 gives "/Hat3.png", and a missing preference counts
    // as 1.
    const std::string icon = engine::Folders::persistent().string() + "/Hat" +
        std::to_string(Prefs().GetInt("Hatnum", 1)) + ".png";
    engine::ObjectHandle anchorHandle(anchor);
    FlyIcon([icon](PopupItemGetNew& overlay) { overlay.RefreshIcon(icon); }, from, 0.3f, [anchorHandle, pay] {
        GameUtil::PlayParticleFromResourceNew(kItemShowParticle, anchorHandle.Get(), {0.0f, 1.8f, 0.0f});
        // The new hat pops on the pet station for a second.
        if (auto* station = GameObject::FindObjectOfType<PetDressBehaviour>()) station->InitHatData();
        pay(); });
}

// Flies the item won in the dress-up game to the station of the character it suits. GameStarted
// has already cleared the flag, so an item without an atlas or sprite name is dropped quietly.
// This reward pays no hearts.
void World::FlyItemToRoom() {
    const std::string atlas = GameDataManager::GetNewItemPath();
    const std::string sprite = GameDataManager::GetNewItemName();
    if (atlas.empty() || sprite.empty()) return;
    GameObject* anchor = FindAnchor(Stars::isHuman ? "Tovra_dress_pos" : "Pet_dress_pos");
    const Vector3 target = anchor ? anchor->transform()->position() : Vector3{};
    MoveCameraToX(getScreenMinx(target.x));
    engine::ObjectHandle anchorHandle(anchor);
    FlyIcon([atlas, sprite](PopupItemGetNew& overlay) { overlay.RefreshIcon(atlas, sprite, 5.0f, true); },
            FlyTarget(target, 1.8f), 0.3f, [anchorHandle] { GameUtil::PlayParticleFromResourceNew(kItemShowParticle, anchorHandle.Get(), {0.0f, 1.8f, 0.0f}); });
}

// The wall picture, the particle and the hearts all wait for the landing. The room is looked up
// again then, since it may be gone after the flight, and the hearts are paid even so.
void World::FlyPainting() {
    GameObject* frame = Painting_frame.Get();
    const Vector3 target = frame ? frame->transform()->position() : Vector3{};
    MoveCameraToX(getScreenMinx(target.x));
    const Vector3 from = FlyTarget(target, 0.0f);
    engine::ObjectHandle frameHandle(frame);
    const std::string picture = PaintingPath();
    FlyIcon([picture](PopupItemGetNew& overlay) { overlay.RefreshIcon(picture); }, from, 0.3f,
            [frameHandle, from] {
                if (World* room = World::instance()) room->initPainting();
                GameUtil::PlayParticleFromResourceNew(kItemShowParticle, frameHandle.Get(), {0.0f, 0.0f, 0.0f});
                const int hearts = RewardHearts();
                BQUtils::TrackAddHeart(BQUtils::GetHeartType::PlayPaint, hearts);
                if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(hearts, from);
            });
}

void World::MoveCameraToNewestFurniture() {
    const ItemsDisplay* furniture = ItemsDisplay::instance();
    const int n = YQDataMangager::GetItemCount();
    // The item count serves as a 1-based position in roomItems: 3 picks roomItems[2]. Zero, or a
    // count beyond the list, leaves the camera where it is.
    if (furniture == nullptr || n <= 0 || n > int(furniture->roomItems.size())) return;
    if (const GameObject* anchor = furniture->roomItems[std::size_t(n - 1)].itemRefPosition.Get())
        MoveCameraToX(getScreenMinx(anchor->transform()->position().x));
}

// Flies the trophy's picture to the shelf and lets the shelf show the trophy on landing. The flag
// is cleared even when there is no shelf.
void World::FlyTrophies() {
    Trophies* shelf = trophies.Get();
    if (shelf != nullptr) MoveCameraToX(shelf->transform()->position().x);
    GameDataManager::SetP004GetNewTrophy(false);
    // The newest trophy on the shelf, however many were won; the shelf itself when it has none.
    GameObject* newest = shelf ? shelf->getNewTrophy() : nullptr;
    const Vector3 target = newest ? newest->transform()->position() : shelf ? shelf->transform()->position()
                                                                            : Vector3{};
    // The picture keeps the won count's name; one the trophy atlas lacks flies as an empty icon. The
    // overlay's icon holds no atlas of its own, so the trophies' is named.
    const int index = GameDataManager::GetP004TrophyIndex();
    engine::ComponentHandle<Trophies> shelfHandle(shelf);
    FlyIcon(
        [index](PopupItemGetNew& overlay) {
            // The sprite name is the fixed stem followed by the index, so 3 gives "jiangbei03".
            // Index 1 has its icon shifted as well.
            overlay.RefreshIcon(kTrophyAtlas, "jiangbei0" + std::to_string(index), 4.0f, false);
            if (index == 1) overlay.updateIconLocalPosition({-30.0f, 100.0f, 0.0f});
        },
        FlyTarget(target, 0.0f), 0.24f, [shelfHandle] {
            World* room = World::instance();
            Trophies* trophyShelf = shelfHandle.Get();
            if (room == nullptr || trophyShelf == nullptr) return;
            trophyShelf->DisplayNewTrophy();
            // Asked again because DisplayNewTrophy has just run, and the particle belongs on the
            // trophy now shown.
            if (GameObject* shown = trophyShelf->getNewTrophy())
                GameUtil::PlayParticleFromResource(kItemShowParticle, trophyShelf->gameObject(), shown->transform()->position(),
                                                   1.0f, "Default", 0);
            Common::PlaySoundEffect("Common:018");
            // Keeps 2.5 units of room to the right of the shelf: a shelf at x 20 asks for a width
            // up to 22.5.
            room->ExtendRoomWidth(trophyShelf->transform()->position().x + 2.5f); });
}

// Common path of the fly-ins: builds the overlay, lets showIcon fill it, flies it and then runs
// end. If the overlay can't be built, end runs immediately, so callers can put payments in it
// without a fallback of their own. showIcon is used during this call, while end is moved into the
// callback because it must outlive it.
void World::FlyIcon(const std::function<void(PopupItemGetNew&)>& showIcon, Vector3 target, float scale,
                    std::function<void()> end) {
    GameObject* popupUI = GameObject::Find("PopupUI");
    GameObject* holder = popupUI ? GameUtil::InstantiateDump(kFlyInOverlay, popupUI) : nullptr;
    auto* overlay = holder ? holder->GetComponent<PopupItemGetNew>() : nullptr;
    if (overlay == nullptr) {
        engine::LogError(std::string("World: no fly-in overlay \"") + kFlyInOverlay + "\"; the reward comes at once");
        // The template was built but lacks the popup component, so it is taken away again and
        // doesn't stay on screen.
        if (holder) GameObject::Destroy(holder);
        Common::PlaySoundEffect("Common:018");
        if (end) end();
        return;
    }
    // Stays true through the wait and the flight, and through end as well, because the callback
    // clears it last. The fallback above leaves it untouched.
    popupActive = true;
    showIcon(*overlay);
    engine::ObjectHandle overlayHandle(holder);
    overlay->FlyIconToObject(target, scale, kFlyTime, kFlyDelay, [overlayHandle, end = std::move(end)] {
        GameObject::Destroy(overlayHandle);
        Common::PlaySoundEffect("Common:018");
        if (end) end();
        if (World* room = World::instance()) room->popupActive = false;
    });
}

// ---- steps of the later room parts ----

void World::InitTrophies() {
    if (Trophies* shelf = trophies.Get()) shelf->InitTrophies();
}

void World::DisplayNewTrophy() {
    if (Trophies* shelf = trophies.Get()) shelf->DisplayNewTrophy();
}
