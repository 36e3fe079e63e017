// How the room keeps itself across runs: the saved positions, the load of the whole room at its start in
// its fixed order, the purchases of eggs and newborn Tovra characters, the machine and dress stations,
// the framed picture and the shops' answers. Every stored number is written and read with "." as the
// decimal point and every stored date in one fixed form, whatever the machine's locale.
#include <algorithm>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Folders.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "painting/Texture2DIO.h"
#include "room_objects/Giftbox.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/Saveable.h"
#include "room_objects/SynthesizerToy.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "tables/GrowUpGiftConfig.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/TovraBabyBehaviour.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The leading slash matters, as initPainting appends this straight to the persistent folder's
// path.
constexpr const char* kPaintingFile = "/213Drawing/SavedDraw.png";

// A missing key reads as "0" and parses quietly, so only text that is present but malformed
// reaches the warning. Either way the caller gets a usable number and the load goes on.
float ReadCoordinate(const std::string& key) {
    const std::string text = SavedData::GetString(key, "0");
    if (auto value = engine::NumberText::ParseDouble(text)) return float(*value);
    engine::LogWarning("World: position \"" + key + "\" is not a number (\"" + text + "\"), read as 0");
    return 0.0f;
}

// The saved life type under a character's name: none when the character does not exist or the stored
// value cannot name a stage (logged), so it is never used as an index or a stage. A grown character with a
// negative id is skipped; an egg or newborn keeps it (its countdown then takes the default length).
std::optional<int> SavedLife(const std::string& name) {
    // The character's bare name is itself the key of its life type, so a missing key means there
    // is no such character to load and nothing is logged.
    if (!SavedData::HasKey(name)) return std::nullopt;
    const std::string text = SavedData::GetString(name, "");
    const auto life = engine::NumberText::ParseInt(text);
    if (!life || *life < 0 || *life > 3) {
        // A stored -1 is passed over without a warning, while "7" or "abc" is skipped with one.
        if (!(life && *life == -1))
            engine::LogWarning("World: skipped \"" + name + "\": saved life type \"" + text + "\" is not 0 to 3");
        return std::nullopt;
    }
    // A missing number reads as 0 and passes the check below. With life 2 and id -1 the character
    // is skipped, with life 1 and id -1 it is kept.
    const int id = SavedData::GetInt(name + "Number", 0);
    if (id < 0 && *life > 1) {
        engine::LogWarning("World: skipped \"" + name + "\": saved id " + engine::NumberText::Int(id) + " is negative");
        return std::nullopt;
    }
    return life;
}

// Keeps x and y and takes the depth from the height, so whatever z came in is dropped.
Vector3 OnFloor(Vector3 p) { return {p.x, p.y, World::GetZFromY(p.y)}; }

} // namespace

std::string World::NowText() { return engine::Clock::now().ToText(engine::DateFormat::DateTimeSeconds); }

// Splits the point over three keys, the name followed by x, y and z, which GetPosition joins
// again. Two decimals are kept, so 1.5 is stored as "1.50" and finer movement is lost on reload.
void World::SavePosition(const std::string& key, Vector3 pos) {
    SavedData::SetString(key + "x", engine::NumberText::Fixed(pos.x, 2));
    SavedData::SetString(key + "y", engine::NumberText::Fixed(pos.y, 2));
    SavedData::SetString(key + "z", engine::NumberText::Fixed(pos.z, 2));
}

// Each axis is read by itself: one missing or broken part becomes 0 and the other two keep their
// saved values.
Vector3 World::GetPosition(const std::string& key) {
    return {ReadCoordinate(key + "x"), ReadCoordinate(key + "y"), ReadCoordinate(key + "z")};
}

