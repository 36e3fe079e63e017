#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace engine {

// One character's posed skeleton over shared data: bones, slots, draw order and the skin it wears.
// Not copyable (bones and slots point into the shared data it keeps alive). Main thread only; every
// operation is safe inside an update or an animation callback.
//
// Skin rule: attachments are looked up in the worn skin first, then in the data's default skin.
// Changing skins swaps by name: a slot whose attachment is the one the old skin (or, failing that,
// the default skin) holds for it under some name switches to the new skin's attachment of that name
// (default skin next); every other slot keeps what it shows. Call SetSlotsToSetupPose afterwards to
// show exactly the new skin's setup attachments.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *m_data; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return m_data; }

    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    // Slots in setup order (index = slot index).
    std::vector<Slot>& slots() { return m_slots; }
    const std::vector<Slot>& slots() const { return m_slots; }
    // Slot indices in the order they draw now.
    std::vector<int>& drawOrder() { return m_drawOrder; }
    const std::vector<int>& drawOrder() const { return m_drawOrder; }

    // Pointers stay valid for the skeleton's life. None when absent.
    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name);
    const Slot* FindSlot(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const { return m_data->FindSlotIndex(name); }

    // World transforms of every bone from the local poses, parents first.
    void UpdateWorldTransform();

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Setup colour, setup attachment (looked up by the skin rule) and setup draw order.
    void SetSlotsToSetupPose();
    void SetSlotToSetupPose(int slotIndex);

    // The worn skin (none: only the default skin is used) and the data's default skin.
    const std::shared_ptr<Skin>& skin() const { return m_skin; }
    std::shared_ptr<Skin> defaultSkin() const { return m_data->defaultSkin; }
    // By name from the data; false (logged) when the data has no such skin.
    bool SetSkin(std::string_view skinName);
    void SetSkin(std::shared_ptr<Skin> skin);

    // The attachment a slot finds under a name (worn skin, then default skin), or none.
    std::shared_ptr<Attachment> GetAttachment(int slotIndex, std::string_view attachmentName) const;
    std::shared_ptr<Attachment> GetAttachment(std::string_view slotName, std::string_view attachmentName) const;
    // Shows that attachment on the slot (empty name: nothing); false when slot or attachment is missing.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

    // Gives this skeleton a private skin: the worn skin's entries followed by the default skin's
    // entries it lacks, every attachment copied, worn at once, slots in their setup pose. The shared
    // data and other skeletons of it stay untouched; re-apply the animation state afterwards to show
    // the current frame. Returns the private skin (owned by this skeleton, shared with the caller).
    std::shared_ptr<Skin> UnshareSkin();

    // Bounds of every region and mesh drawn (shown and with a page), in the skeleton's space, after
    // UpdateWorldTransform; the same as the bounds of its built mesh. Zero when nothing is drawn.
    Rect bounds() const;

    Color color = Color::white();
    float x = 0, y = 0; // root position
    float scaleX = 1, scaleY = 1; // negative flips

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    std::vector<int> m_drawOrder;
    std::shared_ptr<Skin> m_skin;
};

} // namespace engine
