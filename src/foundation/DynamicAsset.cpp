/*
 * Keeps a texture loaded by path on whichever drawable component shares the object. LoadTexture,
 * run at creation, at start and in each Update while autoLoad is set, decides whether a fetch is
 * due and then applies the result to the target. Fetch holds at most one counted reference from
 * DynamicAssetManager, and GiveBack returns it before the next fetch and at destruction. The path
 * comes from assetData when that is usable, otherwise from targetPath. The component found first
 * is remembered in target, and that choice steers the later lookups.
 */
#include "foundation/DynamicAsset.h"

#include "engine/core/Log.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/VessmarkMainExtensions.h"

namespace {
// Targets whose texture is already set and at least this wide are left alone.
constexpr int kSettledWidth = 127;
// Textures this narrow or narrower are fetched again (placeholders while a real picture loads).
constexpr int kPlaceholderWidth = 32;
} // namespace

const engine::FieldTable& DynamicAsset::Fields() {
    using T = DynamicAsset;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("autoLoad", &T::autoLoad)
                                            .Add("textureWriteEnable", &T::textureWriteEnable)
                                            .Add("materialIndex", &T::materialIndex)
                                            .Add("isForceNoUpdate", &T::isForceNoUpdate)
                                            .Add("isAutoNativeSize", &T::isAutoNativeSize)
                                            .Add("isForPreView", &T::isForPreView)
                                            .Add("_spriteName", &T::_spriteName)
                                            .Add("nameId", &T::nameId)
                                            .Add("targetPath", &T::targetPath);
    return t;
}

// Finds a component once and settles the object on it. While target is alive, lookups of other
// types answer none without searching: after an Image is found, Lookup(_RawImage) gives null even
// if the object has one. When the target is gone, the search opens again.
template <class T>
T* DynamicAsset::Lookup(engine::ComponentHandle<T>& cache) {
    if (T* cached = cache.Get()) return cached;
    if (target.Get()) return nullptr;
    T* found = gameObject()->GetComponent<T>();
    if (found) {
        cache = engine::ComponentHandle<T>(found);
        target = engine::ComponentHandle<engine::Component>(found);
    }
    return found;
}

// Unlike Lookup, this ignores a target already settled, so a skeleton is found even beside another
// drawable. Finding one makes it the new target.
template <class T>
T* DynamicAsset::SearchWhileEmpty(engine::ComponentHandle<T>& cache) {
    if (T* cached = cache.Get()) return cached;
    T* found = gameObject()->GetComponent<T>();
    if (found) {
        cache = engine::ComponentHandle<T>(found);
        target = engine::ComponentHandle<engine::Component>(found);
    }
    return found;
}

engine::SkeletonAnimation* DynamicAsset::Skeleton() { return SearchWhileEmpty(_skeleton); }
engine::SkeletonGraphic* DynamicAsset::SkeletonUI() { return SearchWhileEmpty(_SkeletonUI); }

// The order decides which component wins when an object has several, since the chain stops at the
// first one found. The skeleton graphic and the script are not tried here; ApplyToTarget looks for
// them later.
void DynamicAsset::ResolveTarget() {
    if (Lookup(_Image) || Lookup(_RawImage) || Lookup(_SpriteRender) || Lookup(_mMeshRenderer)) return;
    Lookup(_skeletonRenderer);
}

void DynamicAsset::Awake() {
    if (autoLoad && !isForPreView) LoadTexture(false);
}

void DynamicAsset::Start() {
    if (autoLoad && !isForPreView) LoadTexture(false);
}

// Polling is what picks up a path changed directly in a field, and what lets a placeholder be
// replaced once the real picture is there.
void DynamicAsset::Update() {
    if (autoLoad) LoadTexture(false);
}

void DynamicAsset::OnEnable() { ResolveTarget(); }

void DynamicAsset::OnDestroy() { GiveBack(); }

