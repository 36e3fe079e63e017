#pragma once
// Gives one skeleton character private copies of its atlas pages as render targets, so new pictures
// can be painted into single atlas regions (a cloth piece over the old one) without touching the
// shared pages. The copies are made one page a frame after the component wakes; covers asked for
// through the skeleton form wait until then. Main thread; covers draw at once.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/task/Task.h"

namespace engine {
class Material;
class RenderTexture;
class RendererComponent;
class Skeleton;
class SkeletonAnimation;
class SkeletonRenderer;
class Texture;
struct AtlasRegion;
} // namespace engine

class RigClothRender : public engine::Component {
public:
    // Prepares, then (once every page has its copy) covers the region of the slot's current picture.
    void ChangeTexture(engine::Skeleton* skeleton, engine::RendererComponent* meshRenderer, const std::string& slotName,
                       std::shared_ptr<engine::Texture> texture);
    // Covers the region of the slot's current picture now; nothing before the copies are ready.
    void ChangeTexture(const std::string& slotName, std::shared_ptr<engine::Texture> texture);
    // Draws the texture over the region's rectangle in its page's copy; nothing for an unknown
    // region or a page without a copy.
    void Cover(const std::string& regionName, const std::shared_ptr<engine::Texture>& newTexture);
    // The first region of that name in the skeleton's atlases, or null. Shared with the atlas.
    std::shared_ptr<engine::AtlasRegion> GetAtlasRegion(const std::string& regionName) const;
    // Index into m_Materials of the copy of the region's page material, or -1.
    int GetRenderTextureIndex(const std::string& regionName) const;
    // Draws texture (null: black) into the region's place in target.
    void RenderToRenderTexture(const std::shared_ptr<engine::RenderTexture>& target,
                               const std::shared_ptr<engine::Texture>& texture, const engine::AtlasRegion& region,
                               bool applyPMA);
    // Draws texture into the (u, v, u2, v2) block of target; rotate: stored a quarter turn anticlockwise.
    void RenderToRenderTexture(const std::shared_ptr<engine::RenderTexture>& target,
                               const std::shared_ptr<engine::Texture>& texture, const std::array<float, 4>& uvs,
                               bool rotate, bool applyPMA);
    // Forgets the original page textures the copies replaced.
    void UnloadAssetWithCloth();
    // Finds the skeleton and its renderer on this object (once).
    void Prepare();

    engine::Skeleton* skeleton = nullptr;
    engine::SkeletonRenderer* skeletonRender = nullptr;
    // The private page materials in atlas order, and per material its page copy (null while not made
    // yet, or when the page had no texture) and the texture that copy replaced.
    std::vector<std::shared_ptr<engine::Material>> m_Materials;
    std::vector<std::shared_ptr<engine::RenderTexture>> m_RenderTextures;
    std::vector<std::shared_ptr<engine::Texture>> m_Textures;
    bool isAwake = false;

protected:
    void Awake() override;

private:
    engine::Task CopyPages();
    engine::Task CoverWhenReady(std::string regionName, std::shared_ptr<engine::Texture> texture);

    engine::SkeletonAnimation* m_animation = nullptr;
    bool m_prepared = false;
};
