/*
 * Dresses a skeleton character and runs its animations. A change of clothes goes through
 * changeDressUp, which switches a skin, arranges a pet hat, or swaps slot pictures by way of
 * getSlotFile and ApplySlot. The path on each slot is kept in m_slotFiles and the chosen numbers
 * in m_savedDataMap, which saveDataToFile stores and init reads back. Idle, random, tap and final
 * animations share track 0, and the idle animation is queued again behind the others. init must
 * run first, because it sets the name, the component handles and the idle animation the rest
 * depends on.
 */
#include "minigames/Model.h"

#include <algorithm>
#include <set>

#include "app_frame/RigAttachmentChange2.h"
#include "content/ResourcesManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/BoneFollower.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/DynamicAssetData.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/EventTriggerListener.h"
#include "painting/Texture2DIO.h"
#include "tables/DressConfig.h"
#include "tables/ModelConfig.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

// Empty parts are dropped, so the saved list "#a#b" gives just "a" and "b", and an empty text
// gives an empty vector.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test is <= because a trailing separator leaves start equal to the size; substr accepts
    // that position and yields an empty part, which is then dropped.
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Erases each match and searches on from the same index, so a match made by joining text before
// that index stays: erasing "ab" from "aabb" leaves "ab". An empty search text must return early,
// since it would match forever without shortening anything.
std::string ReplaceAll(std::string text, const std::string& from) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.erase(at, from.size());
    return text;
}

// The art's item: the slot up to its first "_", so the twins "jis_L" and "jis_R" share "jis".
std::string ItemOf(const std::string& slot) { return slot.substr(0, slot.find('_')); }

// A category with several slots keeps its art in a folder of its own; a single-slot category has
// its item folder directly under the dress root.
std::string CategoryFolder(const std::string& category, bool multiSlots) { return multiSlots ? category + "/" : ""; }

// The two side slots that stand in for "hath" on a bare head; dressPetHat fills at most one of
// them and puts empty art on the other.
const char* const kHatSideH = "hatx_H";
const char* const kHatSideQ = "hatx_Q";

} // namespace

// The result points into the vector, so it must not be kept across a Set that appends or a Remove.
// Null means the category was not recorded, which is different from a recorded 0.
const std::int32_t* OutfitRecord::Find(const std::string& category) const {
    for (const auto& e : m_entries)
        if (e.first == category) return &e.second;
    return nullptr;
}

// A known category is overwritten in place and keeps its position; a new one goes to the end.
void OutfitRecord::Set(const std::string& category, std::int32_t number) {
    for (auto& e : m_entries)
        if (e.first == category) {
            e.second = number;
            return;
        }
    m_entries.emplace_back(category, number);
}

void OutfitRecord::Remove(const std::string& category) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.first == category; });
}

// The table is built once, on the first call, and shared by later ones. Both fields are inherited
// from ModelBase.
const engine::FieldTable& Model::Fields() {
    using T = Model;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("m_autoSound", &T::m_autoSound).Add("m_clickSound", &T::m_clickSound);
    return t;
}

