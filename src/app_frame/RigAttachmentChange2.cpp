/*
 * Puts new pictures on skeleton slots by cloning an attachment of a private skin, pointing the
 * clone at a freshly built region and storing it back in that skin. Both single-slot replacements
 * take the same path: PrepareSkin settles the skeleton, skin and source material, CreateRegion
 * wraps the picture in a region with its own page and material, and PutClone stores and records
 * the clone. m_slotDict holds the latest material per slot so a mask mode can reach them together,
 * while m_AttachmentDict marks which skin entries are replacements. ChangeSkin reads those marks
 * to carry the replacements into the next skin.
 */
#include "app_frame/RigAttachmentChange2.h"

#include "engine/core/Log.h"
#include "foundation/DynamicAssetData.h"
#include "foundation/DynamicAssetManager.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Skin.h"

namespace {
constexpr const char* kStencilComp = "_StencilComp";
constexpr const char* kUnlitShader = "Sprites/Default";
} // namespace

// The first skeleton given is remembered, and later calls work on it whatever target they pass.
// sourceMaterial also stays once found; it is the first atlas page's own material, not a copy.
void RigAttachmentChange2::PrepareSkin(engine::Skeleton* target) {
    if (skeleton == nullptr) skeleton = target;
    if (!sourceMaterial && skeleton && !skeleton->data().atlases.empty()) {
        const auto& pages = skeleton->data().atlases.front()->pages();
        if (!pages.empty()) sourceMaterial = std::static_pointer_cast<engine::Material>(pages.front()->rendererObject);
    }
    // Checked on each call, so a skin set from elsewhere, or by ChangeSkin with nothing to carry
    // over, gets its own private copy before a clone is written into it.
    if (skeleton && (!customSkin || skeleton->skin() != customSkin)) customSkin = skeleton->UnshareSkin();
}

// The texture must not be null, since its name and size are read directly. The new material is
// built on kUnlitShader whatever shader the source has and takes over only the source's
// properties. Returns null when the material can't be created.
std::shared_ptr<engine::AtlasRegion> RigAttachmentChange2::CreateRegion(const std::shared_ptr<engine::Texture2D>& texture,
                                                                        const std::shared_ptr<engine::Material>& source,
                                                                        int maskFunction, bool isUsePma) {
    auto material = engine::Material::Create(kUnlitShader);
    if (!material) return nullptr;
    bool pma = isUsePma;
    if (source) {
        material->CopyPropertiesFromMaterial(*source);
        // With a source, premultiplied blending needs both the request and the same shader on both
        // materials; with a null source the request alone decides.
        pma = isUsePma && source->shader() == material->shader();
    }
    // Comes after the property copy, which could otherwise overwrite these settings with the
    // source's. Keywords and blend factors belong together and must be changed as a set.
    if (pma) {
        material->DisableKeyword("_ALPHABLEND_ON");
        material->EnableKeyword("_ALPHAPREMULTIPLY_ON");
        material->SetInt("_SrcBlend", 1);
        material->SetInt("_DstBlend", 10);
    }
    material->SetInt(kStencilComp, maskFunction);
    // A texture named hat and a source shader named S give the material name hatS; with a null
    // source the name is just hat.
    material->SetName(texture->name() + (source && source->shader() ? source->shader()->name() : std::string()));
    material->SetMainTexture(texture);
    auto region = std::make_shared<engine::AtlasRegion>();
    region->name = texture->name();
    region->page = engine::MakeAtlasPage(texture->name(), texture->width(), texture->height(), material);
    region->width = texture->width();
    region->height = texture->height();
    region->originalWidth = texture->width();
    region->originalHeight = texture->height();
    region->index = -1;
    // v counts from the bottom edge up, so going from v = 1 to v2 = 0 covers the picture from top
    // to bottom.
    region->u = 0;
    region->v = 1;
    region->u2 = 1;
    region->v2 = 0;
    return region;
}

