/*
 * Lets a character be painted through its bone objects and then shown through its own skeleton
 * renderer with the painted result. Init binds the components, records the atlas materials, builds
 * the painters and turns the renderer off; StartDraw then sets the level and animation for a
 * stroke. The result reaches the skeleton in two ways: SynchronizeWithMaterial points the
 * attachments of a private skin at the live canvases, and the atlas functions put finished pages
 * on the shared materials. _matCache ties the second way together, since it must be filled before
 * a material is changed and is what OnDestroy restores from.
 */
#include "painting/engine/SkeletonAnimationPainter.h"

#include <algorithm>

#include "engine/json/FieldReflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonUtility.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "painting/Texture2DIO.h"

namespace SkeletonPainter {

const engine::FieldTable& SkeletonAnimationPainter::AnimationMessage::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<AnimationMessage>()
                                                .Add("animationName", &AnimationMessage::animationName)
                                                .Add("loop", &AnimationMessage::loop)
                                                .Add("timeScale", &AnimationMessage::timeScale);
    return table;
}

// Inherit brings in the three animation fields, so an entry of matchs is written with the same
// names as autoMatch, plus its level.
const engine::FieldTable& SkeletonAnimationPainter::PaintLevelMatching::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<PaintLevelMatching>().Inherit<AnimationMessage>().Add("level", &PaintLevelMatching::level);
    return table;
}

// The quoted names are the keys that template data uses, so renaming one cuts off existing data
// even if the member keeps its name. customSkin and the material cache are left out: they are
// filled at run time.
const engine::FieldTable& SkeletonAnimationPainter::Fields() {
    using P = SkeletonAnimationPainter;
    static const engine::FieldTable table = engine::FieldTable::Of<P>()
                                                .Add("drawAffix", &P::drawAffix)
                                                .Add("boxAffix", &P::boxAffix)
                                                .Add("maskAffix", &P::maskAffix)
                                                .Add("m_sortingLayerName", &P::m_sortingLayerName)
                                                .Add("m_sortingOrder", &P::m_sortingOrder)
                                                .Add("m_canvasColor", &P::m_canvasColor)
                                                .Add("m_paintType", &P::m_paintType)
                                                .Add("m_brushScale", &P::m_brushScale)
                                                .Add("m_drawLerpDamp", &P::m_drawLerpDamp)
                                                .Add("m_drawParticle", &P::m_drawParticle)
                                                .Add("m_changeRate", &P::m_changeRate)
                                                .Add("isAutoInit", &P::isAutoInit)
                                                .Add("ignoreLevels", &P::ignoreLevels)
                                                .Add("recordingMaxNum", &P::recordingMaxNum)
                                                .Add("meshAffix", &P::meshAffix)
                                                .Add("autoMatch", &P::autoMatch)
                                                .Add("matchs", &P::matchs);
    return table;
}

// May be null, for instance when the object has no such renderer, so each caller tests the result.
engine::RendererComponent* SkeletonAnimationPainter::MeshRenderer() const {
    return GetComponent<engine::SkeletonRenderer>();
}

// Looks the components up once and keeps them in the handles; an empty handle is looked up again
// at the next call. A SkeletonAnimation wins over a SkeletonGraphic when both are present, and
// null means the object has neither.
std::shared_ptr<engine::SkeletonDataAsset> SkeletonAnimationPainter::DataAssetInUse() {
    if (!_skeletonAnimation) _skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    if (engine::SkeletonAnimation* sa = _skeletonAnimation.Get()) return sa->skeletonDataAsset;
    if (!_skeletonGraphic) _skeletonGraphic = GetComponent<engine::SkeletonGraphic>();
    if (engine::SkeletonGraphic* graphic = _skeletonGraphic.Get()) return graphic->skeletonDataAsset;
    return nullptr;
}

void SkeletonAnimationPainter::Init() {
    auto* sa = GetComponent<engine::SkeletonAnimation>();
    auto* utility = GetComponent<engine::SkeletonUtility>();
    // The bone objects the painters hang from: built here when the template brings none.
    if (utility != nullptr && utility->boneRoot() == nullptr) utility->BuildBones();
    // Runs after the bones are built, because the painters made by InitPainters further down hang
    // from them. Both pointers may be null here.
    SkeletonAtlasPainter::Init(sa, utility, drawAffix, boxAffix);
    InitMatCache();
    InitPainters(GetSkeletonData(sa));
    // With its renderer off, the skeleton does not draw itself over the painters until
    // HidePainters or UpdateAtlasesByTextures turns it on again.
    if (engine::RendererComponent* renderer = MeshRenderer()) renderer->SetEnabled(false);
}

