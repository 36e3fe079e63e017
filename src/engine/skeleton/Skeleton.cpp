/*
 * Holds the pose of one character: bones and slots built from shared data, a draw order and a worn
 * skin. Callers change local bone values, then run UpdateWorldTransform, and only then do bounds
 * and world vertices match the pose. Attachment names resolve through the worn skin first and the
 * data's default skin second, which setup pose, skin changes and SetAttachment all rely on.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    if (!m_data) {
        // A skeleton over nothing is a valid empty skeleton: the caller's load already logged why.
        m_data = std::make_shared<const SkeletonData>();
    }
    // Slots are checked once here because bounds later indexes m_bones by a slot's bone without
    // testing it.
    for (const auto& sd : m_data->slots) {
        if (sd.bone < 0 || std::size_t(sd.bone) >= m_data->bones.size()) {
            LogError("Skeleton: slot " + sd.name + " of " + m_data->name + " has no bone; skeleton left empty");
            m_data = std::make_shared<const SkeletonData>();
            // m_data was just replaced, so the list being looped over may already be destroyed;
            // the loop must not go on.
            break;
        }
    }
    // Each Bone keeps a pointer into the data, so bones are made only once m_data is final.
    m_bones.reserve(m_data->bones.size());
    for (const auto& bd : m_data->bones) m_bones.emplace_back(bd);
    m_slots.reserve(m_data->slots.size());
    for (const auto& sd : m_data->slots) m_slots.emplace_back(sd);
    // Bones took their setup pose in their constructor, so only the slots and draw order remain.
    // World transforms stay at identity until UpdateWorldTransform.
    SetSlotsToSetupPose();
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (auto& b : m_bones)
        if (b.name() == name) return &b;
    return nullptr;
}
const Bone* Skeleton::FindBone(std::string_view name) const { return const_cast<Skeleton*>(this)->FindBone(name); }

Slot* Skeleton::FindSlot(std::string_view name) {
    for (auto& s : m_slots)
        if (s.name() == name) return &s;
    return nullptr;
}
const Slot* Skeleton::FindSlot(std::string_view name) const { return const_cast<Skeleton*>(this)->FindSlot(name); }

// One forward pass is enough, because a parent is used only when its index is lower and its matrix
// is therefore already new.
void Skeleton::UpdateWorldTransform() {
    for (std::size_t i = 0; i < m_bones.size(); ++i) {
        Bone& bone = m_bones[i];
        // The x and y axes get separate angles so that shear can tilt them apart. Rotation 90 with
        // scale 1 and no shear gives a 0, b -1, c 1, d 0.
        const float rx = (bone.rotation + bone.shearX) * Mathf::Deg2Rad;
        const float ry = (bone.rotation + 90.0f + bone.shearY) * Mathf::Deg2Rad;
        const float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
        const float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
        const int p = bone.parentIndex();
        // Data built in code may list a child before its parent; such a bone hangs off the root space.
        if (p < 0 || std::size_t(p) >= i) {
            // The skeleton's own scale and position enter only here; children inherit them through
            // their parent's matrix, so applying them again would count them twice.
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            bone.worldX = bone.x * scaleX + x;
            bone.worldY = bone.y * scaleY + y;
            continue;
        }
        const Bone& parent = m_bones[std::size_t(p)];
        // Parent matrix times local matrix, so a child's axes and position turn, scale and shear
        // with its parent.
        bone.a = parent.a * la + parent.b * lc;
        bone.b = parent.a * lb + parent.b * ld;
        bone.c = parent.c * la + parent.d * lc;
        bone.d = parent.c * lb + parent.d * ld;
        bone.worldX = parent.a * bone.x + parent.b * bone.y + parent.worldX;
        bone.worldY = parent.c * bone.x + parent.d * bone.y + parent.worldY;
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : m_bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    m_drawOrder.resize(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Any reordering is lost: slots are drawn in data order again.
        m_drawOrder[i] = int(i);
        SetSlotToSetupPose(int(i));
    }
}

void Skeleton::SetSlotToSetupPose(int slotIndex) {
    if (slotIndex < 0 || std::size_t(slotIndex) >= m_slots.size()) return;
    Slot& slot = m_slots[std::size_t(slotIndex)];
    slot.color = slot.data().color;
    const std::string& name = slot.data().attachmentName;
    // A name that neither skin holds also clears the slot, since the lookup returns null.
    slot.SetAttachment(name.empty() ? nullptr : GetAttachment(slotIndex, name));
}

bool Skeleton::SetSkin(std::string_view skinName) {
    auto skin = m_data->FindSkin(skinName);
    if (!skin) {
        LogWarning("Skeleton: skin not found: " + std::string(skinName));
        return false;
    }
    SetSkin(std::move(skin));
    return true;
}

namespace {
// The name under which `skin` holds `attachment` for the slot, or null.
const std::string* NameIn(const Skin* skin, int slotIndex, const Attachment* attachment) {
    if (!skin) return nullptr;
    // Matches by pointer, not by name, so an attachment that was put in a slot from elsewhere is
    // not found.
    for (const auto& e : skin->entries())
        if (e.slotIndex == slotIndex && e.attachment.get() == attachment) return &e.name;
    return nullptr;
}
} // namespace

// Each slot keeps the name it is showing and swaps the attachment behind it: a slot showing the
// old skin's "head" gets the new skin's "head". A null skin leaves just the default one to search.
void Skeleton::SetSkin(std::shared_ptr<Skin> skin) {
    if (skin == m_skin) return;
    const Skin* oldSkin = m_skin.get();
    const Skin* defaultSkin = m_data->defaultSkin.get();
    for (auto& slot : m_slots) {
        const Attachment* current = slot.attachment().get();
        if (!current) continue;
        const std::string* name = NameIn(oldSkin, slot.index(), current);
        if (!name) name = NameIn(defaultSkin, slot.index(), current);
        // An attachment found in neither skin has no name to look up, so the slot keeps it.
        if (!name) continue;
        std::shared_ptr<Attachment> next = skin ? skin->GetAttachment(slot.index(), *name) : nullptr;
        if (!next && defaultSkin) next = defaultSkin->GetAttachment(slot.index(), *name);
        // When neither the new nor the default skin has the name, the slot goes on showing the old
        // attachment.
        if (next) slot.SetAttachment(std::move(next));
    }
    // Assigned last because oldSkin and the names found in it are raw pointers that the old m_skin
    // may be keeping alive.
    m_skin = std::move(skin);
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slotIndex, std::string_view attachmentName) const {
    // A worn skin need hold only what differs; a name it lacks falls through to the default skin.
    if (m_skin)
        if (auto a = m_skin->GetAttachment(slotIndex, attachmentName)) return a;
    if (m_data->defaultSkin) return m_data->defaultSkin->GetAttachment(slotIndex, attachmentName);
    return nullptr;
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(std::string_view slotName, std::string_view attachmentName) const {
    int index = FindSlotIndex(slotName);
    return index < 0 ? nullptr : GetAttachment(index, attachmentName);
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    Slot* slot = FindSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->SetAttachment(nullptr);
        return true;
    }
    auto attachment = GetAttachment(slot->index(), attachmentName);
    // An unknown name returns false and leaves the slot as it was, whereas an empty name clears
    // it.
    if (!attachment) return false;
    slot->SetAttachment(std::move(attachment));
    return true;
}

std::shared_ptr<Skin> Skeleton::UnshareSkin() {
    const Skin* worn = m_skin.get();
    const Skin* defaultSkin = m_data->defaultSkin.get();
    auto copy = std::make_shared<Skin>(worn ? worn->name() : (defaultSkin ? defaultSkin->name() : std::string("default")));
    if (worn) copy->AddEntriesFrom(*worn, true, false);
    // The second test avoids adding the same entries twice when the default skin is the one worn.
    if (defaultSkin && defaultSkin != worn) copy->AddEntriesFrom(*defaultSkin, true, false);
    m_skin = copy;
    // Slots still point at the old shared attachments, so they are looked up again through the new
    // skin. This also resets slot colours, draw order and any attachment switched since setup.
    SetSlotsToSetupPose();
    return copy;
}

Rect Skeleton::bounds() const {
    // Starting from the opposite extremes lets the first point set all four limits.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::vector<float> world;
    bool any = false;
    for (const Slot& slot : m_slots) {
        const Attachment* a = slot.attachment().get();
        if (!a) continue;
        if (a->type() == AttachmentType::Region) {
            // A region with no page has no picture, so it does not widen the box.
            if (!static_cast<const RegionAttachment*>(a)->page()) continue;
            world.resize(8);
            static_cast<const RegionAttachment*>(a)->ComputeWorldVertices(m_bones[std::size_t(slot.boneIndex())], world.data());
        } else if (a->type() == AttachmentType::Mesh) {
            const auto* mesh = static_cast<const MeshAttachment*>(a);
            if (!mesh->page()) continue;
            // The buffer is reused between slots, and its size decides how many points are read
            // below; without the resize, points of a larger earlier mesh would count again.
            world.resize(std::size_t(mesh->worldVerticesLength()));
            mesh->ComputeWorldVertices(*this, slot, world.data());
        } else {
            continue;
        }
        for (std::size_t i = 0; i + 1 < world.size(); i += 2) {
            minX = std::min(minX, world[i]);
            maxX = std::max(maxX, world[i]);
            minY = std::min(minY, world[i + 1]);
            maxY = std::max(maxY, world[i + 1]);
            any = true;
        }
    }
    // With no point measured the limits are still the starting extremes, so an empty rectangle is
    // returned instead.
    if (!any) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
