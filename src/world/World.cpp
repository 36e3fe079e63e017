/*
 * Sets up and tears down the one live room and answers what other room code asks about its width,
 * camera, egg spots, beds and pet templates. Awake registers the instance, reads the egg spots,
 * builds the name maps and hooks both shops; OnDestroy takes the registration and the hooks back.
 * Widths flow one way: the extents of furniture, trophies and gifts are reduced to one pair,
 * margins and limits are applied, and the walls are placed from the stored result. Camera limits
 * and random walking targets read those same two widths, both kept as positive distances from x 0.
 */
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "economy/EggShop.h"
#include "economy/zerogift.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/CurveFields.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/CameraMovement.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "tables/PetConfigWrap.h"
#include "world/BedBehaviour.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/Trophies.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The object of a listed character without needing its type: the lists hold handles of types that the
// characters' own files complete.
template <class H>
GameObject* ObjectOf(const H& handle) {
    // The id is resolved anew on each call, so a handle whose component no longer resolves gives
    // null and callers must test for it.
    engine::Component* c = engine::ResolveComponent(handle.id());
    return c ? c->gameObject() : nullptr;
}

} // namespace

const engine::FieldTable& NewbornData::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<NewbornData>()
                                            .Add("feedingCount", &NewbornData::feedingCount)
                                            .Add("sleepDuration", &NewbornData::sleepDuration);
    return t;
}

const engine::FieldTable& World::Fields() {
    using T = World;
    // Built on the first call and shared afterwards. Members absent from the table, such as
    // camMovement, eggPositions and the name maps, are filled by code in Awake instead.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("gameCamera", &T::gameCamera)
                                            .Add("_uiCam", &T::_uiCam)
                                            .Add("gameParent", &T::gameParent)
                                            .Add("decorateParent", &T::decorateParent)
                                            .Add("shadowParent", &T::shadowParent)
                                            .Add("trashParent", &T::trashParent)
                                            .Add("itemsParent", &T::itemsParent)
                                            .Add("babyParent", &T::babyParent)
                                            .Add("ball_parent", &T::ball_parent)
                                            .Add("soundCarrier", &T::soundCarrier)
                                            .Add("trophies", &T::trophies)
                                            .Add("Painting_frame", &T::Painting_frame)
                                            .Add("uiFoodBox", &T::uiFoodBox)
                                            .Add("uiMilkBottle", &T::uiMilkBottle)
                                            .Add("leftWall", &T::leftWall)
                                            .Add("rightWall", &T::rightWall)
                                            .Add("BottomCollider01", &T::BottomCollider01)
                                            .Add("BottomCollider02", &T::BottomCollider02)
                                            .Add("bedBehaviours", &T::bedBehaviours)
                                            .Add("animationCurves", &T::animationCurves)
                                            .Add("groundMask", &T::groundMask)
                                            .Add("AnimalCollider2DOffset", &T::AnimalCollider2DOffset)
                                            .Add("AnimalCollider2DRadius", &T::AnimalCollider2DRadius)
                                            .Add("unlockAll", &T::unlockAll)
                                            .Add("petPrefabPath", &T::petPrefabPath)
                                            .Add("mermaidPrefabPath", &T::mermaidPrefabPath)
                                            .Add("petBabyPrefabPath", &T::petBabyPrefabPath)
                                            .Add("mermaidBabyPrefabPath", &T::mermaidBabyPrefabPath)
                                            .Add("machinePrefabPath", &T::machinePrefabPath)
                                            .Add("giftPrefabPath", &T::giftPrefabPath)
                                            .Add("popupPaths", &T::popupPaths)
                                            .Add("trashPaths", &T::trashPaths)
                                            .Add("animalIds", &T::animalIds)
                                            .Add("tovraIds", &T::tovraIds)
                                            .Add("timersEggHatch", &T::timersEggHatch)
                                            .Add("defaultTimerValue", &T::defaultTimerValue)
                                            .Add("noAds", &T::noAds)
                                            .Add("noAdsTimerValue", &T::noAdsTimerValue)
                                            .Add("newbornInfo", &T::newbornInfo);
    return t;
}

// ---- class-wide ----