// What is read here counts as the original state, so the first call must come before any texture
// or shader is swapped. Without a data asset the cache stays empty, and UpdateAtlasesByTextures
// and SetShader try again when they find it so.
void SkeletonAnimationPainter::InitMatCache() {
    const auto asset = DataAssetInUse();
    if (!asset) return;
    for (const auto& atlas : asset->atlasAssets()) {
        if (!atlas) continue;
        for (const auto& page : atlas->pages()) {
            // The cast is not checked at run time: a page's rendererObject has to be a Material or
            // null.
            auto mat = std::static_pointer_cast<engine::Material>(page->rendererObject);
            if (!mat) continue;
            _matCache.push_back({mat->mainTexture(), mat->GetTexture("_ParticleMaskTex"), mat, mat->shader()});
        }
    }
}

int SkeletonAnimationPainter::StartDraw(engine::Vector3 screenPos, engine::Camera* camera) {
    const int level = CheckLevel(screenPos, camera);
    SetAnimationByLevel(level);
    SetDrawLevel(level);
    return level;
}

// The first entry of matchs with this level wins, and autoMatch serves levels that are not listed.
// With entries 2 "wave" and 5 "", level 2 plays wave, level 5 changes nothing and level 3 plays
// autoMatch.
void SkeletonAnimationPainter::SetAnimationByLevel(int level) {
    const AnimationMessage* chosen = &autoMatch;
    for (const PaintLevelMatching& match : matchs)
        if (match.level == level) {
            chosen = &match;
            break;
        }
    // A level listed with no animation keeps what plays, even when the default names one.
    if (chosen->animationName.empty()) return;
    engine::SkeletonAnimation* sa = _skeletonAnimation.Get();
    // An animation that is already current is not started again, so repeated strokes on one level
    // do not make it jump back. Its loop and timeScale are then left alone too.
    if (sa == nullptr || sa->animationName() == chosen->animationName) return;
    // SetAnimationName takes only the name, so the loop flag and speed are put on the component
    // before the switch.
    sa->loop = chosen->loop;
    sa->timeScale = chosen->timeScale;
    sa->SetAnimationName(chosen->animationName);
}

// A click goes straight to the atlas painter; unlike StartDraw, it picks no animation here.
void SkeletonAnimationPainter::ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) {
    SkeletonAtlasPainter::ClickDraw(screenPos, camera);
}

void SkeletonAnimationPainter::Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    SkeletonAtlasPainter::Drawing(screenPos, camera, drawOutside);
}

void SkeletonAnimationPainter::EndDraw() { SkeletonAtlasPainter::EndDraw(); }

void SkeletonAnimationPainter::ShowPainters() {
    if (engine::SkeletonUtility* utility = _skeletonUtility.Get())
        if (engine::GameObject* root = utility->boneRoot()) root->SetActive(true);
}

// Swaps the views by turning the bone objects off and the renderer on. Without a bone utility it
// returns before touching the renderer; with a utility that has no root, the renderer is still
// turned on.
void SkeletonAnimationPainter::HidePainters() {
    engine::SkeletonUtility* utility = _skeletonUtility.Get();
    if (utility == nullptr) return;
    if (engine::GameObject* root = utility->boneRoot()) root->SetActive(false);
    if (engine::RendererComponent* renderer = MeshRenderer()) renderer->SetEnabled(true);
}

std::shared_ptr<engine::AtlasRegion> SkeletonAnimationPainter::CreateRegion(const MaterialRef& mat, bool rotate) {
    const TextureRef texture = mat ? mat->mainTexture() : nullptr;
    if (!texture) return nullptr;
    // The page takes the size of the canvas texture, not of the atlas it stands in for: a 512 by
    // 256 canvas gives a 512 by 256 page, which the region then covers whole.
    auto page = engine::MakeAtlasPage(texture->name(), texture->width(), texture->height(), mat);
    return engine::MakeWholePageRegion(std::move(page), rotate);
}

// Edits the given attachment in place rather than making a new one, so it must belong to this
// character's private skin. Returns the material when the attachment was relinked and null when
// nothing changed; the slot is only tested for null.
MaterialRef SkeletonAnimationPainter::CreateRegionAttachmentByMaterial(engine::Slot* slot, engine::Attachment* attachment,
                                                                       const MaterialRef& mat, bool rotate) {
    if (slot == nullptr || !mat || !mat->mainTexture() || attachment == nullptr) return nullptr;
    auto* region = dynamic_cast<engine::RegionAttachment*>(attachment);
    if (region == nullptr) return nullptr;
    region->SetRegion(CreateRegion(mat, rotate));
    // The canvas fills its page, so both directions span the full 0 to 1 instead of a small
    // rectangle inside an atlas.
    region->SetUVs(0, 1, 1, 0, rotate);
    return mat;
}

