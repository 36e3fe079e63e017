// The room's own recurring work and its small objects: the per-frame step ("LastTime", the matching
// machine's gift, the food box), the 5-second trash check, the toy-or-bed test, the gift boxes of every
// kind with the grow-up popup, and the trash the pets leave, with the two saved lists.
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/json/Json.h"
#include "engine/json/JsonMapper.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "room_objects/Giftbox.h"
#include "room_objects/Touchable.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "tables/GrowUpGiftConfig.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr const char* kGiftParticle = "Particals/linshi/other/bg_heart";
constexpr float kItemLevelSpread = 0.4f;
const Vector3 kCoinGiftPosition{5.85f, -3.8216562f, -10.5f};
const Vector3 kItemLevelGiftPosition{0.0f, 0.5459509f, 1.5f};

// The kinds a character can stand or lie in. A point over another Touchable does not stop trash
// from being left there.
bool IsPlacedInside(TouchableTypes type) {
    return type == TouchableTypes::Toy || type == TouchableTypes::Bed || type == TouchableTypes::Seesaw ||
        type == TouchableTypes::TovraDress || type == TouchableTypes::PetDress;
}

// The "list" array of a stored list, or none (logged) when the text is not such a document.
std::optional<engine::Json> StoredRecords(const std::string& key, const std::string& text) {
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_object() || !json->contains("list") || !(*json)["list"].is_array()) {
        engine::LogWarning("World: \"" + key + "\" is not a stored list (" + (error.empty() ? "no list" : error) +
                           "); read as empty");
        return std::nullopt;
    }
    return (*json)["list"];
}

// A record's "type" when it is a whole number from 0 to limit - 1.
std::optional<int> StoredType(const engine::Json& record, int limit) {
    if (!record.is_object() || !record.contains("type")) return std::nullopt;
    const engine::Json& type = record["type"];
    if (!type.is_number_integer()) return std::nullopt;
    const std::int64_t value = type.get<std::int64_t>();
    // Compared as 64 bits before narrowing, so a huge stored number such as 4294967297 is refused
    // and can't wrap round to 1.
    if (value < 0 || value >= limit) return std::nullopt;
    return int(value);
}

} // namespace

// Registers the check under its text name; senders reach it by exactly this string.
void World::DeclareMessages(engine::MessageTable<World>& t) { t.On("checkItemAndTrash", &World::checkItemAndTrash); }

// ---- the per-frame step ----

void World::Update() {
    if (inGame) {
        // Counts frame time down and writes the clock text about once a second, not each frame.
        // The timer restarts at a full second, so the small overshoot of the last frame is
        // dropped.
        m_lastTimeTimer -= engine::Time::deltaTime();
        if (m_lastTimeTimer <= 0) {
            m_lastTimeTimer = 1.0f;
            SavedData::SetString("LastTime", NowText());
        }
    }
    if (!matchingMachineUnlocked && animals.size() >= 2) {
        // Set before the gift is made, so the next frame does not make another. The saved integer
        // keeps the unlock beyond this session.
        matchingMachineUnlocked = true;
        SavedData::SetInt("MatchingMachineUnlocked", 1);
        CreateGift(GiftboxType::MatchingMachine, false, {}, true, true);
    }
    if (!animals.empty())
        if (GameObject* box = uiFoodBox.Get(); box && !box->activeSelf()) box->SetActive(true);
}

// ---- trash ----

void World::checkItemAndTrash() {
    auto& list = listTrash.list;
    // Runs from the end, so erasing an entry does not shift the ones still to be visited.
    for (std::size_t i = list.size(); i-- > 0;) {
        GameObject* go = list[i].go.Get();
        // Trash whose object is hidden is passed over and keeps its record. A record with no
        // object goes on, but then its time alone can remove it.
        if (go != nullptr && !go->activeSelf()) continue;
        const bool remove = list[i].isToDeleteTime() || (go != nullptr && isInToyOrBed(go->transform()->position()));
        if (!remove) continue;
        if (go != nullptr) go->SetActive(false);
        list.erase(list.begin() + std::ptrdiff_t(i));
    }
    SaveTrash();
}

bool World::isInToyOrBed(Vector3 point) const {
    // Tests x and y alone; z is depth in the room and plays no part.
    for (engine::Collider2D* collider : engine::Physics2D::OverlapPointAll({point.x, point.y})) {
        const auto* target = collider->gameObject()->GetComponent<Touchable>();
        if (target == nullptr || !IsPlacedInside(target->type)) continue;
        // Pets test this every waiting frame while they stand in a toy: one line a second is enough.
        static std::string lastStamp;
        const std::string stamp = GameUtil::GetTimeStamp();
        // The stamp is static and so shared by all callers: it limits the log, while the answer is
        // still true on each call.
        if (stamp != lastStamp) {
            lastStamp = stamp;
            engine::LogError(stamp + ":在互动道具内部，不产生此垃圾");
        }
        return true;
    }
    return false;
}