void DynamicAsset::SetDynamicAssetData(std::shared_ptr<DynamicAssetData> data) {
    if (data == assetData) return;
    // Must run while the old data is still in place: SetSpriteName does nothing without assetData,
    // so after a change to none the old sprite would stay on the target.
    SetSpriteName("");
    assetData = std::move(data);
    // Forced, so a path that failed before is tried again. With no data or an empty path nothing
    // is fetched, and the reference held so far stays until the next fetch or the destruction.
    if (assetData && !assetData->path.empty()) LoadTexture(true);
}

// An empty name takes the sprite off the target. Only an Image or a sprite renderer shows sprites;
// with other targets just the name is stored.
void DynamicAsset::SetSpriteName(const std::string& name) {
    if (!assetData) return;
    std::shared_ptr<engine::Sprite> sprite;
    _spriteName = name;
    if (!name.empty()) sprite = CreateSprite(false);
    if (auto* image = Lookup(_Image)) {
        image->sprite = sprite;
    } else if (auto* renderer = Lookup(_SpriteRender)) {
        renderer->sprite = sprite;
    }
}

// Gives none when there is no data or the data has no sprite of this name, and logs that on each
// call. The sprite is cut from the current mTexture, so the texture has to be fetched first.
std::shared_ptr<engine::Sprite> DynamicAsset::CreateSprite(bool forceReload) {
    SpriteInfo* info = assetData ? assetData->GetSpriteInfo(_spriteName) : nullptr;
    if (!info) {
        engine::LogInfo("ERROR: Not sprite info set for this with name:" + _spriteName);
        return nullptr;
    }
    return info->CreateSprite(mTexture, forceReload);
}

// Keeps a copy of the sprite's entry and renews it when the name no longer matches, so repeated
// calls do not search the data. An unknown name drops the copy and gives an empty rectangle.
engine::Rect DynamicAsset::rect() {
    if (assetData && ((!spriteInfo && !_spriteName.empty()) || (spriteInfo && spriteInfo->name != _spriteName))) {
        const SpriteInfo* found = assetData->GetSpriteInfo(_spriteName);
        spriteInfo = found ? std::optional<SpriteInfo>(*found) : std::nullopt;
    }
    return spriteInfo ? spriteInfo->rect : engine::Rect{};
}

// Reads the copy that rect() keeps and does not renew it; after a change of name, call rect()
// first. With no copy the answer is the centre.
engine::Vector2 DynamicAsset::pivot() const { return spriteInfo ? spriteInfo->pivot : engine::Vector2{0.5f, 0.5f}; }

engine::Vector2 DynamicAsset::offset() const {
    return assetData && assetData->trimInfo ? assetData->trimInfo->GetCenterOffset() : engine::Vector2{};
}

// Searches afresh instead of through the caches, so that asking does not settle the target.
bool DynamicAsset::IsRig() const { return gameObject()->GetComponent<engine::SkeletonAnimation>() != nullptr; }
bool DynamicAsset::IsRigUI() const { return gameObject()->GetComponent<engine::SkeletonGraphic>() != nullptr; }

// The new skeleton data must be assigned before Initialize, which builds from it. An object with
// neither kind of skeleton keeps its assetData. The texture is not loaded here; the next
// LoadTexture sees that the path differs from currentPath.
void DynamicAsset::ChangeRigSkeleton(std::shared_ptr<engine::SkeletonDataAsset> skeletonData, std::shared_ptr<DynamicAssetData> data) {
    if (engine::SkeletonAnimation* skeleton = Skeleton()) {
        skeleton->skeletonDataAsset = std::move(skeletonData);
        skeleton->Initialize(true);
    } else if (engine::SkeletonGraphic* graphic = SkeletonUI()) {
        graphic->skeletonDataAsset = std::move(skeletonData);
        graphic->Initialize(true);
    } else {
        return;
    }
    assetData = std::move(data);
}