// Trash, furniture and gifts come first, then the pets, the Tovra characters and the bought
// stations. A character whose saved life is refused is skipped alone and does not stop the others.
void World::LoadData() {
    LoadTrash();
    LoadFurniture();
    LoadGifts();
    SetGameUIActive(SavedData::GetInt("GamesUnlocked", 0) == 1);
    // The next free pet id. It has to be read before a purchase can happen, since BuyAnimal hands
    // out this value and writes the following one back.
    animalId = SavedData::GetInt("AnimalId", 0);
    // The upper bound is included because the count is itself the value of the last type.
    for (int v = 0; v <= kAnimalTypeCount; ++v) {
        const AnimalTypes type = AnimalTypes(v);
        const std::string name = AnimalTypeName(type);
        const auto life = SavedLife(name);
        if (!life) continue;
        // Read only after the life type is accepted, so characters that do not exist cost no
        // position lookups.
        const Vector3 pos = GetPosition(name);
        // Lives 2 and 3 are grown and get the full pet, 0 and 1 are the egg and newborn stages and
        // get the baby template.
        if (*life > 1) CreateGrownPet(type, AnimalLifeTypes(*life), pos);
        else LoadPetBaby(type, AnimalLifeTypes(*life), pos);
    }
    // Tovra ids run on their own counter, apart from the pets'.
    tovraId = SavedData::GetInt("TovraId", 0);
    for (int v = 0; v <= kTovraTypeCount; ++v) {
        const TovraTypes type = TovraTypes(v);
        const auto life = SavedLife(TovraTypeName(type));
        if (!life) continue;
        // Unlike the pets, the split between grown and newborn is made inside LoadTovra.
        LoadTovra(type, TovraLifeTypes(*life), GetPosition(TovraTypeName(type)));
    }
    if (YQDataMangager::IsGetMatchingMachine()) createMatchingMachine();
    if (YQDataMangager::IsGetTovraDress()) createTovraDress();
    if (YQDataMangager::IsGetPetDress()) createPetDress();
    // Runs once more here, when the characters and stations are already in the room.
    ExtendRoom();
}

// The purchase is written to the saved data before the egg is built, so a template that fails to
// load leaves the id and egg time stored and only the visible egg missing.
void World::BuyAnimal(AnimalTypes type) {
    const std::string name = AnimalTypeName(type);
    BrindlecapHelper::Track("petEgg", {std::int64_t(0), name});
    SavedData::SetInt("animal_" + engine::NumberText::Int(int(type)), 0);
    SavedData::SetString("animal_egg_time_" + name, NowText());
    // Taken once, so the egg and the camera move below use the same point.
    const Vector3 pos = GetEggXPos(-1);
    AnimalData record(type, AnimalLifeTypes::Egg);
    record.id = animalId;
    SavedData::SetInt(name + "Number", animalId);
    // The record takes the current number and the counter moves past it: with animalId 4 the pet's
    // number is stored as 4 and "AnimalId" as 5. Storing the counter at once keeps the next run
    // from giving out the same id.
    ++animalId;
    SavedData::SetInt("AnimalId", animalId);
    GameObject* egg = Common::InstantiatePrefab(getPetPrefabPath(type), OnFloor(pos), gameParent.Get());
    if (egg != nullptr) {
        egg->AddComponent<Saveable>()->key = name;
        egg->SetName("AnimalBaby_" + name);
    }
    MoveCameraToX(getScreenMinx(pos.x));
    // The egg may be null here; GiveBabyRecord then logs an error and does nothing else.
    GiveBabyRecord(egg, record);
}

// Follows the same steps as BuyAnimal, but the character starts as a newborn without an egg stage,
// its "tovra_" entry is stored as 1, and the id comes from tovraId. The egg time key keeps the
// "animal_egg_time_" prefix for both kinds, so code that reads it must use that prefix for a Tovra
// too.
void World::BuyTovra(TovraTypes type) {
    const std::string name = TovraTypeName(type);
    BrindlecapHelper::Track("petEgg", {std::int64_t(0), name});
    SavedData::SetString("animal_egg_time_" + name, NowText());
    SavedData::SetInt("tovra_" + engine::NumberText::Int(int(type)), 1);
    const Vector3 pos = GetEggXPos(-1);
    TovraData record(type, TovraLifeTypes::Newborn);
    record.id = tovraId;
    SavedData::SetInt(name + "Number", tovraId);
    ++tovraId;
    SavedData::SetInt("TovraId", tovraId);
    GameObject* baby = Common::InstantiatePrefab("Prefab/TovraBaby", OnFloor(pos), gameParent.Get());
    if (baby != nullptr) {
        baby->AddComponent<Saveable>()->key = name;
        baby->SetName("TovraBaby_" + name);
    }
    MoveCameraToX(getScreenMinx(pos.x));
    GiveBabyRecord(baby, record);
}

