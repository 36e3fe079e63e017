/*
 * Repaints single regions of a character's atlas pages by drawing textured quads into render
 * targets that stand in for the pages. Awake starts CopyPages, which gives the animation its own
 * page materials, copies one page per frame into a target and sets isAwake at the end. A cover
 * then goes from slot to attachment name, to atlas region, to the index of the page's material,
 * and ends in RenderToRenderTexture. m_Materials, m_RenderTextures and m_Textures share that
 * index, so they must stay in step.
 */
#include "app_frame/RigClothRender.h"

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/Resources.h"

namespace {

std::shared_ptr<engine::Shader> ClothShader() {
    // The content's shader by its relative path first, then the built-in one by name.
    if (engine::Shader::Exists("Shader/RigClothRender.shader")) return engine::Shader::Find("Shader/RigClothRender.shader");
    return engine::Shader::Find("Rig/RigClothRender");
}

} // namespace

void RigClothRender::Awake() { StartCoroutine(CopyPages()); }

// The flag is set before the search, so a failed search is not repeated. The animation is
// initialized before its skeleton is read, because the skeleton is taken from it just once.
void RigClothRender::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    m_animation = gameObject()->GetComponent<engine::SkeletonAnimation>();
    if (m_animation) {
        m_animation->Initialize();
        skeleton = m_animation->skeleton();
    }
    skeletonRender = gameObject()->GetComponent<engine::SkeletonRenderer>();
    if (!skeleton) engine::LogWarning("RigClothRender: no skeleton on " + gameObject()->name());
}

engine::Task RigClothRender::CopyPages() {
    Prepare();
    if (!skeleton || !m_animation) co_return;
    for (const auto& atlas : skeleton->data().atlases) {
        if (!atlas) continue;
        for (const auto& page : atlas->pages()) {
            auto original = std::static_pointer_cast<engine::Material>(page->rendererObject);
            if (!original) continue;
            auto copy = engine::Material::Copy(*original);
            // Makes this character draw with the copy while the shared original keeps its texture.
            // Pages without a material are skipped, so an index into m_Materials is not always a
            // page number.
            m_animation->SetMaterialOverride(original, copy);
            m_Materials.push_back(copy);
        }
    }
    // Both lists get their full length before the first wait, so a page not copied yet reads as
    // null instead of lying past the end.
    m_RenderTextures.assign(m_Materials.size(), nullptr);
    m_Textures.assign(m_Materials.size(), nullptr);
    // One page a frame spreads the cost of the copies.
    for (std::size_t i = 0; i < m_Materials.size(); ++i) {
        const auto& copy = m_Materials[i];
        if (auto t = copy->mainTexture()) {
            engine::LogInfo("RigClothRender: copying page " + t->name());
            auto target = engine::RenderTexture::Make(t->width(), t->height(), 0);
            target->SetName(t->name());
            // t keeps the original texture alive as the drawing source after the copy switches to
            // the target. The switch and the draw happen without a wait between them, so no frame
            // shows an unfilled page.
            copy->SetMainTexture(target);
            RenderToRenderTexture(target, t, {0, 1, 1, 0}, false, false);
            m_RenderTextures[i] = target;
            m_Textures[i] = t;
        }
        co_await engine::WaitForEndOfFrame{};
    }
    engine::Resources::UnloadUnusedAssets();
    // Set only after the last page, which releases the waiting covers; a cover painted earlier
    // could be overwritten by its page's copy.
    isAwake = true;
}

// Takes its arguments by value because the coroutine goes on after the caller's own variables are
// gone.
engine::Task RigClothRender::CoverWhenReady(std::string regionName, std::shared_ptr<engine::Texture> texture) {
    co_await engine::WaitUntil([this] { return isAwake; });
    Cover(regionName, texture);
}

// The two unnamed arguments are ignored; the skeleton is the one Prepare found. The attachment
// name is read now, not when the cover is painted, so a slot that changes its attachment during
// the wait doesn't redirect the cover.
void RigClothRender::ChangeTexture(engine::Skeleton*, engine::RendererComponent*, const std::string& slotName,
                                   std::shared_ptr<engine::Texture> texture) {
    Prepare();
    if (!skeleton) return;
    engine::Slot* slot = skeleton->FindSlot(slotName);
    if (slot == nullptr) return;
    const auto& attachment = slot->attachment();
    StartCoroutine(CoverWhenReady(attachment ? attachment->name() : std::string(), std::move(texture)));
}

void RigClothRender::ChangeTexture(const std::string& slotName, std::shared_ptr<engine::Texture> texture) {
    // A call before the copies are ready is dropped, not queued as in the longer form.
    if (!isAwake || !skeleton) return;
    engine::Slot* slot = skeleton->FindSlot(slotName);
    if (slot == nullptr || !slot->attachment()) return;
    // The attachment's name serves as the region name, so a cover only lands when the atlas has a
    // region of that same name.
    Cover(slot->attachment()->name(), texture);
}