Vector3 World::Parabola(Vector3 start, Vector3 end, float height, float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    const Vector3 p = start + (end - start) * u;
    // The straight part uses the limited u, the bump the raw t. With start and end at y 0 and
    // height 2, t 0.5 gives 4 - 2 = 2, and t 1.25 gives 10 - 12.5 = -2.5 while x and z already
    // rest at the end.
    const float y = start.y + (end.y - start.y) * u + 4.0f * height * t - 4.0f * height * t * t;
    return {p.x, y, p.z};
}

bool World::ObjIsInCameraArea(const GameObject* obj) {
    const engine::Camera* cam = engine::Camera::Main();
    if (obj == nullptr || cam == nullptr) return false;
    // The orthographic size is half the view's height, so times the aspect it is half the width:
    // size 5 at aspect 1.6 sees 8 to either side. Only the object's own x is tested, so a wide
    // object whose centre has left the view counts as outside.
    const float half = cam->orthographicSize * cam->aspect();
    const float cx = cam->transform()->position().x;
    const float x = obj->transform()->position().x;
    return cx - half <= x && x <= cx + half;
}

bool World::isNpcPet(AnimalTypes type) { return isNpcPet(AnimalTypeName(type)); }

bool World::isNpcPet(const std::string& petName) {
    // The column is text, so it is compared with the word "false"; every other content counts as
    // true.
    if (const PetConfig* row = PetConfigWrap::Tem(petName)) return row->npc_type != "false";
    static std::set<std::string> logged;
    // insert reports true only for a name not yet in the set, which keeps repeated queries for the
    // same pet from flooding the log.
    if (logged.insert(petName).second) engine::LogWarning("World.isNpcPet: no pet row for \"" + petName + "\"");
    return false;
}

World::MinMax World::DeriveRoomWidth(MinMax furniture, MinMax trophies, MinMax gifts) {
    // Zero takes part in both comparisons, so the extents reach to both sides of the origin even
    // when everything stands on one side. Furniture (-20, 6), trophies (0, 18) and no gifts give
    // -20 and 18, returned as (20, 18): the left end becomes a distance.
    const float lowest = std::min({furniture.first, trophies.first, gifts.first, 0.0f, -4.0f});
    const float highest = std::max({furniture.second, trophies.second, gifts.second, 0.0f, 4.0f});
    return {std::max(std::fabs(lowest), 14.0f), std::max(highest, 15.0f)};
}

void World::SetBabyCollidersActive(bool on) {
    World* room = instance();
    if (room == nullptr) return;
    for (const auto& baby : room->babyAnimals) {
        GameObject* go = ObjectOf(baby);
        if (go == nullptr) continue;
        // One circle collider per baby is switched, the first one found on it or below it; a baby
        // without one is passed over.
        if (auto* circle = go->GetComponentInChildren<engine::CircleCollider2D>(true)) circle->SetEnabled(on);
    }
}

// ---- creation and first frame ----

void World::Awake() {
    // Registered before anything else, so that code called from the rest of Awake can already
    // reach the room through instance().
    s_instance = engine::ComponentHandle<World>(this);
    if (engine::Camera* cam = gameCamera.Get()) camMovement = cam->gameObject()->GetComponent<CameraMovement>();
    if (CameraMovement* mover = camMovement.Get()) mover->isMoveCamera = false;
    ReadEggSpots();
    // The list may have woken first, before the room's anchors could be found.
    if (ItemsDisplay* furniture = ItemsDisplay::instance()) furniture->initRoomItemList();
    BuildNameMaps();
    // Both shops hand over the name of what was bought; they hold the room only while it lives.
    EggShop::OnUnlockPetAfterWindowClose = [](const std::string& name) {
        // The room is looked up when the purchase is reported, not captured here, so a callback
        // that outlives the room does nothing.
        if (World* room = instance()) room->OnUnlockCharacter(name);
    };
    zerogift::OnUnlockGiftAfterWindowClose = EggShop::OnUnlockPetAfterWindowClose;
    InitFiveStart();
}

void World::Start() {
    // The sense is inverted: a missing key reads as 0 and means the tutorial is still open, while
    // any other stored number closes it.
    tutorialMode = SavedData::GetInt("tutorialMode", 0) == 0;
    matchingMachineUnlocked = SavedData::GetInt("MatchingMachineUnlocked", 0) == 1;
    // The method is addressed by its name as text, so renaming it means changing this string too.
    InvokeRepeating("checkItemAndTrash", 5.0f, 5.0f);
}