void Model::init(const std::string& name, ModelState state, bool IsDeafult) {
    m_rigAttachmentChange = engine::ComponentHandle<RigAttachmentChange2>(gameObject()->AddComponent<RigAttachmentChange2>());
    m_skeletonAnimation = engine::ComponentHandle<engine::SkeletonAnimation>(gameObject()->GetComponent<engine::SkeletonAnimation>());
    m_modelName = name;
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    // Skin and slot changes need a valid skeleton. If there still is none, init logs it and goes
    // on: ApplySlot then does nothing, while the outfit numbers are still recorded.
    if (skeleton && !skeleton->valid()) skeleton->Initialize();
    if (!skeleton || !skeleton->valid()) engine::LogError("Model " + name + ": the object has no usable skeleton");

    // A pet's skin has the model's own name. A person gets no skin here; that comes with the
    // category whose dress row has a skin prefix.
    if (state != ModelState::Human && skeleton && skeleton->valid())
        m_rigAttachmentChange.Get()->ChangeSkin(skeleton->skeleton(), name, true, true);

    curState = state;
    const ModelConfig* row = ModelConfig::Tem(name);
    // Without a row m_idleAniName stays empty, so IdlePlaying is false and the random, tap and
    // special animations do not start.
    if (!row) {
        engine::LogWarning("Model " + name + ": no model row, so no animation plays");
        m_rowMissingLogged = true;
    } else {
        m_idleAniName = row->idleAnimation;
    }
    // Counting starts now, so the first random animation waits a full interval. The 13 is in
    // seconds and lasts until setAutoAnimationEnable brings another value.
    m_lastSpecialTime = engine::Clock::now();
    m_minInterval = 13;
    // A name of two characters or fewer counts as no animation; changeDressUp reads the skin
    // prefix in the same way.
    if (row && row->defaultAnimation.size() > 2 && skeleton && skeleton->valid())
        playAnimation(row->defaultAnimation, true, 0);

    engine::Prefs& prefs = engine::Prefs::Shared();
    const std::string written = prefs.GetString("wirtedress_" + name);
    if (IsDeafult || written.empty()) {
        showWithDefaultConfig();
    } else {
        std::vector<std::pair<std::string, std::int32_t>> map;
        const std::string prefix = "dress_" + name + "_";
        // The pieces are themselves preference keys. For model "petx" the piece "dress_petx_phair"
        // is read for its number, then loses the prefix "dress_petx_" and leaves the category
        // "phair".
        for (const auto& piece : Split(written, '#')) {
            const std::string value = prefs.GetString(piece);
            const auto number = engine::NumberText::ParseInt(value);
            // A value that is no number skips this piece alone; the others are still put on.
            if (!number) {
                engine::LogWarning("Model " + name + ": outfit piece " + piece + " holds \"" + value + "\", skipped");
                continue;
            }
            map.emplace_back(ReplaceAll(piece, prefix), *number);
        }
        refreshWithDataMap(map);
    }

    // A tap on the body (its 2D collider) plays the tap animation; a press that ends a drag is no tap.
    engine::ComponentHandle<Model> self(this);
    // The listener holds a handle, not this, and looks the model up at each tap, so a tap that
    // finds no model does nothing.
    EventTriggerListener::Get(gameObject())->OnClick.Add([self](engine::GameObject*, engine::PointerEventData* data) {
        if (data && data->dragging) return;
        if (Model* model = self.Get()) model->playClickAnimation();
    });
}

// Number 0 with ignoreDefault false selects the character's own art and records a 0 for each
// category listed. Hats, shoes and neck are in no list, so their slots are left as they are.
void Model::showWithDefaultConfig() {
    switch (curState) {
    case ModelState::PetFish:
        for (const char* c : {PHAIR, PCLOTH, PTAIL, PEYES}) changeDressUp(c, 0, false);
        break;
    case ModelState::Pet:
        for (const char* c : {PHAIR, PEYES}) changeDressUp(c, 0, false);
        break;
    case ModelState::Human:
        for (const char* c : {HAIR, CLOTH, BOTTOMS, FACE}) changeDressUp(c, 0, false);
        break;
    case ModelState::None:
        break;
    }
}

// Saved order does not matter for a pet's hat and hair: with the hat first it is drawn for a bare
// head, and the hair step then redraws it for hair.
void Model::refreshWithDataMap(const std::vector<std::pair<std::string, std::int32_t>>& map) {
    for (const auto& [category, number] : map) changeDressUp(category, number, false);
}