void RigAttachmentChange2::ChangeTexture(engine::Skeleton* target, const std::string& slotName,
                                         const std::shared_ptr<engine::Texture2D>& texture, int maskFunction,
                                         int SlotIndex, bool isUsePMA) {
    PrepareSkin(target);
    if (!skeleton || !customSkin) return;
    const int slotIndex = skeleton->FindSlotIndex(slotName);
    engine::Slot* slot = skeleton->FindSlot(slotName);
    if (slot == nullptr || slotIndex < 0) return;
    if (!texture) {
        // A slot without a record in m_slotDict was not changed here, so it is left alone.
        if (m_slotDict.erase(slotName) > 0) {
            for (auto it = m_AttachmentDict.begin(); it != m_AttachmentDict.end();) {
                // Matches on the attachment the slot shows now, which is why the records are
                // dropped before the slot is reset: after the reset the slot may hold another
                // attachment.
                if (it->second == slotName && std::get<2>(it->first) == slot->attachment())
                    it = m_AttachmentDict.erase(it);
                else
                    ++it;
            }
            skeleton->SetSlotToSetupPose(slotIndex);
        }
        return;
    }
    // SlotIndex counts among this slot's entries in the private skin, unlike slotIndex, which is
    // the slot's place in the skeleton. With two entries, 0 and 1 are accepted, while 2 logs a
    // warning and changes nothing.
    auto entries = customSkin->GetAttachments(slotIndex);
    if (entries.empty() || SlotIndex < 0 || SlotIndex >= static_cast<int>(entries.size()) ||
        !entries[static_cast<std::size_t>(SlotIndex)].attachment) {
        engine::LogWarning("Not attachment found for slot: " + slotName);
        return;
    }
    std::string name = entries[static_cast<std::size_t>(SlotIndex)].name;
    auto attachment = customSkin->GetAttachment(slotIndex, name);
    // When PrepareSkin filled sourceMaterial, this writes to the atlas page's shared material, so
    // whatever else draws with that material gets the same mask mode.
    if (sourceMaterial) sourceMaterial->SetInt(kStencilComp, maskFunction);
    auto region = CreateRegion(texture, sourceMaterial, maskFunction, isUsePMA);
    if (!region) return;
    auto clone = engine::CopyAttachment(*attachment, true);
    if (auto* r = dynamic_cast<engine::RegionAttachment*>(clone.get())) {
        const auto& old = r->region();
        // Read before SetRegion, because old may refer to the clone's own region pointer, which
        // SetRegion replaces.
        const bool keepSize = old && old->width > 16;
        r->SetRegion(region);
        // An old picture 16 pixels wide gives way to the new size, one of 17 keeps the old size. A
        // new 200 by 100 picture then measures 2 by 1 units.
        if (!keepSize) {
            r->width = region->width * 0.01f;
            r->height = region->height * 0.01f;
        }
        // Has to follow the region and size changes, since the corner offsets are worked out from
        // both.
        r->UpdateOffset();
    } else if (auto* m = dynamic_cast<engine::MeshAttachment*>(clone.get())) {
        m->SetRegion(region);
        m->UpdateUVs();
    }
    PutClone(slotIndex, slotName, std::move(name), clone, region, maskFunction);
}

void RigAttachmentChange2::PutClone(int slotIndex, const std::string& slotName, std::string name,
                                    const std::shared_ptr<engine::Attachment>& clone,
                                    const std::shared_ptr<engine::AtlasRegion>& region, int maskFunction) {
    // An entry without a name gets one made from the slot, for example hat_a_1 for the slot hat;
    // the skin entry and the record below must use the same name.
    if (name.empty()) name = slotName + "_a_1";
    // Storing under the entry's old name makes a later lookup of that name in this skin find the
    // clone.
    customSkin->SetAttachment(slotIndex, name, clone);
    // Resets all slots, not just this one, so they pick their attachments from the changed skin.
    // Whatever an animation had set on other slots is back at its setup value until the animation
    // is applied again.
    skeleton->SetSlotsToSetupPose();
    m_slotDict[slotName] = std::static_pointer_cast<engine::Material>(region->page->rendererObject);
    // The mask mode of the latest call wins for all recorded slots, including those replaced
    // earlier with another value.
    for (auto& [slotKey, material] : m_slotDict)
        if (material) material->SetInt(kStencilComp, maskFunction);
    // The clone is part of the key, so a second replacement of the same entry adds a record and
    // the earlier one no longer matches what the skin holds.
    m_AttachmentDict[{slotIndex, name, clone}] = slotName;
}