void DynamicAsset::LoadTexture(bool forceLoad) {
    const bool isPathReady = !targetPath.empty();
    const bool isAssetReady = assetData && assetData->path != ".bytes";
    if (!isPathReady && !isAssetReady) return;
    // Besides a forced call, a fetch is due when there is no texture, only the white one, a path
    // other than the last one asked for, or a texture no wider than a placeholder: 32 pixels is
    // fetched again, 33 is kept.
    const bool fetch = forceLoad || mTexture == engine::Texture2D::whiteTexture() || (assetData && assetData->path != currentPath) ||
        !mTexture || mTexture->width() <= kPlaceholderWidth || (!assetData && targetPath != currentPath);
    if (fetch) LoadImage(isAssetReady, isPathReady, forceLoad);
    // Runs without a fetch too, so a target that appeared or lost its picture since the last pass
    // is filled again.
    ApplyToTarget(forceLoad);
}

void DynamicAsset::LoadImage(bool isAssetReady, bool isPathReady, bool forceLoad) {
    if (isAssetReady) {
        // Data with an empty path does not fall back to targetPath; the present texture stays.
        if (assetData->path.empty()) {
            engine::LogError("Missing Path: " + assetData->name);
            return;
        }
        Fetch(assetData->path, forceLoad);
    } else if (isPathReady) {
        Fetch(targetPath, forceLoad);
    }
}

void DynamicAsset::Fetch(const std::string& path, bool forceLoad) {
    // A path that failed for this component is not asked for again every frame (nor logged again).
    if (!forceLoad && m_failed && m_failed->path == path && m_failed->writable == textureWriteEnable) {
        currentPath = path;
        return;
    }
    // The reference held so far is given back first, also when the same path is fetched again, so
    // the component never holds more than one.
    GiveBack();
    currentPath = path;
    // None once the manager has been destroyed or the engine is shutting down; that is recorded as
    // a failure, just like a texture not found.
    DynamicAssetManager* manager = DynamicAssetManager::Instance();
    mTexture = manager ? manager->GetTexture(currentPath, textureWriteEnable, VessmarkMain::Extensions::GetHierarchyPath(gameObject())) : nullptr;
    if (mTexture) {
        // Records the path and flag used for this request, because both fields may change before
        // the reference is given back and the return must name the same texture.
        m_held = HeldReference{currentPath, textureWriteEnable};
        m_heldBy = engine::ComponentHandle<engine::Component>(manager);
        m_failed.reset();
    } else {
        m_failed = HeldReference{currentPath, textureWriteEnable};
    }
}

void DynamicAsset::GiveBack() {
    if (!m_held) return;
    // Goes through the remembered manager rather than Instance(), so giving back cannot create
    // one. If that manager is gone, there is nothing left to return to and the record is simply
    // dropped.
    if (auto* manager = dynamic_cast<DynamicAssetManager*>(m_heldBy.Get())) manager->RemoveTexture(m_held->path, m_held->writable);
    m_held.reset();
}

// The first component found in this order receives the picture. For the sprite and texture targets
// isForceNoUpdate means fill only when empty; without it the picture is set again on each pass,
// which overrides changes made elsewhere.
void DynamicAsset::ApplyToTarget(bool forceLoad) {
    if (auto* image = Lookup(_Image)) {
        if (!image->sprite || !isForceNoUpdate) image->sprite = CreateSprite(forceLoad);
        if (isAutoNativeSize && image->sprite) image->SetNativeSize();
    } else if (auto* raw = Lookup(_RawImage)) {
        if (!raw->texture || !isForceNoUpdate) raw->texture = mTexture;
        if (isAutoNativeSize && mTexture) raw->SetNativeSize();
    } else if (auto* renderer = Lookup(_SpriteRender)) {
        if (!renderer->sprite || !isForceNoUpdate) renderer->sprite = CreateSprite(forceLoad);
    } else if (auto* graphic = SkeletonUI()) {
        if (!graphic->overrideTexture || !isForceNoUpdate) graphic->overrideTexture = mTexture;
        if (isAutoNativeSize && mTexture) graphic->SetNativeSize();
    } else if (auto* mesh = Lookup(_mMeshRenderer)) {
        const auto& materials = mesh->sharedMaterials();
        if (materialIndex >= 0 && materialIndex < static_cast<int>(materials.size())) {
            const auto& material = materials[static_cast<std::size_t>(materialIndex)];
            // Skips a material that already shows this texture, but only from 128 pixels wide; a
            // narrower one is set again on each pass.
            if (material && mTexture && material->mainTexture() == mTexture && mTexture->width() > kSettledWidth) return;
            ApplyToMaterial(material);
        }
    } else if (Lookup(_skeletonRenderer)) {
        if (auto* skeleton = Skeleton()) ApplySkeletonMaterial(*skeleton);
    } else if (auto* script = Lookup(_script)) {
        if (auto material = script->GetMaterial(materialIndex)) material->SetTexture(nameId, mTexture);
    }
}