// With ignoreDefault true the change is a temporary costume: the record keeps the old number, so
// reductionCategory can put it back. For slot pictures it also makes number 0 mean the empty art
// instead of the character's own.
void Model::changeDressUp(const std::string& category, std::int32_t index, bool ignoreDefault) {
    const DressConfig* row = DressConfig::Tem(category);
    if (!row) {
        engine::LogWarning("Model " + m_modelName + ": no dress row for \"" + category + "\"");
        return;
    }
    // Set only once the dress row is found, so an unknown category leaves the current one, the
    // record and the look unchanged.
    m_curCategory = category;
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    RigAttachmentChange2* rig = m_rigAttachmentChange.Get();
    if (row->skinPrefix.size() > 2) {
        if (skeleton && skeleton->valid() && rig) {
            // Skin names carry two digits: 3 gives "face03", and 0 or below gives "face00".
            const std::string skin = index <= 0 ? "face00" : "face" + engine::NumberText::Padded(index, 2);
            rig->ChangeSkin(skeleton->skeleton(), skin, true, true);
        }
    } else if (category == PHAT) {
        // A pet hat is either slot pictures or a drawn picture on its own node. Each branch sets
        // both, so that switching from one kind to the other does not leave the old hat showing.
        if (index <= 0) {
            dressPetHat(0, false);
            DressDiyPhat(category, 0);
        } else {
            // The hat's number is also its number in the catalogue, so 5 looks up "phat_5".
            // Without a catalogue row the hat is treated as slot art.
            const ScrollItemsConfig* item = ScrollItemsConfigWrap::Tem(std::string(PHAT) + "_" + std::to_string(index));
            if (item && item->IsDiyIcon) {
                dressPetHat(0, false);
                DressDiyPhat(category, index);
            } else {
                dressPetHat(index, getClothByName(PHAIR) > 0);
                DressDiyPhat(category, 0);
            }
        }
    } else if (category == PHAIR) {
        // The record still holds the old hair here, since the new number is written at the end of
        // the method; the comparison below relies on that.
        const std::int32_t hat = getClothByName(PHAT);
        const std::int32_t hairBefore = getClothByName(PHAIR);
        changeDressItem(category, index, ignoreDefault);
        // A pet hat has a drawing that sits on hair and one for a bare head.
        if (hat > 0 && index > 0 && hairBefore <= 0) dressPetHat(hat, true);
        else if (hat > 0 && index <= 0 && hairBefore > 0) dressPetHat(hat, false);
    } else {
        changeDressItem(category, index, ignoreDefault);
    }
    if (!ignoreDefault) m_savedDataMap.Set(category, index);
}

// The number in the key only finds the catalogue row; the art number comes from that row's icon
// name. The category is the key's text before the first "_".
void Model::changeDressupWithKey(const std::string& key) {
    const ScrollItemsConfig* item = ScrollItemsConfigWrap::Tem(key);
    if (!item) {
        engine::LogWarning("Model " + m_modelName + ": no catalogue item \"" + key + "\"");
        return;
    }
    changeDressUpWithIconName(item->IconName, key.substr(0, key.find('_')));
}

void Model::changeDressUpWithIconName(const std::string& iconName, const std::optional<std::string>& categoryName) {
    // Three characters are needed before the tail can be cut. "hair012" gives number 12 and, when
    // no category is passed, the category "hair".
    const auto number = iconName.size() >= 3 ? engine::NumberText::ParseInt(iconName.substr(iconName.size() - 3)) : std::nullopt;
    if (!number) {
        engine::LogWarning("Model " + m_modelName + ": icon name \"" + iconName + "\" ends in no art number");
        return;
    }
    const std::string category = categoryName ? *categoryName : iconName.substr(0, iconName.size() - 3);
    // A one-piece dress is recorded as bottoms and cloth with the same number, not under "dress",
    // and the current category ends up as cloth.
    if (category == DRESS) {
        changeDressUp(BOTTOMS, *number, false);
        changeDressUp(CLOTH, *number, false);
    } else {
        changeDressUp(category, *number, false);
    }
}

// An unrecorded category answers -1, which dresses like 0. If it has a dress row, that -1 is then
// recorded, and getCategorySelectedIndex drops it at its next read.
void Model::reductionCategory(const std::string& category) {
    changeDressUp(category, getCategorySelectedIndex(category), false);
}

std::int32_t Model::getCategorySelectedIndex(const std::string& category) {
    const std::int32_t* found = m_savedDataMap.Find(category);
    if (!found) return -1;
    // The number is copied out first because Remove invalidates the pointer.
    const std::int32_t number = *found;
    if (number < 0) m_savedDataMap.Remove(category);
    return number;
}

// Unlike getCategorySelectedIndex this changes nothing and answers 0 for an unrecorded category,
// so callers that test for > 0 treat "none" and "default" alike.
std::int32_t Model::getClothByName(const std::string& category) const {
    const std::int32_t* found = m_savedDataMap.Find(category);
    return found ? *found : 0;
}