// Leaves one piece of trash at the pet's feet and records it. forcePoop picks template 0;
// otherwise a random number goes through TrashIndex.
void World::LeaveTrash(AnimalBehaviour& pet, bool forcePoop) {
    const int n = int(trashPaths.size());
    if (n == 0) return;
    const int index = forcePoop ? 0 : TrashIndex(engine::Random::Shared().Range(0, n - 1));
    const Vector3 p = pet.transform()->position();
    const Vector3 at{p.x, p.y, GetZFromY(p.y)};
    // Returns before the timer is renewed, so a pet standing in a toy keeps its old trashTimer and
    // may try again.
    if (isInToyOrBed(at)) return;
    TrashData record(at.x, at.z, std::uint8_t(index), 1, GameUtil::GetTimeStampL());
    GameObject* go = PlaceTrash(record);
    // Renewed before the null test, so a template that fails to build does not make the pet retry
    // at once.
    pet.trashTimer = engine::Random::Shared().Range(pet.trashTimeMin, pet.trashTimeMax);
    if (go == nullptr) return;
    // The record takes the position the object really ended up at, and the copy PlaceTrash gave to
    // the Touchable is replaced, so that object and saved list agree.
    const Vector3 placed = go->transform()->position();
    record.x = placed.x;
    record.z = placed.z;
    if (auto* target = go->GetComponentInChildren<Touchable>(true)) target->trashData = record;
    listTrash.list.push_back(record);
    SaveTrash();
}

// Builds the object for a record, both for fresh trash and for any record already filled in. y is
// not stored but derived from z. The object is written into the caller's record, so add the record
// to the list after this call or it will lack its object.
GameObject* World::PlaceTrash(TrashData& record) {
    if (record.type >= trashPaths.size()) return nullptr;
    GameObject* go = Common::InstantiatePrefab(trashPaths[record.type], {record.x, GetYFromZ(record.z), record.z},
                                               trashParent.Get());
    if (go == nullptr) return nullptr;
    record.go = go;
    if (auto* target = go->GetComponentInChildren<Touchable>(true)) target->trashData = record;
    return go;
}

// Takes the record out of the list and saves; hiding or destroying the object is left to the
// caller.
void World::RemoveTrash(const GameObject* trash) {
    auto& list = listTrash.list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->go.Get() != trash) continue;
        list.erase(it);
        break;
    }
    SaveTrash();
}

void World::SaveTrash() { SavedData::SetJSON("TrashList", engine::JsonMapper::ToText(listTrash)); }

void World::SaveGifts() { SavedData::SetJSON("GiftList", engine::JsonMapper::ToText(listGifts)); }

// Replaces the list with the stored records. The result is true when something was lost, either
// the whole text or single records, and false when all were read. The type must name an existing
// template, so trashPaths has to be filled before this runs.
bool World::ReadTrashList(const std::string& text) {
    listTrash.list.clear();
    const auto records = StoredRecords("TrashList", text);
    if (!records) return true;
    bool skipped = false;
    for (const engine::Json& stored : *records) {
        const auto type = StoredType(stored, int(trashPaths.size()));
        auto record = type ? engine::JsonMapper::FromJson<TrashData>(stored) : std::nullopt;
        if (!record) {
            engine::LogWarning("World: a stored trash record names no trash template (" + engine::DumpJson(stored) +
                               "); left out");
            skipped = true;
            continue;
        }
        listTrash.list.push_back(*record);
    }
    return skipped;
}

bool World::ReadGiftList(const std::string& text) {
    listGifts.list.clear();
    const auto records = StoredRecords("GiftList", text);
    if (!records) return true;
    bool skipped = false;
    for (const engine::Json& stored : *records) {
        // Any type from 0 to 255 is accepted here. CreateGift treats kinds it has no case for like
        // an item-level box.
        const auto type = StoredType(stored, 256);
        auto record = type ? engine::JsonMapper::FromJson<GiftData>(stored) : std::nullopt;
        if (!record) {
            engine::LogWarning("World: a stored gift record has no gift type (" + engine::DumpJson(stored) + "); left out");
            skipped = true;
            continue;
        }
        listGifts.list.push_back(*record);
    }
    return skipped;
}

// ---- gift boxes ----

Vector3 World::GiftAnchorPosition(const char* row) const {
    const GrowUpGiftConfig* config = GrowUpGiftConfig::Tem(std::string(row));
    GameObject* anchor = config ? FindAnchor(config->itemRefPosition) : nullptr;
    if (anchor == nullptr) {
        engine::LogWarning(std::string("World: no anchor for the gift \"") + row + "\"; the box stands at the origin");
        return {};
    }
    const Vector3 p = anchor->transform()->position();
    return {p.x, p.y, GetZFromY(p.y)};
}