void DynamicAsset::ApplyToMaterial(const std::shared_ptr<engine::Material>& material) {
    if (material) material->SetTexture(nameId, mTexture);
}

// Draws the skeleton with a private copy of one atlas material that carries mTexture. The checks
// first require a valid index and exactly one usable atlas; then the base material is settled, and
// the copy is made only when the present one does not already show the picture.
void DynamicAsset::ApplySkeletonMaterial(engine::SkeletonAnimation& skeleton) {
    if (materialIndex < 0) {
        engine::LogError("Please set the right material index.");
        return;
    }
    if (!skeleton.skeletonDataAsset) {
        engine::LogError("No SkeletonDataAsset set");
        return;
    }
    const auto& atlases = skeleton.skeletonDataAsset->atlasAssets();
    if (atlases.size() >= 2) {
        engine::LogError("Not support more than 1 atlas, but you may have more than 1 page for 1 atlas");
        return;
    }
    if (atlases.empty() || !atlases.front()) {
        engine::LogError("Not atlas, error file need be fixed");
        return;
    }
    // The atlas's materials are the engine materials its pages draw with.
    std::vector<std::shared_ptr<engine::Material>> materials;
    // A page without a material keeps its place as null, so that materialIndex still counts pages.
    for (const auto& page : atlases.front()->pages()) materials.push_back(page ? std::static_pointer_cast<engine::Material>(page->rendererObject) : nullptr);
    const auto index = static_cast<std::size_t>(materialIndex);
    if (!mOriginalMat) {
        if (index < materials.size())
            mOriginalMat = materials[index];
        else
            engine::LogError("Please fixed atlas file config, using materials larger than atlas have");
    }
    if (!mOriginalMat) {
        engine::LogError("material with index " + std::to_string(materialIndex) + " could not be found.");
        return;
    }
    std::shared_ptr<engine::Material> original;
    const std::string& name = mOriginalMat->name();
    // A remembered material that is itself a copy is traced back to the atlas by name:
    // "Hero(Clone)" loses seven characters and is matched as "Hero".
    if (name.find("Clone") != std::string::npos) {
        std::string plain = name;
        if (auto at = plain.find("(Clone)"); at != std::string::npos) plain.erase(at, 7);
        for (const auto& m : materials)
            if (m && m->name() == plain) {
                original = m;
                break;
            }
    } else if (index < materials.size()) {
        // For a material that is no copy the index decides again, so a changed materialIndex takes
        // effect here.
        original = materials[index];
    }
    // Without a match the remembered material stays the base.
    if (original) mOriginalMat = original;
    // Already drawing this picture: no new material every frame.
    if (m_overrideMat && mTexture && m_overrideMat->GetTexture(nameId) == mTexture && mTexture->width() > kSettledWidth) return;
    // A copy is used because the atlas material may be shared with other skeletons, and setting
    // the texture on it would change them too.
    m_overrideMat = engine::Material::Copy(*mOriginalMat);
    m_overrideMat->SetTexture(nameId, mTexture);
    skeleton.SetMaterialOverride(mOriginalMat, nullptr);
    skeleton.SetMaterialOverride(mOriginalMat, m_overrideMat);
}