// init reads only the keys named in the list, so the stored value of a category no longer in the
// record is ignored. An empty record writes an empty list, which init takes as nothing saved.
void Model::saveDataToFile() {
    engine::Prefs& prefs = engine::Prefs::Shared();
    std::string list;
    for (const auto& [category, number] : m_savedDataMap.entries()) {
        const std::string key = "dress_" + m_modelName + "_" + category;
        prefs.SetString(key, std::to_string(number));
        list += "#" + key;
    }
    prefs.SetString("wirtedress_" + m_modelName, list);
}

std::shared_ptr<DynamicAssetData> Model::LoadArt(const std::string& path) const {
    return ResourcesManager::LoadByRelativePath<DynamicAssetData>(path);
}

// Category "shoes", slot "jis_L" and number 7 in a category of several slots give
// "UI/p001_dressup/Dress/shoes/jis/cloth007_jis.png.asset".
std::string Model::ChosenArt(const std::string& category, const std::string& slot, std::int32_t idx,
                             bool multiSlots) const {
    const std::string item = ItemOf(slot);
    return kDressRoot + CategoryFolder(category, multiSlots) + item + "/cloth" + engine::NumberText::Padded(idx, 3) + "_" + item +
        ".png.asset";
}

std::string Model::getSlotEmputyFile(const std::string& category, const std::string& slot, bool multiSlots) const {
    const std::string item = ItemOf(slot);
    return kDressRoot + CategoryFolder(category, multiSlots) + item + "/cloth000_" + item + ".png.asset";
}

std::string Model::getSlotFile(const std::string& category, const std::string& slot, std::int32_t idx,
                               bool multiSlots, bool ignoreDefault) {
    const std::string item = ItemOf(slot);
    // Number 0 or below means the character's own art, named after the model. With ignoreDefault
    // it becomes a numbered path instead, and 0 then gives "cloth000", the same path as the empty
    // art.
    const std::string path =
        idx <= 0 && !ignoreDefault
        ? kDressRoot + CategoryFolder(category, multiSlots) + item + "/cloth_" + m_modelName + "_" + item + ".png.asset"
        : ChosenArt(category, slot, idx, multiSlots);
    // Art already on the slot is known to load; asking again would load nothing new.
    if (SlotFileOf(slot) == path || LoadArt(path)) return path;
    // The fallback path is returned without a load test; ApplySlot copes when it does not load.
    return getSlotEmputyFile(category, slot, multiSlots);
}

// An empty answer cannot equal a built art path, so a slot not yet dressed does not look up to
// date.
std::string Model::SlotFileOf(const std::string& slot) const {
    for (const auto& [s, path] : m_slotFiles)
        if (s == slot) return path;
    return {};
}

void Model::RememberSlot(const std::string& slot, const std::string& path) {
    for (auto& entry : m_slotFiles)
        if (entry.first == slot) {
            entry.second = path;
            return;
        }
    m_slotFiles.emplace_back(slot, path);
}

void Model::ApplySlot(const std::string& slot, const std::string& path) {
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    RigAttachmentChange2* rig = m_rigAttachmentChange.Get();
    // Returning before RememberSlot matters: a path remembered but not applied would make
    // changeDressItem skip the slot later.
    if (!skeleton || !skeleton->valid() || !rig) return;
    // When the art does not load, the old picture stays on the slot, yet the path is still
    // remembered.
    if (auto data = LoadArt(path)) rig->ChangeTexture2(skeleton->skeleton(), slot, *data, kCompareAlways, 0);
    RememberSlot(slot, path);
}

void Model::changeDressItem(const std::string& category, std::int32_t idx, bool ignoreDefault) {
    const DressConfig* row = DressConfig::Tem(category);
    if (!row) return;
    const auto slots = Split(row->slotNames, '#');
    // The number of slots in the row, not the category's name, decides whether the art paths
    // include the category folder.
    const bool multi = slots.size() > 1;
    for (const auto& slot : slots) {
        const std::string path = getSlotFile(category, slot, idx, multi, ignoreDefault);
        // Slots that already show this path are skipped, which saves loading and swapping the same
        // picture again.
        if (SlotFileOf(slot) == path) continue;
        ApplySlot(slot, path);
    }
}