void World::OnDestroy() {
    // A scene change marks the whole scene at once, so the page going with it may no longer find the
    // room; the room then stops itself, and the save is written either way.
    if (s_instance.id() != id()) return;
    // This must come before the instance is cleared, because whatever the stop runs may still ask
    // for the room through instance(). The id test above keeps a room that has been replaced from
    // stopping the game or clearing the hooks of its successor.
    if (inGame) GameStopped();
    s_instance = {};
    EggShop::OnUnlockPetAfterWindowClose = nullptr;
    zerogift::OnUnlockGiftAfterWindowClose = nullptr;
}

void World::ReadEggSpots() {
    eggPositions.clear();
    GameObject* holder = babyParent.Get();
    if (holder == nullptr) {
        engine::LogWarning("World: no egg spots (babyParent is not set)");
        return;
    }
    for (int n = 1; n <= kEggSpotCount; ++n) {
        const std::string name = "egg" + engine::NumberText::Padded(n, 3) + "_pos";
        engine::Transform* spot = holder->transform()->Find(name);
        if (spot == nullptr) {
            engine::LogWarning("World: egg spot \"" + name + "\" is missing");
            continue;
        }
        // World positions are copied once, so moving an anchor later has no effect. A missing spot
        // leaves no gap in the list: index n - 1 belongs to spot n only while all the spots before
        // it were found.
        eggPositions.push_back(spot->position());
    }
}

void World::BuildNameMaps() {
    petNameList.clear();
    tovraNameList.clear();
    // Counting starts at 1 to leave out None, so looking up its name finds no entry. The cast
    // relies on the type values running from 1 to the count.
    for (int v = 1; v <= kAnimalTypeCount; ++v) petNameList[AnimalTypeName(AnimalTypes(v))] = AnimalTypes(v);
    for (int v = 1; v <= kTovraTypeCount; ++v) tovraNameList[TovraTypeName(TovraTypes(v))] = TovraTypes(v);
}

// ---- camera and width ----

float World::getScreenWidth() const {
    const engine::Camera* cam = gameCamera.Get();
    return cam ? 2.0f * cam->orthographicSize * cam->aspect() : 0.0f;
}

float World::getScreenMinx(float x) const {
    const float w = getScreenWidth() / 2.0f;
    // The view's edge, not its centre, has to stay inside the room. A view 16 wide in a room of 18
    // left and 40 right limits the camera to -10 through 32, so 35 becomes 32. Without a camera
    // the half width is 0 and the limits are the room's own ends.
    const float lower = w - roomWidthLeft;
    const float upper = roomWidthRight - w;
    if (x < lower) return lower;
    if (x > upper) return upper;
    return x;
}

void World::updateCamPos(Vector3 pos) {
    if (engine::Camera* cam = gameCamera.Get()) cam->transform()->SetPosition(pos);
}

float World::cameraX() const {
    const engine::Camera* cam = gameCamera.Get();
    return cam ? cam->transform()->position().x : 0.0f;
}

void World::MoveCameraToX(float x) {
    engine::Camera* cam = gameCamera.Get();
    if (cam == nullptr) return;
    // The position is read first so that y and depth survive; updateCamPos, in contrast, replaces
    // all three coordinates.
    Vector3 p = cam->transform()->position();
    p.x = x;
    cam->transform()->SetPosition(p);
}

World::MinMax World::GetGiftsMinMax() const {
    // Starting from zero makes an empty list give (0, 0), which leaves the derived width
    // untouched.
    MinMax range{0.0f, 0.0f};
    for (const GiftData& gift : listGifts.list) {
        range.first = std::min(range.first, gift.x);
        range.second = std::max(range.second, gift.x);
    }
    return range;
}

World::MinMax World::GetRoomWidth() const {
    return DeriveRoomWidth(FurnitureMinMax(), TrophiesMinMax(), GetGiftsMinMax());
}

