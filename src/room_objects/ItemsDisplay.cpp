/*
 * Keeps the list of furniture, answers what is won or claimed, and puts the claimed pieces into
 * the room. initRoomItemList builds the entries from the gift table, and their order matters,
 * because an index below the saved item count means the piece is won. Claiming writes to the saved
 * data; DisplayUnlockedItems reads that back, refreshes each entry's flag and calls Place for
 * claimed entries that have no piece yet. The list therefore has to be built before anything is
 * claimed or displayed.
 */
#include "room_objects/ItemsDisplay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "room_objects/ToyBase.h"
#include "shell/Common.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "tables/JumpGiftConfig.h"
#include "world/BedBehaviour.h"
#include "world/World.h"

namespace {

std::string ClaimedKey(const std::string& name) { return "Item_" + name + "_claimed"; }
std::string PendingKey(const std::string& name) { return "Item_" + name + "_pending"; }

// A piece stands on the floor: its depth follows its height.
void PutOnFloor(engine::GameObject& piece) {
    engine::Vector3 p = piece.transform()->position();
    p.z = World::GetZFromY(p.y);
    piece.transform()->SetPosition(p);
}

} // namespace

const engine::FieldTable& ItemsDisplay::Fields() {
    static const engine::FieldTable t =
        engine::FieldTable::Of<ItemsDisplay>().Add("sortedObjects", &ItemsDisplay::sortedObjects);
    return t;
}

void ItemsDisplay::Awake() {
    s_instance = engine::ComponentHandle<ItemsDisplay>(this);
    initRoomItemList();
}

void ItemsDisplay::OnDestroy() {
    // A newer instance may have taken the slot in its Awake; the older one must not clear it when
    // it goes.
    if (s_instance.Get() == this) s_instance = {};
}

void ItemsDisplay::initRoomItemList() {
    // The rebuild also forgets placed pieces and claimed flags. DisplayUnlockedItems restores the
    // flags from the saved data but makes a new piece for each entry without one, so a rebuild
    // belongs before placing.
    roomItems.clear();
    const World* room = World::instance();
    const auto& rows = JumpGiftConfig::Dic();
    // Keys "0" up to the row count: the table's keys start at "1", so "0" finds nothing.
    for (std::size_t k = 0; k <= rows.size(); ++k) {
        // With three rows k runs from 0 to 3, and keys "1" to "3" become entries 0 to 2. A missing
        // key is skipped without leaving a gap, which would shift the later indexes.
        const JumpGiftConfig* row = JumpGiftConfig::Tem(std::to_string(k));
        if (row == nullptr) continue;
        RoomItem entry;
        entry.name = row->type;
        entry.itemTemplatePath = "Prefab/Main_prop/" + row->type;
        if (room != nullptr) {
            entry.itemRefPosition = room->FindAnchor(row->itemRefPosition);
            if (!entry.itemRefPosition)
                engine::LogWarning("ItemsDisplay: no anchor \"" + row->itemRefPosition + "\" for \"" + row->type + "\"");
        }
        // An entry without an anchor is still added, so the indexes keep matching the order of
        // winning.
        roomItems.push_back(std::move(entry));
    }
}

const RoomItem* ItemsDisplay::Find(const std::string& name) const {
    for (const RoomItem& entry : roomItems)
        if (entry.name == name) return &entry;
    return nullptr;
}

bool ItemsDisplay::IsGetItem(const std::string& itemName) const {
    const int won = YQDataMangager::GetItemCount();
    // With a count of 2, entries 0 and 1 are won and entry 2 is not. The size check covers a count
    // larger than the list.
    for (int i = 0; i < int(roomItems.size()) && i < won; ++i)
        if (roomItems[std::size_t(i)].name == itemName) return true;
    return false;
}

void ItemsDisplay::SetItemOwnedByName(const std::string& name) {
    bool found = false;
    for (RoomItem& entry : roomItems) {
        if (entry.name != name) continue;
        entry.claimed = true;
        entry.pending = false;
        found = true;
    }
    // An unknown name leaves before the save, so no keys are written for something that is no
    // furniture.
    if (!found) return;
    SavedData::SetInt(ClaimedKey(name), 1);
    SavedData::SetInt(PendingKey(name), 0);
}

bool ItemsDisplay::IsItemOwnedByName(const std::string& name) const {
    const RoomItem* entry = Find(name);
    return entry != nullptr && entry->claimed;
}

ItemsDisplay::MinMax ItemsDisplay::GetMinMax() const {
    // Zero is part of the range from the start: anchors at 2 and 5 give (0, 5), and anchors at -3
    // and 4 give (-3, 4). With nothing won the result is (0, 0).
    MinMax range{0.0f, 0.0f};
    const int won = YQDataMangager::GetItemCount();
    for (int i = 0; i < int(roomItems.size()) && i < won; ++i) {
        const engine::GameObject* anchor = roomItems[std::size_t(i)].itemRefPosition.Get();
        if (anchor == nullptr) continue;
        const float x = anchor->transform()->position().x;
        range.first = std::min(range.first, x);
        range.second = std::max(range.second, x);
    }
    return range;
}

void ItemsDisplay::DisplayUnlockedItems() {
    for (RoomItem& entry : roomItems) {
        // The saved key decides, not the flag in memory, so a claim made before the list was
        // rebuilt still counts.
        if (SavedData::GetInt(ClaimedKey(entry.name), 0) != 1) {
            entry.claimed = false;
            continue;
        }
        entry.claimed = true;
        if (engine::GameObject* placed = entry.item.Get()) {
            placed->SetActive(true);
            PutOnFloor(*placed);
            continue;
        }
        Place(entry);
    }
}

// When the anchor, the room or the prefab is missing, entry.item stays empty and the next display
// call tries again.
void ItemsDisplay::Place(RoomItem& entry) {
    const engine::GameObject* anchor = entry.itemRefPosition.Get();
    World* room = World::instance();
    if (anchor == nullptr || room == nullptr) {
        engine::LogWarning("ItemsDisplay: \"" + entry.name + "\" is claimed but has no place in the room");
        return;
    }
    engine::GameObject* piece =
        Common::InstantiatePrefab(entry.itemTemplatePath, anchor->transform()->position(), room->itemsParent.Get());
    if (piece == nullptr) return;
    PutOnFloor(*piece);
    entry.item = piece;
    // Toys and beds each carry their own key field, so each component found on the piece gets the
    // entry's name.
    if (auto* toy = piece->GetComponent<ToyBase>()) toy->itemInteractiveKey = entry.name;
    if (auto* bed = piece->GetComponent<BedBehaviour>()) {
        bed->itemInteractiveKey = entry.name;
        // Tired pets look for a seat among the room's beds only.
        room->AddBed(bed);
    }
}