// Builds a gift box and, if asked, adds it to the saved list. The custom position counts for x
// alone, and just for the kinds in the default case; the others have places of their own.
GameObject* World::CreateGift(GiftboxType type, bool isCustomPos, Vector3 customPos, bool, bool saveGiftData) {
    const float x = isCustomPos ? customPos.x : cameraX();
    Vector3 pos;
    std::string giftName;
    switch (type) {
    case GiftboxType::Coins:
        pos = kCoinGiftPosition;
        SavedData::SetInt("CoinGiftActive", 1);
        break;
    case GiftboxType::MatchingMachine:
        giftName = "Compound";
        pos = GiftAnchorPosition("Compound");
        break;
    case GiftboxType::Tovra: {
        // The spot gives x and z, so y is derived from z here, the reverse of the anchored boxes.
        const Vector3 spot = GetEggXPos(-1);
        pos = {spot.x, GetYFromZ(spot.z), spot.z};
        break;
    }
    case GiftboxType::TovraDress:
        giftName = "Tovra_dress";
        pos = GiftAnchorPosition("Tovra_dress");
        break;
    case GiftboxType::PetDress:
        giftName = "Pet_dress";
        pos = GiftAnchorPosition("Pet_dress");
        break;
    default: // Bed, ItemLevel and any later kind
        pos = kItemLevelGiftPosition;
        // Spreads boxes up to 0.4 to either side so they don't stack exactly: with the camera at 3
        // they land between 2.6 and 3.4.
        pos.x = x + engine::Random::Shared().Range(-kItemLevelSpread, kItemLevelSpread);
        break;
    }
    GameObject* box = Common::InstantiatePrefab(giftPrefabPath, pos, gameParent.Get());
    // Returns before the record is stored, so a box that could not be built is not saved.
    if (box == nullptr) {
        engine::LogError("World: no gift box template \"" + giftPrefabPath + "\"");
        return nullptr;
    }
    GameUtil::PlayParticleFromResourceNew(kGiftParticle, box, {0.0f, 2.0f, 0.0f});
    const std::uint8_t coins = type == GiftboxType::Coins ? 10 : 0;
    GiftData record(pos.x, pos.y, pos.z, type, coins, giftName);
    if (saveGiftData) {
        listGifts.list.push_back(record);
        SaveGifts();
    }
    if (auto* gift = box->GetComponent<Giftbox>()) {
        gift->type = type;
        gift->giftData = record;
        gift->giftCoinsAmount = 10;
    }
    // A box may stand beyond the present edge, so the room is widened to reach it.
    ExtendRoom();
    return box;
}

// Waits one second, glides the camera for one more, then drops the dress gift. popupActive is held
// from the start until the gift is there.
void World::CameraMoveToTovraDress() {
    popupActive = true;
    // The room may be destroyed during the wait or the glide, so both callbacks go through this
    // handle.
    engine::ComponentHandle<World> self(this);
    GameUtil::DelayCall(1.0f, [self] {
        World* room = self.Get();
        engine::Camera* cam = room ? room->gameCamera.Get() : nullptr;
        if (cam == nullptr) return;
        Vector3 target = cam->transform()->position();
        // Only x changes; y and z stay as copied from the camera, so the glide is purely sideways.
        target.x = room->getScreenMinx(room->GiftAnchorPosition("Tovra_dress").x);
        engine::TweenPosition(engine::Tweens(), *cam->transform(), target, 1.0).OnComplete([self] {
            World* r = self.Get();
            if (r == nullptr) return;
            r->CreateGift(GiftboxType::TovraDress, false, {}, true, true);
            r->popupActive = false;
        });
    });
}

GameObject* World::CreatePopup(Popups popup) {
    const std::size_t index = std::size_t(popup);
    // The popup's enum value indexes popupPaths. An empty entry means that popup has no template,
    // and callers get null as they do for a failed build.
    if (index >= popupPaths.size() || popupPaths[index].empty()) return nullptr;
    GameObject* made = GameUtil::InstantiateDump(popupPaths[index], GameObject::Find("PopupUI"));
    if (made == nullptr) return nullptr;
    made->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* rect = made->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({0.0f, 0.0f});
    return made;
}

// Runs when the popup is confirmed, on the box remembered in _gift. If that box has gone in the
// meantime, nothing is granted.
void World::TakeGift() {
    GameObject* held = _gift.Get();
    Giftbox* gift = held ? held->GetComponent<Giftbox>() : nullptr;
    if (gift == nullptr) return;
    // The box goes with RemoveGiftBox; what it grants is known before.
    gift->RemoveGiftBox();
    gift->ShowItemLevel();
    UpdateBottomCollider();
}

void World::OpenGetNewPopUp(Giftbox* gift) {
    // The confirm callback captures nothing and finds the box through this field, so it must be
    // set before the popup opens. A null gift clears it, which makes the later TakeGift do
    // nothing.
    _gift = gift ? gift->gameObject() : nullptr;
    OpenGetNewPopUp(gift ? gift->giftData.giftName : std::string(), [] {
        if (World* room = World::instance()) room->TakeGift();
    });
}