void World::MoveWalls() {
    // Each wall stands 1 inside its end: widths 18 and 40 put them at -17 and 39. The walls do not
    // follow the width by themselves, so every change of either width must be followed by this
    // call.
    if (GameObject* wall = leftWall.Get()) wall->transform()->SetLocalPosition({1.0f - roomWidthLeft, 2.1f, 5.0f});
    if (GameObject* wall = rightWall.Get()) wall->transform()->SetLocalPosition({roomWidthRight - 1.0f, 2.1f, 5.0f});
}

void World::ExtendRoom() { ApplyRoomWidth(GetRoomWidth(), IsFurnitureWon("SwimmingPool")); }

void World::ApplyRoomWidth(MinMax derived, bool poolWon) {
    // The smallest derived pair, (14, 15), becomes (22, 23). The order matters: the pool replaces
    // the left width after the margin is added, even a larger one, and the right limit applies to
    // the sum, so a derived 40 becomes 48 and then 44.5.
    roomWidthLeft = derived.first + 8.0f;
    roomWidthRight = derived.second + 8.0f;
    if (poolWon) roomWidthLeft = 47.0f;
    if (roomWidthRight >= 44.5f) roomWidthRight = 44.5f;
    MoveWalls();
}

World::MinMax World::FurnitureMinMax() const {
    const ItemsDisplay* furniture = ItemsDisplay::instance();
    return furniture ? furniture->GetMinMax() : MinMax{0.0f, 0.0f};
}

World::MinMax World::TrophiesMinMax() const {
    const Trophies* shelf = trophies.Get();
    return shelf ? shelf->GetMinMax() : MinMax{0.0f, 0.0f};
}

bool World::IsFurnitureWon(const std::string& name) const {
    const ItemsDisplay* furniture = ItemsDisplay::instance();
    return furniture != nullptr && furniture->IsGetItem(name);
}

bool World::IsFurnitureOwned(const std::string& name) const {
    const ItemsDisplay* furniture = ItemsDisplay::instance();
    return furniture != nullptr && furniture->IsItemOwnedByName(name);
}

std::vector<float> World::NewbornXs() const {
    std::vector<float> xs;
    auto add = [&xs](const auto& list) {
        for (const auto& h : list)
            if (GameObject* go = ObjectOf(h)) xs.push_back(go->transform()->position().x);
    };
    add(newborns);
    add(newbornsTovar);
    return xs;
}

void World::ExtendRoomWidth(float x) {
    // Recomputing first drops any widening left by an earlier call. Then x gets 5 of room on its
    // side: with 22 on the left, x -20 needs 25 and gets it. This step comes after the 44.5 limit
    // and may pass it, as x 42 gives 47 on the right.
    ExtendRoom();
    if (x - 5.0f < -roomWidthLeft) {
        roomWidthLeft = 5.0f - x;
        MoveWalls();
    } else if (roomWidthRight < x + 5.0f) {
        roomWidthRight = x + 5.0f;
        MoveWalls();
    }
}

void World::UpdateBottomCollider() {
    // The floors are switched as a pair, so one is on while the other is off. The choice follows
    // the claimed piece, not merely the won one, and needs this call again after a claim.
    const bool pit = IsFurnitureOwned("Oceanball");
    if (GameObject* floor = BottomCollider02.Get()) floor->SetActive(pit);
    if (GameObject* floor = BottomCollider01.Get()) floor->SetActive(!pit);
}

// ---- lookups ----

Vector3 World::GetEggXPos(int index) const {
    // An index past the list gives the origin, the same answer as when no spot is free, so a
    // caller cannot tell the two apart.
    if (index >= 0) return index < int(eggPositions.size()) ? eggPositions[std::size_t(index)] : Vector3{};
    const std::vector<float> standing = NewbornXs();
    // The search leaves out spot 0, which is handed out only when asked for by index.
    for (std::size_t i = 1; i < eggPositions.size(); ++i) {
        const float x = eggPositions[i].x;
        // Only x is compared: an egg or newborn at 3.6 blocks a spot at 3.0, one at 4.0 does not.
        const bool taken = std::any_of(standing.begin(), standing.end(), [x](float s) { return std::fabs(s - x) < 1.0f; });
        if (!taken) return eggPositions[i];
    }
    return {};
}