// Gives tovra001 directly, with no shop event and no camera move. It draws on the same counter as
// BuyTovra, so the two never hand out the same id in turn.
void World::createTovra() {
    const Vector3 pos = GetEggXPos(-1);
    GameObject* baby = Common::InstantiatePrefab("Prefab/TovraBaby", OnFloor(pos), gameParent.Get());
    TovraData record(TovraTypes::tovra001, TovraLifeTypes::Newborn);
    SavedData::SetInt("tovra001Number", tovraId);
    record.id = tovraId;
    ++tovraId;
    SavedData::SetInt("TovraId", tovraId);
    if (baby != nullptr) baby->SetName("TovraBaby_tovra001");
    GiveBabyRecord(baby, record);
}

// The prefix picks the table and the table gives the type: a name starting with "tovra" goes to
// BuyTovra, one starting with "pet" to BuyAnimal. A name with neither prefix is ignored without a
// log.
void World::OnUnlockCharacter(const std::string& name) {
    if (name.rfind("tovra", 0) == 0) {
        const auto it = tovraNameList.find(name);
        if (it == tovraNameList.end()) {
            engine::LogWarning("World: the shop named an unknown Tovra \"" + name + "\"; nothing bought");
            return;
        }
        BuyTovra(it->second);
    } else if (name.rfind("pet", 0) == 0) {
        const auto it = petNameList.find(name);
        if (it == petNameList.end()) {
            engine::LogWarning("World: the shop named an unknown pet \"" + name + "\"; nothing bought");
            return;
        }
        BuyAnimal(it->second);
    }
}

void World::createMatchingMachine() {
    GameObject* anchor = FindAnchor("Compound_pos");
    if (anchor == nullptr) {
        engine::LogError("World: no anchor \"Compound_pos\" for the matching machine");
        return;
    }
    GameObject* parent = anchor->parent();
    // The machine becomes a sibling of its anchor, not a child, so moving or hiding the anchor
    // later does not carry the machine along.
    GameObject* made = Common::InstantiatePrefab(machinePrefabPath, OnFloor(anchor->transform()->position()), parent);
    if (made == nullptr) return;
    // Kept so that OnAnimalRelease can hand adult pets to the pots. When the component is missing
    // the handle stays empty and a release simply passes the machine over.
    machine = engine::ComponentHandle<SynthesizerToy>(made->GetComponent<SynthesizerToy>());
    if (machine.Get() == nullptr) engine::LogError("World: the matching machine's template has no SynthesizerToy");
    made->AddComponent<Saveable>()->key = "MatchingMachine";
}

namespace {

// The row in the grow-up gift table names the anchor, so a station is moved by changing its row or
// the anchor, not this code. A missing row and a missing anchor both end in the same error, and
// nothing is placed.
void CreateStation(const World& room, const char* row, const char* templatePath) {
    const GrowUpGiftConfig* config = GrowUpGiftConfig::Tem(std::string(row));
    GameObject* anchor = config ? room.FindAnchor(config->itemRefPosition) : nullptr;
    if (anchor == nullptr) {
        engine::LogError(std::string("World: no anchor for the station \"") + row + "\"");
        return;
    }
    Common::InstantiatePrefab(templatePath, OnFloor(anchor->transform()->position()), anchor->parent());
}

} // namespace

void World::createPetDress() { CreateStation(*this, "Pet_dress", "Prefab/Main_prop/Pet_dress"); }

void World::createTovraDress() { CreateStation(*this, "Tovra_dress", "Prefab/Main_prop/Tovra_dress"); }

// Puts the player's saved drawing into the frame on the wall. If the frame, its "Painting" child,
// the file or the renderer is missing it returns quietly and the frame keeps what it already
// shows.
void World::initPainting() {
    GameObject* frame = Painting_frame.Get();
    engine::Transform* child = frame ? frame->transform()->Find("Painting") : nullptr;
    if (child == nullptr) return;
    const std::string path = engine::Folders::persistent().string() + kPaintingFile;
    std::shared_ptr<engine::Texture2D> texture = Texture2DIO::LoadTexture2DByIO(path);
    if (!texture) return;
    auto* renderer = child->gameObject()->GetComponent<engine::SpriteRenderer>();
    if (renderer == nullptr) return;
    const float w = float(texture->width()), h = float(texture->height());
    // The rectangle covers the whole texture and the pivot is its centre, so scaling below grows
    // or shrinks the picture around its middle.
    renderer->sprite = engine::Sprite::Create(texture, {0.0f, 0.0f, w, h}, {0.5f, 0.5f});
    // Scales by height alone and uses the same factor on each axis, so the proportions hold: a
    // drawing 330 pixels high gets 0.5, one 165 high gets 1.
    const float scale = 165.0f / h;
    child->SetLocalScale({scale, scale, scale});
}