namespace {

// Pixel width of the picture an attachment draws now; 0 when it draws none.
int CurrentRegionWidth(const engine::Attachment& attachment) {
    if (auto* r = dynamic_cast<const engine::RegionAttachment*>(&attachment)) return r->region() ? r->region()->width : 0;
    if (auto* m = dynamic_cast<const engine::MeshAttachment*>(&attachment)) return m->region() ? m->region()->width : 0;
    return 0;
}

// Turns cap.png.bytes into cap for the suffix .png.bytes; text that is shorter or ends differently
// comes back unchanged. The length test keeps the unsigned subtraction from wrapping.
std::string WithoutSuffix(std::string text, const std::string& suffix) {
    if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.erase(text.size() - suffix.size());
    return text;
}

} // namespace

std::shared_ptr<engine::AtlasRegion> RigAttachmentChange2::CreateRegion(const DynamicAssetData& data,
                                                                        const std::shared_ptr<engine::Material>& source,
                                                                        int maskFunction) {
    DynamicAssetManager* cache = DynamicAssetManager::Instance();
    auto texture = cache ? cache->GetTexture(data.path, false, "") : nullptr;
    if (!texture) return nullptr;
    // Unlike the texture form, this copies the whole source material, shader included, and falls
    // back to kUnlitShader only for a null source.
    std::shared_ptr<engine::Material> material =
        source ? engine::Material::Copy(*source) : engine::Material::Create(kUnlitShader);
    if (!material) return nullptr;
    material->SetInt(kStencilComp, maskFunction);
    // Only the material name loses the suffix; the region and page keep the texture's full name.
    const std::string baseName = WithoutSuffix(texture->name(), ".png.bytes");
    material->SetName(source && source->shader() ? baseName + source->shader()->name() : baseName);
    material->SetMainTexture(texture);

    auto region = std::make_shared<engine::AtlasRegion>();
    region->name = texture->name();
    region->page = engine::MakeAtlasPage(texture->name(), texture->width(), texture->height(), material);
    region->width = texture->width();
    region->height = texture->height();
    region->index = -1;
    // The trim data records the picture's size before trimming and where the remaining rectangle
    // lay in it, so the attachment can be laid out as if nothing had been cut off.
    if (data.IsTrimValid()) {
        region->originalWidth = data.trimInfo->originWidth;
        region->originalHeight = data.trimInfo->originHeight;
        region->offsetX = data.trimInfo->trimRect.x;
        region->offsetY = data.trimInfo->trimRect.y;
    }
    region->u = 0;
    region->v = 1;
    region->u2 = 1;
    region->v2 = 0;
    return region;
}

// The region must not be null. For a region attachment the untrimmed size wins over
// useOriginalRegionSize: a full width of 300 at scale 0.01 gives 3 units even when the old size
// was to be kept. Mesh attachments ignore the size arguments and only get new texture coordinates;
// other kinds are copied without the region.
std::shared_ptr<engine::Attachment> RigAttachmentChange2::GetRemappedClone(
    const engine::Attachment& attachment, const std::shared_ptr<engine::AtlasRegion>& region, bool cloneMeshAsLinked,
    bool useOriginalRegionSize, float scale, bool useTrimedTextureOriginalSize) {
    if (auto* r = dynamic_cast<const engine::RegionAttachment*>(&attachment)) {
        auto clone = std::static_pointer_cast<engine::RegionAttachment>(r->Copy());
        clone->SetRegion(region);
        if (useTrimedTextureOriginalSize) {
            clone->width = static_cast<float>(region->fullWidth()) * scale;
            clone->height = static_cast<float>(region->fullHeight()) * scale;
        } else if (!useOriginalRegionSize) {
            clone->width = static_cast<float>(region->width) * scale;
            clone->height = static_cast<float>(region->height) * scale;
        }
        clone->UpdateOffset();
        return clone;
    }
    if (dynamic_cast<const engine::MeshAttachment*>(&attachment) != nullptr) {
        auto clone = std::static_pointer_cast<engine::MeshAttachment>(engine::CopyAttachment(attachment, cloneMeshAsLinked));
        clone->SetRegion(region);
        clone->UpdateUVs();
        return clone;
    }
    return engine::CopyAttachment(attachment, true);
}

