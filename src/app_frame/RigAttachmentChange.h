#pragma once
// The older way to put a new picture on a skeleton's slot: it builds a fresh region or mesh
// attachment around the texture and hangs it on the slot alone (no skin is touched, so a setup pose
// or an attachment key brings the old picture back). Main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Material;
class RendererComponent;
class Skeleton;
class Slot;
class Sprite;
class Texture2D;
struct AtlasRegion;
} // namespace engine

class RigAttachmentChange : public engine::Component {
public:
    // Each slot name i gets sprite i's texture (none past the end of the sprites).
    void ChangeTexture(engine::Skeleton* skeleton, engine::RendererComponent* meshRenderer,
                       const std::vector<std::string>& slotNames,
                       const std::vector<std::shared_ptr<engine::Sprite>>& sprites);
    // Shows the texture on the slot. With no texture a changed slot goes back to its setup picture,
    // and an unchanged one shows the empty cloth picture.
    void ChangeTexture(engine::Skeleton* skeleton, engine::RendererComponent* meshRenderer, const std::string& slotName,
                       std::shared_ptr<engine::Texture2D> texture);
    // A new region attachment in place of the slot's region attachment; its material, or null when
    // the slot shows no region attachment or there is no texture. The caller shares the material.
    std::shared_ptr<engine::Material> CreateRegionAttachmentByTexture(engine::Slot* slot,
                                                                      const std::shared_ptr<engine::Texture2D>& texture);
    // The same for a mesh attachment (the new mesh keeps the old geometry).
    std::shared_ptr<engine::Material> CreateMeshAttachmentByTexture(engine::Slot* slot,
                                                                    const std::shared_ptr<engine::Texture2D>& texture);
    // A whole-texture region on a new page named after the texture. The caller owns it.
    std::shared_ptr<engine::AtlasRegion> CreateRegion(const std::shared_ptr<engine::Texture2D>& texture);
    // The render queue of the renderer's material and of every slot material.
    void UpdateRenderQuene(int renderQueue);

    engine::Skeleton* skeleton = nullptr;
    engine::RendererComponent* render = nullptr;
    std::map<std::string, std::shared_ptr<engine::Material>> m_slotDict;
    std::shared_ptr<engine::Texture2D> TextureNone;

protected:
    void Start() override;

private:
    // The material of a new picture, drawn after the renderer's own.
    std::shared_ptr<engine::Material> SlotMaterial(const std::shared_ptr<engine::Texture2D>& texture);
};