// Each hat slot has a counterpart for the bare head. One side gets the hat and the other the empty
// art, so the two versions do not show together. Slots are applied without comparing the old path.
void Model::dressPetHat(std::int32_t idx, bool IsDressHair) {
    const DressConfig* row = DressConfig::Tem(PHAT);
    if (!row) return;
    const auto slots = Split(row->slotNames, '#');
    const bool multi = slots.size() > 1;
    for (const auto& slot : slots) {
        if (slot == "hath") {
            if (IsDressHair) {
                // On hair, "hath" itself carries the hat and both side slots are emptied.
                ApplySlot(slot, getSlotFile(PHAT, slot, idx, multi, false));
                ApplySlot(kHatSideH, getSlotEmputyFile(PHAT, kHatSideH, multi));
                ApplySlot(kHatSideQ, getSlotEmputyFile(PHAT, kHatSideQ, multi));
                continue;
            }
            ApplySlot(slot, getSlotEmputyFile(PHAT, slot, multi));
            const std::string number = engine::NumberText::Padded(idx, 3);
            // The side paths are written out because ItemOf would cut "hatx_H" down to "hatx", the
            // folder that the empty art of both sides comes from. The H side is tried first, then
            // Q; if neither loads, both sides are empty.
            const std::string sideH = std::string(kDressRoot) + "phat/hatx_H/cloth" + number + "_hatx_H.png.asset";
            if (LoadArt(sideH)) {
                ApplySlot(kHatSideH, sideH);
                ApplySlot(kHatSideQ, getSlotEmputyFile(PHAT, kHatSideQ, multi));
            } else {
                const std::string sideQ = std::string(kDressRoot) + "phat/hatx_Q/cloth" + number + "_hatx_Q.png.asset";
                ApplySlot(kHatSideQ, LoadArt(sideQ) ? sideQ : getSlotEmputyFile(PHAT, kHatSideQ, multi));
                ApplySlot(kHatSideH, getSlotEmputyFile(PHAT, kHatSideH, multi));
            }
            continue;
        }
        // ItemOf stops at the first "_", so the slot and its "_X" twin resolve to the same art
        // file and differ only in where it is shown.
        const std::string twin = slot + "_X";
        if (IsDressHair) {
            ApplySlot(slot, getSlotFile(PHAT, slot, idx, multi, false));
            ApplySlot(twin, getSlotEmputyFile(PHAT, twin, multi));
        } else {
            ApplySlot(twin, getSlotFile(PHAT, twin, idx, multi, false));
            ApplySlot(slot, getSlotEmputyFile(PHAT, slot, multi));
        }
    }
}

void Model::DressDiyPhat(const std::string& category, std::int32_t index) {
    engine::Transform* node = gameObject()->transform()->Find("phatNode");
    if (!node) {
        // A missing node is worth a warning only when a hat is to be shown; hiding needs nothing.
        if (index > 0) engine::LogWarning("Model " + m_modelName + ": no \"phatNode\" for the drawn hat");
        return;
    }
    if (index <= 0) {
        node->gameObject()->SetActive(false);
        return;
    }
    node->gameObject()->SetActive(true);
    const ScrollCategoryConfig* hats = ScrollCategoryConfig::Tem(category);
    // The count text loses its "+4" and the rest is subtracted from the index: with "20+4", hat 22
    // reads "Hat2.png" from the persistent folder.
    const std::string count = hats ? ReplaceAll(hats->itemsCount, "+4") : std::string();
    const auto drawnFrom = engine::NumberText::ParseInt(count);
    if (!drawnFrom) {
        engine::LogWarning("Model " + m_modelName + ": the hat count \"" + count + "\" is no number");
        return;
    }
    const std::int32_t k = index - *drawnFrom;
    auto texture = Texture2DIO::LoadTexture2DByIO(engine::Folders::persistent().string() + "/Hat" + std::to_string(k) + ".png");
    if (!texture) return;
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    // The follower is reused on later calls, so changing hats does not pile up components on the
    // node.
    auto* follower = node->gameObject()->GetOrAddComponent<engine::BoneFollower>();
    follower->SetBone(skeleton, "hat");
    engine::Transform* image = node->Find("phatImg");
    auto* sprite = image ? image->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite) return;
    // Taking the skeleton's sorting layer and order makes the hat picture sort with the body
    // instead of by its own settings.
    if (auto* mesh = gameObject()->GetComponent<engine::SkeletonRenderer>()) {
        sprite->SetSortingLayerID(mesh->sortingLayerID());
        sprite->SetSortingOrder(mesh->sortingOrder());
    }
    sprite->sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                                            engine::Vector2(0, 0), 100);
}