void RigAttachmentChange2::ChangeTexture2(engine::Skeleton* target, const std::string& slotName,
                                          const DynamicAssetData& data, int maskFunction, int SlotIndex) {
    PrepareSkin(target);
    if (!skeleton || !customSkin) return;
    const int slotIndex = skeleton->FindSlotIndex(slotName);
    if (skeleton->FindSlot(slotName) == nullptr || slotIndex < 0) return;
    auto entries = customSkin->GetAttachments(slotIndex);
    if (entries.empty() || SlotIndex < 0 || SlotIndex >= static_cast<int>(entries.size()) ||
        !entries[static_cast<std::size_t>(SlotIndex)].attachment) {
        engine::LogWarning("Not attachment found for slot: " + slotName);
        return;
    }
    std::string name = entries[static_cast<std::size_t>(SlotIndex)].name;
    auto attachment = customSkin->GetAttachment(slotIndex, name);
    if (!attachment) return;
    if (sourceMaterial) sourceMaterial->SetInt(kStencilComp, maskFunction);
    auto region = CreateRegion(data, sourceMaterial, maskFunction);
    if (!region) return;
    // The width is taken from the entry now in the skin, which may be an earlier replacement. An 8
    // pixel placeholder replaced by an untrimmed 300 pixel picture becomes 3 units wide, and an
    // untrimmed 500 pixel picture after that keeps the 3 units.
    auto clone = GetRemappedClone(*attachment, region, true, CurrentRegionWidth(*attachment) > 16, 0.01f,
                                  data.IsTrimValid());
    PutClone(slotIndex, slotName, std::move(name), clone, region, maskFunction);
}

void RigAttachmentChange2::ChangeTexture(engine::Skeleton* target, const std::vector<std::string>& slotNames,
                                         const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
    for (std::size_t i = 0; i < slotNames.size(); ++i) {
        // Stays null for a missing sprite or one whose texture is not a Texture2D, and the call
        // below then takes its no-texture path.
        std::shared_ptr<engine::Texture2D> texture;
        if (i < sprites.size() && sprites[i])
            texture = std::dynamic_pointer_cast<engine::Texture2D>(sprites[i]->texture());
        ChangeTexture(target, slotNames[i], texture, 8, 0, false);
    }
}

void RigAttachmentChange2::ChangeSkin(engine::Skeleton* target, const std::string& skinName, bool keepChanged,
                                      bool cloneMeshesAsLinked) {
    if (skeleton == nullptr) skeleton = target;
    if (!skeleton) return;
    auto newSkin = skeleton->data().FindSkin(skinName);
    if (!newSkin) {
        engine::LogWarning("RigAttachmentChange2: the skeleton has no skin \"" + skinName + "\"; the current skin stays");
        return;
    }
    struct Kept {
        int slotIndex;
        std::string name;
        std::shared_ptr<engine::Attachment> copy;
        std::string slotName;
    };
    std::vector<Kept> kept;
    const auto& worn = skeleton->skin();
    if (worn && keepChanged) {
        // Collected before SetSkin, since worn may refer to the skeleton's own skin pointer. An
        // entry counts as replaced only if slot, name and the very attachment match a record,
        // which leaves out records of clones that were replaced since.
        for (const auto& entry : worn->entries()) {
            auto found = m_AttachmentDict.find({entry.slotIndex, entry.name, entry.attachment});
            if (found == m_AttachmentDict.end()) continue;
            kept.push_back({entry.slotIndex, entry.name, engine::CopyAttachment(*entry.attachment, cloneMeshesAsLinked),
                            found->second});
        }
    }
    // With nothing to carry over the skeleton wears the data's shared skin itself, and PrepareSkin
    // makes a private copy at the next replacement.
    skeleton->SetSkin(newSkin);
    if (!kept.empty()) {
        // The replaced pictures go into a private copy of the new skin: the data's skin is shared by
        // every skeleton of the character, which must not all start wearing this one's clothes.
        customSkin = skeleton->UnshareSkin();
        for (auto& k : kept) {
            customSkin->SetAttachment(k.slotIndex, k.name, k.copy);
            // Recorded again, so the next switch carries them over as well.
            m_AttachmentDict[{k.slotIndex, k.name, k.copy}] = std::move(k.slotName);
        }
    }
    // Done last, so the slots are filled from the new skin with the carried pictures already in
    // it.
    skeleton->SetSlotsToSetupPose();
}