void World::playClothParticles(const std::string& path, GameObject* parent, Vector3 localPos) {
    GameUtil::PlayParticleFromResourceNew(path, parent, localPos);
}

// ---- steps of the later room parts ----

void World::LoadTrash() {
    const auto text = SavedData::GetJSON("TrashList", std::nullopt);
    if (!text) return;
    // True means the list in memory no longer matches the stored text and has to be written back.
    bool changed = ReadTrashList(*text);
    // Walks from the end so that an erase shifts only entries already checked. With three records
    // i takes 2, 1 and 0, and the test before the decrement stops the unsigned index from
    // wrapping, also when the list is empty.
    for (std::size_t i = listTrash.list.size(); i-- > 0;) {
        if (!listTrash.list[i].isToDeleteTime()) continue;
        listTrash.list.erase(listTrash.list.begin() + std::ptrdiff_t(i));
        changed = true;
    }
    // Saved once after the whole sweep, and only if something changed.
    if (changed) SaveTrash();
    // By reference, so PlaceTrash works on the listed record itself; the list must not grow or
    // shrink during this loop.
    for (TrashData& record : listTrash.list) PlaceTrash(record);
}

void World::LoadFurniture() {
    ItemsDisplay* furniture = ItemsDisplay::instance();
    if (furniture == nullptr) return;
    furniture->DisplayItems();
    // The first entries of roomItems are the won ones, in order. The smaller number wins, so a
    // count of 7 with 5 items in the room stops at 5, and a count of 0 shows nothing.
    const int won = std::min(int(furniture->roomItems.size()), YQDataMangager::GetItemCount());
    for (int j = 0; j < won; ++j) {
        const RoomItem& entry = furniture->roomItems[std::size_t(j)];
        // A claimed item stands in the room itself; one that is won but not yet claimed waits in a
        // gift box at its place.
        if (entry.claimed) {
            if (GameObject* placed = entry.item.Get()) placed->SetActive(true);
        } else {
            BoxFurniture(entry);
        }
        ExtendRoom();
    }
}

void World::BoxFurniture(const RoomItem& entry) {
    const GameObject* anchor = entry.itemRefPosition.Get();
    if (anchor == nullptr) {
        engine::LogWarning("World: no place for the won \"" + entry.name + "\"'s gift box");
        return;
    }
    const Vector3 at = anchor->transform()->position();
    // Created at the anchor's own point; the last line of the method moves it to the floor depth
    // for that height.
    GameObject* box = Common::InstantiatePrefab(giftPrefabPath, at, gameParent.Get());
    if (box == nullptr) {
        engine::LogError("World: no gift box template \"" + giftPrefabPath + "\"");
        return;
    }
    GameUtil::PlayParticleFromResourceNew("Particals/linshi/other/bg_heart", box, {0.0f, 2.0f, 0.0f});
    // Its record is its own: the saved gift list never holds the furniture boxes.
    if (auto* gift = box->GetComponent<Giftbox>()) {
        gift->type = GiftboxType::ItemLevel;
        // The entry's name travels in the record, which is what ties the box to its furniture.
        gift->giftData = GiftData(0, 0, 0, GiftboxType::ItemLevel, 0, entry.name);
    }
    box->transform()->SetPosition(OnFloor(at));
}

void World::LoadGifts() {
    const auto text = SavedData::GetJSON("GiftList", std::nullopt);
    if (!text) return;
    // The stored list is rewritten only when reading it reported a change.
    if (ReadGiftList(*text)) SaveGifts();
    // Each box stands where its kind puts it, not at its saved point.
    const std::vector<GiftData> saved = listGifts.list;
    // The loop runs over a copy, so a change to listGifts.list while the boxes are made cannot
    // break the iteration.
    for (const GiftData& record : saved) CreateGift(GiftboxType(record.type), false, {}, false, false);
    ExtendRoom();
}

// Rebuilds an egg or newborn from its saved id and place. The id counter is left alone, as the
// number was handed out at purchase, and the position is used as stored, with no new floor depth.
void World::LoadPetBaby(AnimalTypes type, AnimalLifeTypes life, Vector3 pos) {
    const std::string name = AnimalTypeName(type);
    AnimalData record(type, life);
    record.id = SavedData::GetInt(name + "Number", 0);
    GameObject* baby = Common::InstantiatePrefab(getPetPrefabPath(type), pos, gameParent.Get());
    if (baby == nullptr) return;
    baby->SetName("AnimalBaby_" + name);
    GiveBabyRecord(baby, record);
    baby->AddComponent<Saveable>()->key = name;
}

