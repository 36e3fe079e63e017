#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skin.h"

namespace engine {

// Setup pose of a bone. Bones are listed parents first; index 0 is the root.
struct BoneData {
    std::string name{};
    int index = 0;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
};

// Setup pose of a slot. Slots are listed in setup draw order.
struct SlotData {
    std::string name{};
    int index = 0;
    int bone = 0;
    Color color = Color::white();
    std::string attachmentName{}; // empty: shows nothing in the setup pose
};

struct EventData {
    std::string name{};
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue{};
};

// Everything skeletons of one character share: built once (loaded or in code), then shared by
// reference count between every skeleton and animation state of that character. Only the skins and
// their attachments change after loading, and only through the operations that say so.
class SkeletonData {
public:
    std::string name;
    float scale = 1; // world units per authored pixel (0.01: 100 pixels per unit)
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::shared_ptr<Skin>> skins; // the default skin is among them
    std::shared_ptr<Skin> defaultSkin; // may be none
    std::vector<EventData> events;
    std::vector<std::shared_ptr<const Animation>> animations;
    std::vector<std::shared_ptr<Atlas>> atlases; // the atlases the attachments draw from, in order

    // Lookups by name; none / -1 when absent. Safe anywhere.
    const BoneData* FindBone(std::string_view boneName) const;
    int FindBoneIndex(std::string_view boneName) const;
    const SlotData* FindSlot(std::string_view slotName) const;
    int FindSlotIndex(std::string_view slotName) const;
    std::shared_ptr<Skin> FindSkin(std::string_view skinName) const;
    std::shared_ptr<const Animation> FindAnimation(std::string_view animationName) const;
    const EventData* FindEvent(std::string_view eventName) const;
};

} // namespace engine