// An entry that tests false means nothing was started; callers check it before they queue the idle
// animation.
engine::TrackEntry Model::playAnimation(const std::string& name, bool loop, int track) {
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    if (!skeleton) return {};
    if (!skeleton->valid()) skeleton->Initialize();
    engine::AnimationState* state = skeleton->state();
    return state ? state->SetAnimation(track, name, loop) : engine::TrackEntry();
}

// Used as the delay of the queued idle animation and to time the final show; 0 when the animation
// is not found.
float Model::DurationOf(const std::string& animation) const {
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    if (!skeleton || !skeleton->skeleton()) return 0;
    auto found = skeleton->skeleton()->data().FindAnimation(animation);
    return found ? found->duration() : 0;
}

// An empty idle name must not count as playing, or it could match an empty name on the track.
bool Model::IdlePlaying() const {
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    return skeleton && skeleton->state() && !m_idleAniName.empty() &&
        skeleton->state()->CurrentAnimationName(0) == m_idleAniName;
}

void Model::playSpecialAnimation(const std::string& name, bool forcePlay) {
    if (!forcePlay && !IdlePlaying()) return;
    if (m_idleAniName.empty()) return; // no model row: nothing to come back to
    if (!playAnimation(name, false, 0)) return;
    // A started animation proves that skeleton and state exist, so they are not tested again.
    m_skeletonAnimation.Get()->state()->AddAnimation(0, m_idleAniName, true, DurationOf(name));
}

void Model::PlayVoice(const std::string& key) const {
    // The shell's sound-by-key helper (its mutex and interval rules) lands with the game shell; until
    // then the model keeps its keys and switches and plays nothing.
    (void)key;
}

// m_initAuto is set only after the listener is attached, so a call made without a skeleton or
// state can be repeated later, while a successful one does not add a second listener.
void Model::initAutoAnimation() {
    if (m_initAuto) return;
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    if (!skeleton) return;
    if (!skeleton->valid()) skeleton->Initialize();
    engine::AnimationState* state = skeleton->state();
    if (!state) return;
    engine::ComponentHandle<Model> self(this);
    m_listener = state->AddListener([self](const engine::AnimationEvent& e) {
        if (Model* model = self.Get()) model->OnAnimationEvent(e);
    });
    m_listenedState = state;
    m_initAuto = true;
}

void Model::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.type != engine::AnimationEventType::Complete || e.trackIndex != 0) return;
    // Another animation has just ended, so the interval counts from here. With 13 seconds and a
    // tap animation ending at second 20, the first idle completion from second 33 on may start a
    // random one.
    if (!IdlePlaying()) {
        m_lastSpecialTime = engine::Clock::now();
        return;
    }
    if (!m_autoAniEnable || m_autoAniNames.empty()) return;
    if ((engine::Clock::now() - m_lastSpecialTime).totalSeconds() < double(m_minInterval)) return;
    const std::string& name = m_autoAniNames[std::size_t(engine::Random::Shared().Range(0, int(m_autoAniNames.size())))];
    if (!playAnimation(name, false, 0)) return;
    m_skeletonAnimation.Get()->state()->AddAnimation(0, m_idleAniName, true, DurationOf(name));
    if (m_autoSoundEnable) PlayVoice(m_autoSound);
}

// Without a model row the list is empty, and an empty list keeps the random animations off.
void Model::setAutoAnimationFromConfig() {
    const ModelConfig* row = ModelConfig::Tem(m_modelName);
    setAutoAnimationNames(row ? Split(row->normalAnimationNames, '#') : std::vector<std::string>{});
}

void Model::setAutoAnimationNames(const std::vector<std::string>& names) {
    m_autoAniNames = names;
    initAutoAnimation();
}

