/*
 * Shows a plain texture on a skeleton slot by replacing the slot's region or mesh attachment with
 * a copy that points at a one-texture atlas region and its own material. ChangeTexture picks the
 * kind of copy from the current attachment's type. m_slotDict holds the material of each replaced
 * slot; an entry also marks the slot as replaced, which decides what a null texture does.
 * UpdateRenderQuene later moves these materials along with the renderer's own. Start loads the
 * texture used to blank a slot, so it has to run before that can work.
 */
#include "app_frame/RigAttachmentChange.h"

#include "engine/graphics/RendererComponent.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"
#include "engine/templates/Resources.h"

void RigAttachmentChange::Start() { TextureNone = engine::Resources::Load<engine::Texture2D>("UI/Cloth/none"); }

void RigAttachmentChange::ChangeTexture(engine::Skeleton* target, engine::RendererComponent* meshRenderer,
                                        const std::vector<std::string>& slotNames,
                                        const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
    // The lists need not match in length: with three names and one sprite, the second and third
    // slots get a null texture, as does a sprite whose texture is not a Texture2D.
    for (std::size_t i = 0; i < slotNames.size(); ++i) {
        std::shared_ptr<engine::Texture2D> texture;
        if (i < sprites.size() && sprites[i])
            texture = std::dynamic_pointer_cast<engine::Texture2D>(sprites[i]->texture());
        ChangeTexture(target, meshRenderer, slotNames[i], texture);
    }
}

void RigAttachmentChange::ChangeTexture(engine::Skeleton* target, engine::RendererComponent* meshRenderer,
                                        const std::string& slotName, std::shared_ptr<engine::Texture2D> texture) {
    // The first non-null skeleton and renderer are kept, and later calls work on those whatever
    // they pass.
    if (skeleton == nullptr) skeleton = target;
    if (render == nullptr) render = meshRenderer;
    if (skeleton == nullptr) return;
    engine::Slot* slot = skeleton->FindSlot(slotName);
    if (slot == nullptr) return;
    // A null texture has two outcomes: a slot with an entry goes back to its setup pose and is
    // done, while one without an entry carries on with TextureNone as its picture.
    if (!texture) {
        texture = TextureNone;
        if (m_slotDict.erase(slotName) > 0) {
            skeleton->SetSlotToSetupPose(slot->index());
            return;
        }
    }
    m_slotDict.erase(slotName);
    const auto& current = slot->attachment();
    if (!current) return;
    // Other attachment types are left as they are.
    if (current->type() == engine::AttachmentType::Region) CreateRegionAttachmentByTexture(slot, texture);
    else if (current->type() == engine::AttachmentType::Mesh) CreateMeshAttachmentByTexture(slot, texture);
}

// Describes the whole texture as a single unrotated, untrimmed region: a 256x128 texture gives a
// page and region of 256x128, with original size equal to size.
std::shared_ptr<engine::AtlasRegion> RigAttachmentChange::CreateRegion(const std::shared_ptr<engine::Texture2D>& texture) {
    auto page = engine::MakeAtlasPage(texture->name(), texture->width(), texture->height(), nullptr);
    page->wrapU = engine::AtlasWrap::Clamp;
    page->wrapV = engine::AtlasWrap::Clamp;
    auto region = std::make_shared<engine::AtlasRegion>();
    region->name = texture->name();
    region->page = page;
    region->width = region->originalWidth = texture->width();
    region->height = region->originalHeight = texture->height();
    region->rotate = false;
    region->u = 0;
    region->v = 1;
    region->u2 = 1;
    region->v2 = 0;
    return region;
}

// Takes over the render queue of the renderer's shared material, so the replaced slot starts in
// the same queue as the rest of the skeleton. Null when the material cannot be created, and the
// callers then leave the slot untouched.
std::shared_ptr<engine::Material> RigAttachmentChange::SlotMaterial(const std::shared_ptr<engine::Texture2D>& texture) {
    auto material = engine::Material::Create("Sprites/Default");
    if (!material) return nullptr;
    material->SetMainTexture(texture);
    if (render)
        if (auto shared = render->sharedMaterial()) material->SetRenderQueue(shared->renderQueue());
    return material;
}

std::shared_ptr<engine::Material> RigAttachmentChange::CreateRegionAttachmentByTexture(
    engine::Slot* slot, const std::shared_ptr<engine::Texture2D>& texture) {
    if (slot == nullptr || !texture) return nullptr;
    // A non-owning pointer to what the slot holds, so everything has to be copied from it before
    // SetAttachment, which may release it.
    auto* old = dynamic_cast<engine::RegionAttachment*>(slot->attachment().get());
    if (old == nullptr) return nullptr;
    auto material = SlotMaterial(texture);
    if (!material) return nullptr;
    auto region = CreateRegion(texture);
    region->page->rendererObject = material;

    auto fresh = std::make_shared<engine::RegionAttachment>(old->name());
    fresh->path = old->path;
    fresh->x = old->x;
    fresh->y = old->y;
    fresh->rotation = old->rotation;
    fresh->scaleX = old->scaleX;
    fresh->scaleY = old->scaleY;
    // Size comes from the old attachment and not from the texture: a 100x50 attachment stays
    // 100x50 with a 256x256 texture, which is stretched to fit.
    fresh->width = old->width;
    fresh->height = old->height;
    fresh->color = old->color;
    fresh->SetRegion(region);
    // Has to follow the position, scale, size and region set above, since the corner offsets are
    // worked out from them.
    fresh->UpdateOffset();
    // The same full-texture corners as in CreateRegion, with v running from 1 to 0.
    fresh->SetUVs(0, 1, 1, 0, false);
    slot->SetAttachment(fresh);
    m_slotDict[slot->name()] = material;
    return material;
}

std::shared_ptr<engine::Material> RigAttachmentChange::CreateMeshAttachmentByTexture(
    engine::Slot* slot, const std::shared_ptr<engine::Texture2D>& texture) {
    if (slot == nullptr || !texture) return nullptr;
    auto* old = dynamic_cast<engine::MeshAttachment*>(slot->attachment().get());
    if (old == nullptr) return nullptr;
    auto material = SlotMaterial(texture);
    if (!material) return nullptr;
    auto region = CreateRegion(texture);
    region->page->rendererObject = material;

    auto fresh = std::make_shared<engine::MeshAttachment>(old->name());
    fresh->path = old->path;
    fresh->color = old->color;
    // The mesh keeps its shape; just the region changes, and UpdateUVs must come after SetRegion
    // to map the mesh onto the new texture.
    fresh->SetGeometry(old->geometry());
    fresh->SetRegion(region);
    fresh->UpdateUVs();
    slot->SetAttachment(fresh);
    m_slotDict[slot->name()] = material;
    return material;
}

// Replaced slots draw with their own materials, which copied the queue once at creation, so each
// has to be updated here beside the renderer's.
void RigAttachmentChange::UpdateRenderQuene(int renderQueue) {
    if (render)
        if (auto material = render->material()) material->SetRenderQueue(renderQueue);
    for (auto& [slot, material] : m_slotDict)
        if (material) material->SetRenderQueue(renderQueue);
}
