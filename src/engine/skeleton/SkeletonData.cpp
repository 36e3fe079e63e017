/*
 * Answers name lookups over the shared character data by scanning each list from the front, so the
 * first match wins and cost grows with the list. Bone and slot searches go through their index
 * versions.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {

const BoneData* SkeletonData::FindBone(std::string_view boneName) const {
    int i = FindBoneIndex(boneName);
    // Points into the vector, so adding or removing bones can invalidate it; the index survives
    // additions at the end.
    return i < 0 ? nullptr : &bones[std::size_t(i)];
}

int SkeletonData::FindBoneIndex(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return int(i);
    return -1;
}

const SlotData* SkeletonData::FindSlot(std::string_view slotName) const {
    int i = FindSlotIndex(slotName);
    return i < 0 ? nullptr : &slots[std::size_t(i)];
}

int SkeletonData::FindSlotIndex(std::string_view slotName) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return int(i);
    return -1;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view skinName) const {
    // Null entries are passed over, and the result shares ownership with the list.
    for (const auto& s : skins)
        if (s && s->name() == skinName) return s;
    return nullptr;
}

std::shared_ptr<const Animation> SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const auto& a : animations)
        if (a && a->name() == animationName) return a;
    return nullptr;
}

const EventData* SkeletonData::FindEvent(std::string_view eventName) const {
    for (const auto& e : events)
        if (e.name == eventName) return &e;
    return nullptr;
}

} // namespace engine
