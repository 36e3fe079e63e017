#pragma once
// Shows a run-time image on its object: loads the texture of its asset data (or of a plain byte-asset
// path) through the shared image cache, cuts the named sprite and hands the result to whatever
// displays it here (UI image, raw UI image, sprite renderer, UI skeleton graphic, mesh renderer, a
// skeleton's atlas material, or a SetTextureScript). While it exists it holds exactly one cache reference, on the path
// it shows; destruction gives it back. A path that fails to load is logged once and not fetched again
// by this component until its path changes or a forced load asks. Main thread; every operation is
// safe inside updates and callbacks.
#include <memory>
#include <optional>
#include <string>
#include "engine/graphics/MeshRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "foundation/DynamicAssetData.h"
#include "foundation/SetTextureScript.h"


class DynamicAsset : public engine::Component {
public:
    bool autoLoad = true; // load at creation, at start and again every frame
    bool textureWriteEnable = false; // ask for a texture whose pixels stay readable and writable
    int materialIndex = -1; // the material of a renderer, atlas or SetTextureScript that gets the texture
    bool isForceNoUpdate = false; // leave a target alone that already shows a picture
    bool isAutoNativeSize = false; // resize a UI target to the picture's size after setting it
    bool isForPreView = false; // skip the loads at creation and start
    std::string nameId = "_MainTex"; // texture property set on materials
    std::string targetPath; // a byte-asset path used when there is no asset data

    // The described image; shared with whoever made it. Setting another one clears the sprite name
    // first and loads the new image at once when it has a path.
    const std::shared_ptr<DynamicAssetData>& dynamicAssetData() const { return assetData; }
    void SetDynamicAssetData(std::shared_ptr<DynamicAssetData> data);
    // Keeps the asset data as given: no sprite clearing and no load (for callers that set the sprite
    // and load themselves right after).
    void StoreAssetData(std::shared_ptr<DynamicAssetData> data) { assetData = std::move(data); }

    // The chosen sprite; ignored without asset data. Setting it shows the sprite at once (an empty
    // name clears the picture) on the UI image, else on the sprite renderer.
    const std::string& spriteName() const { return _spriteName; }
    void SetSpriteName(const std::string& name);

    // Fetches the texture when needed (or always when forced) and applies it to the first target.
    void LoadTexture(bool forceLoad);
    // The chosen sprite on the held texture; none (logged) when the asset data has no entry for it.
    std::shared_ptr<engine::Sprite> CreateSprite(bool forceReload);

    engine::Rect rect();
    engine::Vector2 pivot() const;
    engine::Vector2 offset() const;
    const std::shared_ptr<engine::Texture2D>& mainTexture() const { return mTexture; }
    const std::string& CurrentPath() const { return currentPath; }
    bool IsRig() const;
    bool IsRigUI() const;

    // The settings a template may set (the asset data is set in code).
    static const engine::FieldTable& Fields();

    // Gives an animated skeleton or UI skeleton graphic target new skeleton data (re-initialised,
    // overwriting) and stores the asset data without loading; nothing for other targets.
    void ChangeRigSkeleton(std::shared_ptr<engine::SkeletonDataAsset> skeletonData, std::shared_ptr<DynamicAssetData> data);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct HeldReference {
        std::string path;
        bool writable = false;
    };

    void LoadImage(bool isAssetReady, bool isPathReady, bool forceLoad);
    void Fetch(const std::string& path, bool forceLoad);
    void GiveBack();
    void ApplyToTarget(bool forceLoad);
    void ApplyToMaterial(const std::shared_ptr<engine::Material>& material);
    void ApplySkeletonMaterial(engine::SkeletonAnimation& skeleton);
    void ResolveTarget();

    // The display lookups: a cached answer stands; without one, a search happens only while no
    // target is known, and what it finds becomes the target. The two skeleton lookups search
    // whenever their cache is empty.
    template <class T>
    T* Lookup(engine::ComponentHandle<T>& cache);
    template <class T>
    T* SearchWhileEmpty(engine::ComponentHandle<T>& cache);
    engine::SkeletonAnimation* Skeleton();
    engine::SkeletonGraphic* SkeletonUI();

    std::shared_ptr<DynamicAssetData> assetData;
    std::string _spriteName;
    engine::ComponentHandle<engine::Component> target;
    engine::ComponentHandle<engine::Image> _Image;
    engine::ComponentHandle<engine::RawImage> _RawImage;
    engine::ComponentHandle<engine::SpriteRenderer> _SpriteRender;
    engine::ComponentHandle<engine::MeshRenderer> _mMeshRenderer;
    engine::ComponentHandle<engine::SkeletonRenderer> _skeletonRenderer;
    engine::ComponentHandle<SetTextureScript> _script;
    engine::ComponentHandle<engine::SkeletonAnimation> _skeleton;
    engine::ComponentHandle<engine::SkeletonGraphic> _SkeletonUI;
    std::string currentPath;
    std::optional<SpriteInfo> spriteInfo;
    std::shared_ptr<engine::Texture2D> mTexture;
    std::optional<HeldReference> m_held;
    // The cache the reference was taken from: given back there, never to a cache made anew while
    // everything is being torn down.
    engine::ComponentHandle<engine::Component> m_heldBy;
    std::optional<HeldReference> m_failed;
    std::shared_ptr<engine::Material> mOriginalMat;
    std::shared_ptr<engine::Material> m_overrideMat;
};