void World::LoadTovra(TovraTypes type, TovraLifeTypes life, Vector3 pos) {
    // Indexed by the type's value, so the empty first entry only fills slot 0. LoadData passes
    // types up to kTovraTypeCount, so a new type needs its path here.
    static const char* const kGrown[] = {"", "Prefab/tovra_a", "Prefab/tovra_b", "Prefab/tovra_c"};
    const std::string name = TovraTypeName(type);
    if (int(life) > 1) {
        // Keeps the empty path of slot 0 from being used as a template.
        if (type == TovraTypes::None) return;
        GameObject* tovra = Common::InstantiatePrefab(kGrown[int(type)], pos, gameParent.Get());
        if (tovra == nullptr) return;
        tovra->AddComponent<Saveable>()->key = name;
        tovra->SetName("Tovra_" + name);
        SetUpGrownTovra(tovra, type, life);
        return;
    }
    // Both early stages share one template; the record tells them apart.
    TovraData record(type, life);
    record.id = SavedData::GetInt(name + "Number", 0);
    GameObject* baby = Common::InstantiatePrefab("Prefab/TovraBaby", pos, gameParent.Get());
    if (baby == nullptr) return;
    baby->SetName("TovraBaby_" + name);
    GiveBabyRecord(baby, record);
    baby->AddComponent<Saveable>()->key = name;
}

// A null object and an object without the behaviour end in the same error, so callers pass on what
// the template gave them without checking it.
void World::GiveBabyRecord(GameObject* baby, const AnimalData& record) {
    auto* behaviour = baby ? baby->GetComponent<AnimalBabyBehaviour>() : nullptr;
    if (behaviour == nullptr) {
        engine::LogError("World: no egg to take the record of " + AnimalTypeName(record.type));
        return;
    }
    behaviour->SetRecord(record);
}

// The Tovra counterpart, chosen by the type of the record; it looks for TovraBabyBehaviour in the
// same way.
void World::GiveBabyRecord(GameObject* baby, const TovraData& record) {
    auto* behaviour = baby ? baby->GetComponent<TovraBabyBehaviour>() : nullptr;
    if (behaviour == nullptr) {
        engine::LogError("World: no Tovra newborn to take the record of " + TovraTypeName(record.type));
        return;
    }
    behaviour->SetRecord(record);
}

// The caller picks x. The rest matches a bought egg: the same counter, egg time key and event.
void World::CreateFirstEgg(float x) {
    const AnimalTypes type = AnimalTypes::pet001;
    const std::string name = AnimalTypeName(type);
    GameDataManager::SetOwnPet(name, true);
    constexpr float kDepth = -4.5f;
    // Here the depth is fixed and the height follows from it, the reverse of OnFloor.
    GameObject* egg = Common::InstantiatePrefab(getPetPrefabPath(type), {x, GetYFromZ(kDepth), kDepth}, gameParent.Get());
    AnimalData record(type, AnimalLifeTypes::Egg);
    SavedData::SetInt(name + "Number", animalId);
    record.id = animalId;
    ++animalId;
    SavedData::SetInt("AnimalId", animalId);
    if (egg != nullptr) egg->SetName("AnimalBaby_" + name);
    GiveBabyRecord(egg, record);
    SavedData::SetString("animal_egg_time_" + name, NowText());
    BrindlecapHelper::Track("petEgg", {std::int64_t(0), name});
}

// The three fields are set before InitStart so that the start already finds the type and stage.
// AddNewTovra comes last, and only from then on can GetTovraBehaviour find her.
void World::SetUpGrownTovra(GameObject* tovra, TovraTypes type, TovraLifeTypes life) {
    auto* girl = tovra ? tovra->GetComponent<TovraBehaviour>() : nullptr;
    if (girl == nullptr) {
        engine::LogError("World: the grown Tovra " + TovraTypeName(type) + " has no TovraBehaviour");
        return;
    }
    girl->forceInit = true;
    girl->initAs = type;
    girl->lifeType = life;
    girl->InitStart(false);
    AddNewTovra(engine::ComponentHandle<TovraBehaviour>(girl));
}
