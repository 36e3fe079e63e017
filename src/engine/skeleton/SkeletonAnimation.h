#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonMesh.h"

namespace engine {

class FieldTable;

// An animated skeleton on a scene object: one Skeleton and one AnimationState over a shared data
// asset. Each frame it advances by the frame time (times `timeScale`), applies, updates world
// transforms, and in LateUpdate rebuilds its mesh for the renderer (positions in the object's local
// space, one submesh per atlas-page run). Main thread; every operation is safe inside hooks and
// animation callbacks.
class SkeletonAnimation : public Component {
public:
    static const FieldTable& Fields(); // what templates name
    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    std::string initialSkinName; // empty or "default": only the default skin
    bool loop = false; // for animations started through SetAnimationName
    float timeScale = 1;
    float zSpacing = 0; // depth step between drawn slots
    bool premultipliedAlpha = true;
    // The mesh renderer's switch and sort keys, read by whoever draws the mesh.
    bool meshVisible = true;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Builds skeleton and state from the asset; a valid component is left alone unless `overwrite`
    // (replace the asset, then Initialize(true)). Without data it stays invalid (the asset logged why).
    void Initialize(bool overwrite = false);
    // Drops skeleton and state (for example before the asset is cleared for a reload).
    void ClearState();
    bool valid() const { return m_skeleton != nullptr; }

    // Owned by this component; null until initialised, invalidated by Initialize(true) and ClearState.
    Skeleton* skeleton() const { return m_skeleton.get(); }
    AnimationState* state() const { return m_state.get(); }

    // The animation on track 0 ("" when none). Setting a different name starts it on track 0 with
    // `loop`; the same name, or an unknown one (logged), changes nothing; "" empties track 0.
    std::string animationName() const;
    void SetAnimationName(std::string_view name);

    // Advances the state by `deltaTime` x timeScale, applies it and updates world transforms.
    void Advance(float deltaTime);
    // Applies the state once more and updates world transforms (after a setup pose or a skin change).
    void ApplyState();
    // Rebuilds the mesh now instead of at LateUpdate.
    void RebuildMesh();
    const SkeletonMesh& mesh() const { return m_mesh; }
    // Bounds of what is drawn, in the object's local space.
    Rect bounds() const { return m_skeleton ? m_skeleton->bounds() : Rect(); }

    // Material overrides for this character alone: pages whose renderer object is `original` draw
    // with `replacement` instead (none removes the entry). The renderer asks RendererObjectFor.
    void SetMaterialOverride(const std::shared_ptr<void>& original, std::shared_ptr<void> replacement);
    void ClearMaterialOverrides() { m_overrides.clear(); }
    std::size_t materialOverrideCount() const { return m_overrides.size(); }
    // What a submesh of `page` draws with: its override, else the page's own renderer object. A
    // reference (every submesh of every character asks, every frame), good until the overrides or the
    // page change.
    const std::shared_ptr<void>& RendererObjectFor(const AtlasPage& page) const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Busy; // counts nested Advance/ApplyState calls

    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
    // A handler may re-initialise while the state is handing out events: the old pair is kept
    // here until the outermost call has returned.
    std::vector<std::unique_ptr<AnimationState>> m_retiredStates;
    std::vector<std::unique_ptr<Skeleton>> m_retiredSkeletons;
    int m_busy = 0;
    std::string m_pendingAnimation;
    SkeletonMesh m_mesh;
    std::unordered_map<std::shared_ptr<void>, std::shared_ptr<void>> m_overrides;
};

} // namespace engine