MaterialRef SkeletonAnimationPainter::CreateMeshAttachmentByMaterial(engine::Slot* slot, engine::Attachment* attachment,
                                                                     const MaterialRef& mat, bool rotate) {
    (void)rotate; // a canvas shown through a mesh is always laid on unturned
    if (slot == nullptr || !mat || !mat->mainTexture() || attachment == nullptr) return nullptr;
    auto* mesh = dynamic_cast<engine::MeshAttachment*>(attachment);
    if (mesh == nullptr) return nullptr;
    mesh->SetRegion(CreateRegion(mat, false));
    // The mesh's texture coordinates were worked out for its former region, so they have to be
    // computed again after SetRegion.
    mesh->UpdateUVs();
    return mat;
}

// Relinks every slot whose name contains drawAffix and that has a painter with a canvas; other
// slots keep their atlas picture. It may be called again: the private skin is reused as long as
// the skeleton still wears it, and copied anew after a skin change.
void SkeletonAnimationPainter::SynchronizeWithMaterial(engine::SkeletonAnimation* sa) {
    if (sa == nullptr) sa = _skeletonAnimation ? _skeletonAnimation.Get() : GetComponent<engine::SkeletonAnimation>();
    engine::Skeleton* skeleton = sa ? sa->skeleton() : nullptr;
    if (skeleton == nullptr) return;
    // The attachments are the shared data's: give this character its own copies before relinking them.
    if (!customSkin || customSkin != skeleton->skin()) {
        customSkin = skeleton->UnshareSkin();
        // Done before the loop below reads slot.attachment(), which must not yield an attachment
        // of the shared skin.
        sa->ApplyState();
    }
    // An empty text is found in every name, so without this test all slots would count as painted.
    if (drawAffix.empty()) return;
    for (engine::Slot& slot : skeleton->slots()) {
        const std::string& name = slot.name();
        if (name.find(drawAffix) == std::string::npos) continue;
        // With drawAffix "_draw" and meshAffix "_mesh", slot "arm_draw_mesh" is cut to "arm_draw",
        // the name that both the painter and the attachment are looked up by. An empty meshAffix
        // would match at position 0 and cut the name to nothing, hence the test.
        if (const std::size_t cut = name.find(meshAffix); !meshAffix.empty() && cut != std::string::npos) {
            const std::string part = name.substr(0, cut);
            const PainterNode* node = GetPainterNode(part);
            TexturePainterManager* painter = node ? node->painter.Get() : nullptr;
            if (painter == nullptr || !painter->CanvasMat()) continue;
            // Asks the skin by name instead of taking what the slot shows now, so the mesh is
            // relinked even while another attachment or none is displayed.
            auto attachment = skeleton->GetAttachment(slot.index(), part);
            if (attachment && attachment->type() == engine::AttachmentType::Mesh)
                CreateMeshAttachmentByMaterial(&slot, attachment.get(), painter->CanvasMat(), false);
        } else {
            const PainterNode* node = GetPainterNode(name);
            TexturePainterManager* painter = node ? node->painter.Get() : nullptr;
            if (painter == nullptr || !painter->CanvasMat()) continue;
            // A plain slot relinks the attachment it shows at this moment; if it shows none, it is
            // passed over.
            const auto& attachment = slot.attachment();
            if (attachment && attachment->type() == engine::AttachmentType::Region)
                CreateRegionAttachmentByMaterial(&slot, attachment.get(), painter->CanvasMat(), node->region->rotate);
        }
    }
}

// customSkin is not cleared, so a later SynchronizeWithMaterial finds it still worn and makes no
// second copy.
void SkeletonAnimationPainter::UnsynchronizeWithMaterial(engine::SkeletonAnimation* sa) {
    if (sa == nullptr) sa = _skeletonAnimation ? _skeletonAnimation.Get() : GetComponent<engine::SkeletonAnimation>();
    if (sa != nullptr && sa->skeleton() != nullptr) sa->skeleton()->SetSlotsToSetupPose();
}