int World::getEggHatchedCount() const {
    int count = 0;
    for (int v = 0; v <= kAnimalTypeCount; ++v)
        if (SavedData::GetInt(AnimalTypeName(AnimalTypes(v)), -1) > 0) ++count;
    return count;
}

int World::getNewBornCount() const {
    int count = 0;
    for (int v = 0; v <= kAnimalTypeCount; ++v)
        if (SavedData::GetInt(AnimalTypeName(AnimalTypes(v)), -1) > 2) ++count;
    return count;
}

BedBehaviour* World::ClosestEmptyBed(Vector3 petPosition) const {
    BedBehaviour* best = nullptr;
    // A far starting point lets the first usable bed win the comparison without a special case.
    Vector3 bestPos{1000.0f, 1000.0f, 1000.0f};
    for (const auto& handle : bedBehaviours) {
        BedBehaviour* bed = handle.Get();
        if (bed == nullptr || !bed->gameObject()->activeInHierarchy()) continue;
        const Vector3 bedPos = bed->transform()->position();
        for (const auto& seat : bed->timers) {
            const Timer* timer = seat.Get();
            // A seat is free while its timer is not showing. Distance is measured to the bed, not
            // the seat, so further free seats of the same bed change nothing.
            if (timer == nullptr || timer->showing) continue;
            if (Vector3::Distance(bedPos, petPosition) <= Vector3::Distance(bestPos, petPosition)) {
                bestPos = bedPos;
                best = bed;
            }
        }
    }
    return best;
}

void World::AddBed(BedBehaviour* bed) {
    if (bed == nullptr) return;
    // Dead handles go first, so the list does not grow with beds that were removed, and the
    // duplicate check then keeps each bed's seats from being considered twice.
    std::erase_if(bedBehaviours, [](const engine::ComponentHandle<BedBehaviour>& h) { return h.Get() == nullptr; });
    for (const auto& handle : bedBehaviours)
        if (handle.Get() == bed) return;
    bedBehaviours.emplace_back(bed);
}

std::pair<float, float> World::newDestinationForAnimal(const AnimalBehaviour*) const {
    engine::Random& random = engine::Random::Shared();
    // Targets keep 2 away from either end, which is 1 clear of the walls' centres: widths 18 and
    // 40 allow -16 to 38.
    const float x = random.Range(2.0f - roomWidthLeft, roomWidthRight - 2.0f);
    const float z = random.Range(-10.0f, -2.0f);
    return {x, z};
}

std::pair<float, float> World::newDestinationForTovra(const TovraBehaviour*) const {
    engine::Random& random = engine::Random::Shared();
    const float x = random.Range(2.0f - roomWidthLeft, roomWidthRight - 2.0f);
    const float z = random.Range(-11.0f, 0.0f);
    return {x, z};
}

const std::string& World::getPetPrefabPath(AnimalTypes type) const {
    // A pet without a table row answers false in isNpcPet and therefore gets the mermaid template.
    // The reference points into the room's own field and must not be kept beyond the room's life.
    return isNpcPet(type) ? petBabyPrefabPath : mermaidBabyPrefabPath;
}

const std::string& World::getAdultPetPrefabPath(AnimalTypes type) const {
    return isNpcPet(type) ? petPrefabPath : mermaidPrefabPath;
}

void World::SetGameUIActive(bool on) {
    for (const auto& button : uiGames)
        if (GameObject* go = button.Get()) go->SetActive(on);
}

bool World::IsShowDialyBounds() const {
    // All three conditions must hold. The first key holds a word and the last a number, and a
    // missing key passes in both cases.
    engine::Prefs& prefs = engine::Prefs::Shared();
    return prefs.GetString("AddHeart_005", "false") == "false" && !GameDataManager::P004GetNewTrophy() &&
        prefs.GetInt("IsDrawed", 0) <= 0;
}

GameObject* World::FindAnchor(const std::string& name) const {
    GameObject* parent = gameParent.Get();
    if (parent == nullptr) return nullptr;
    GameObject* found = nullptr;
    auto visit = [&](GameObject& o) {
        // The parent itself is excluded, so an anchor name that equals the parent's own still
        // finds the child.
        if (&o != parent && o.name() == name) {
            found = &o;
            return false;
        }
        return true;
    };
    engine::detail::VisitObjects(*parent, true, visit);
    return found;
}