void Model::setAutoAnimationEnable(bool isEnable, float delay, std::int64_t interval) {
    // Asking for the state already set returns at once, so the new interval is not taken over
    // either.
    if (m_autoAniEnable == isEnable) return;
    m_minInterval = interval;
    const std::string id = m_modelName + "_setAutoAnimationEnable";
    // A switch still waiting from an earlier call is removed first, or it could later undo this
    // one. The id holds the model's name and differs from the click switch's id, so neither
    // cancels the other.
    engine::Tweens().Kill(id);
    if (delay < 0.01f) {
        m_autoAniEnable = isEnable;
        return;
    }
    engine::ComponentHandle<Model> self(this);
    engine::Tweens()
        .DelayedCall(
            delay, [self, isEnable] { if (Model* m = self.Get()) m->m_autoAniEnable = isEnable; }, id)
        .SetTarget(engine::TweenTargetOf(*this));
}

void Model::setClickAnimationFromConfig() {
    const ModelConfig* row = ModelConfig::Tem(m_modelName);
    setClickAnimationNames(row ? Split(row->clickAnimationNames, '#') : std::vector<std::string>{});
}

void Model::setClickAnimationNames(const std::vector<std::string>& names) { m_clickAniNames = names; }

void Model::setClickAnimationEnable(bool isEnable, float delay) {
    if (m_clickAniEnable == isEnable) return;
    const std::string id = m_modelName + "_setClickAnimationEnable";
    engine::Tweens().Kill(id);
    engine::ComponentHandle<Model> self(this);
    // Always through the tween stage, so even a delay of 0 takes effect at the next tween update.
    engine::Tweens()
        .NewSequence()
        .AppendInterval(delay)
        .AppendCallback([self, isEnable] { if (Model* m = self.Get()) m->m_clickAniEnable = isEnable; })
        .SetId(id)
        .SetTarget(engine::TweenTargetOf(*this));
}

void Model::playClickAnimation() {
    if (!m_clickAniEnable || m_clickAniNames.empty() || !IdlePlaying()) return;
    // The index moves before it is used, so with three names the taps play entries 1, 2, 0 and so
    // on; with a single name it wraps back to 0 each time.
    ++m_aniIdx;
    if (m_aniIdx >= std::int32_t(m_clickAniNames.size())) m_aniIdx = 0;
    const std::string& name = m_clickAniNames[std::size_t(m_aniIdx)];
    if (playAnimation(name, false, 0))
        m_skeletonAnimation.Get()->state()->AddAnimation(0, m_idleAniName, true, DurationOf(name));
    // Sound and callback follow an accepted tap even if the animation could not be started.
    if (m_clickSoundEnable) PlayVoice(m_clickSound);
    if (m_clickModelCallback) m_clickModelCallback();
}

// The list is filled again from the table on each call, because PlayFinalAni removes the names it
// has played.
void Model::playFinalShowAnimation(float time, bool isLoop) {
    const ModelConfig* row = ModelConfig::Tem(m_modelName);
    finishAnis = row ? Split(row->finshAnimationNames, '#') : std::vector<std::string>{};
    PlayFinalAni(time, isLoop);
}

void Model::PlayFinalAni(float time, bool isLoop) {
    if (finishAnis.empty()) return;
    // The last name of the list is never picked.
    const int count = int(finishAnis.size());
    // With three names Range(0, 2) gives 0 or 1, so index 2 is out of reach.
    const int index = count == 1 ? 0 : engine::Random::Shared().Range(0, count - 1);
    // A copy, because the entry is erased below while the name is still needed for the duration.
    const std::string name = finishAnis[std::size_t(index)];
    playSpecialAnimation(name, true);
    engine::LogInfo("Model " + m_modelName + " final show: " + name);
    finishAnis.erase(finishAnis.begin() + index);
    const float duration = DurationOf(name);
    finalTime += duration;
    // With time 4.5 and a first pick of 3 seconds, a second pick starts after 3 seconds. It passes
    // isLoop as false, so no third one follows.
    if (finalTime < time && isLoop) {
        engine::ComponentHandle<Model> self(this);
        engine::Tweens()
            .DelayedCall(duration, [self, time] { if (Model* m = self.Get()) m->PlayFinalAni(time, false); })
            .SetTarget(engine::TweenTargetOf(*this));
    }
}

void Model::OnDestroy() {
    engine::SkeletonAnimation* skeleton = m_skeletonAnimation.Get();
    // The stored pointer is used only while the skeleton still reports the same state; a state
    // that has been replaced is left alone.
    if (m_listenedState && skeleton && skeleton->state() == m_listenedState) m_listenedState->RemoveListener(m_listener);
    m_listenedState = nullptr;
}