// Matches by texture name. The new texture bears the same name, so if the list holds a name twice,
// the last one stays. It does not fill the cache itself and does nothing while that is empty.
void SkeletonAnimationPainter::SetAtlases(const std::vector<TextureRef>& atlases) {
    for (const MatCache& entry : _matCache)
        for (const TextureRef& texture : atlases) {
            const TextureRef main = entry.mat->mainTexture();
            if (texture && main && main->name() == texture->name()) entry.mat->SetMainTexture(texture);
        }
}

void SkeletonAnimationPainter::UpdateAtlasesByTextures(const std::vector<TextureRef>& atlases,
                                                       const std::vector<TextureRef>& maskAtlases) {
    if (atlases.empty()) return;
    // Must precede the first swap, so that the originals are on record. The entries share
    // ownership of the materials, which therefore outlive the Clear that follows.
    if (_matCache.empty()) InitMatCache();
    if (auto asset = DataAssetInUse()) asset->Clear();
    for (const MatCache& entry : _matCache) {
        const TextureRef main = entry.mat->mainTexture();
        if (!main) continue;
        // The first texture with the page's name is taken. Page "hero" with maskAffix "_mask" gets
        // picture "hero" and mask "hero_mask"; if only the mask is missing, the picture is still
        // swapped and the former mask stays.
        auto picture = std::find_if(atlases.begin(), atlases.end(),
                                    [&](const TextureRef& t) { return t && t->name() == main->name(); });
        // A material without a matching page keeps its own picture rather than drawing nothing.
        if (picture == atlases.end()) continue;
        entry.mat->SetMainTexture(*picture);
        auto mask = std::find_if(maskAtlases.begin(), maskAtlases.end(),
                                 [&](const TextureRef& t) { return t && t->name() == (*picture)->name() + maskAffix; });
        // A UI skeleton draws with these same page materials, so it sees the mask through them.
        if (mask != maskAtlases.end()) entry.mat->SetTexture("_ParticleMaskTex", *mask);
    }
    // Ends in the animated view even if no page matched. The renderer receives all cached
    // materials, changed or not, in atlas and page order.
    if (engine::RendererComponent* renderer = MeshRenderer()) {
        std::vector<MaterialRef> materials;
        for (const MatCache& entry : _matCache) materials.push_back(entry.mat);
        renderer->SetSharedMaterials(std::move(materials));
        if (engine::SkeletonUtility* utility = _skeletonUtility.Get())
            if (engine::GameObject* root = utility->boneRoot()) root->SetActive(false);
        renderer->SetEnabled(true);
    }
}

// Files that fail to load are skipped. If no picture is left, UpdateAtlasesByTextures returns at
// once and the view does not change, even when masks were loaded.
void SkeletonAnimationPainter::UpdateAtlasesByPaths(const std::vector<std::string>& paths, bool fixTransparency) {
    if (paths.empty()) return;
    std::vector<TextureRef> pictures, masks;
    for (const std::string& path : paths) {
        auto texture = Texture2DIO::LoadTexture2DByIO(path);
        if (!texture) continue;
        const std::size_t slash = path.find_last_of('/');
        // The bare file name becomes the texture name that pages are matched by: "save/hero.png"
        // gives "hero". Only the last dot counts, so "hero.v2.png" gives "hero.v2".
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
        texture->SetName(name);
        if (fixTransparency) {
            texture = Texture2DIO::FixTransparency(*texture);
            // The corrected texture replaces the loaded one, so it needs the name again or it
            // would match no page.
            texture->SetName(name);
        }
        (path.find(maskAffix) != std::string::npos ? masks : pictures).push_back(texture);
    }
    UpdateAtlasesByTextures(pictures, masks);
}

void SkeletonAnimationPainter::SetShader(const ShaderRef& shader) {
    if (!shader) return;
    // Fills the cache first so that oriShader holds the shader from before this change.
    if (_matCache.empty()) InitMatCache();
    for (const MatCache& entry : _matCache) entry.mat->SetShader(shader);
}

// Restores every entry without asking what was swapped: an untouched material just gets its own
// values back, and a page that had no mask gets null again.
void SkeletonAnimationPainter::OnDestroy() {
    // The atlas materials are shared by every character of this data: give back what the content made.
    for (const MatCache& entry : _matCache) {
        entry.mat->SetShader(entry.oriShader);
        entry.mat->SetMainTexture(entry.oriTexture);
        entry.mat->SetTexture("_ParticleMaskTex", entry.oriMaskTexture);
    }
    // Drops the references to materials and original textures, and leaves nothing for a second
    // call to restore.
    _matCache.clear();
}

} // namespace SkeletonPainter