std::shared_ptr<engine::AtlasRegion> RigClothRender::GetAtlasRegion(const std::string& regionName) const {
    if (!skeleton) return nullptr;
    for (const auto& atlas : skeleton->data().atlases)
        if (atlas)
            if (auto region = atlas->FindRegion(regionName)) return region;
    return nullptr;
}

int RigClothRender::GetRenderTextureIndex(const std::string& regionName) const {
    auto region = GetAtlasRegion(regionName);
    if (!region || !region->page) return -1;
    auto material = std::static_pointer_cast<engine::Material>(region->page->rendererObject);
    if (!material) return -1;
    // Compared by name because the region's page still points to the shared original, while
    // m_Materials holds copies. Page materials therefore need distinct names: the first match
    // wins.
    for (std::size_t i = 0; i < m_Materials.size(); ++i)
        if (m_Materials[i]->name() == material->name()) return static_cast<int>(i);
    return -1;
}

void RigClothRender::Cover(const std::string& regionName, const std::shared_ptr<engine::Texture>& newTexture) {
    const int index = GetRenderTextureIndex(regionName);
    if (index < 0 || static_cast<std::size_t>(index) >= m_RenderTextures.size()) return;
    const auto& target = m_RenderTextures[static_cast<std::size_t>(index)];
    if (!target) return;
    // The region can be dereferenced here, since an index of 0 or more means the same lookup has
    // just found it.
    RenderToRenderTexture(target, newTexture, *GetAtlasRegion(regionName), false);
}

void RigClothRender::RenderToRenderTexture(const std::shared_ptr<engine::RenderTexture>& target,
                                           const std::shared_ptr<engine::Texture>& texture,
                                           const engine::AtlasRegion& region, bool applyPMA) {
    RenderToRenderTexture(target, texture, {region.u, region.v, region.u2, region.v2}, region.rotate, applyPMA);
}

void RigClothRender::RenderToRenderTexture(const std::shared_ptr<engine::RenderTexture>& target,
                                           const std::shared_ptr<engine::Texture>& texture,
                                           const std::array<float, 4>& uvs, bool rotate, bool applyPMA) {
    if (!target) return;
    auto material = engine::Material::Create(ClothShader());
    material->SetMainTexture(texture ? texture : std::static_pointer_cast<engine::Texture>(engine::Texture2D::blackTexture()));
    material->SetFloat("_ApplyPMA", applyPMA ? 1.0f : 0.0f);

    // The render target and matrix are global drawing state, so both are put back at the end;
    // otherwise later drawing would land in this page.
    auto previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(target);
    engine::GL::PushMatrix();
    // The orthographic view spans 0 to 1 on both axes, so atlas coordinates serve directly as
    // positions. On a 1024 pixel page, u 0.25 to u2 0.5 fills pixels 256 to 512 from the left.
    engine::GL::LoadOrtho();
    engine::GL::SetPass(*material);
    const auto [u, v, u2, v2] = uvs;
    // Picture corners top-left, top-right, bottom-right, bottom-left; a turned block holds the
    // picture's top edge up its left side.
    const std::array<engine::Vector2, 4> at = rotate
        ? std::array<engine::Vector2, 4>{engine::Vector2{u, v2}, engine::Vector2{u, v}, engine::Vector2{u2, v}, engine::Vector2{u2, v2}}
        : std::array<engine::Vector2, 4>{engine::Vector2{u, v}, engine::Vector2{u2, v}, engine::Vector2{u2, v2}, engine::Vector2{u, v2}};
    // Listed in the same corner order as at. For a turned block with u 0, v 1, u2 0.5 and v2 0,
    // the picture's top left goes to (0, 0) and its top right to (0, 1).
    const engine::Vector2 tex[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    engine::GL::Begin(engine::GL::QUADS);
    for (int i = 0; i < 4; ++i) {
        engine::GL::TexCoord2(tex[i].x, tex[i].y);
        engine::GL::Vertex3(at[i].x, at[i].y, 0);
    }
    engine::GL::End();
    engine::GL::PopMatrix();
    engine::Graphics::SetRenderTarget(previous);
}

// Belongs after isAwake is set, as CopyPages stores into m_Textures by index until then. Textures
// without a resource path are only released from the list, and a second call finds it empty.
void RigClothRender::UnloadAssetWithCloth() {
    for (auto& t : m_Textures)
        if (t) {
            const std::string path = engine::Resources::PathOf(t.get());
            if (!path.empty()) engine::Resources::Unload(path);
        }
    m_Textures.clear();
}
