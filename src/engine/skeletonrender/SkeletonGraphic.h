#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Vertex.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonMesh.h"
#include "engine/ui/Graphic.h"

namespace engine {

class FieldTable;

class Texture;

// A skeleton drawn as a UI graphic inside a canvas: it sorts with the canvas like any image, is a
// pointer target over its rect, takes the graphic's colour (and canvas groups' alpha), and draws
// with its atlas pages' materials. Page materials pass the stencil "always", so shaped masks
// (Mask) above it do not cut it; rect masks (RectMask2D, a scissor) still clip it. It owns its skeleton and animation
// state, advanced each frame and turned into a mesh in LateUpdate; skeleton units become canvas
// units through meshScale (100, the canvas's reference pixels per unit). Main thread; every
// operation is safe inside hooks and animation callbacks.
class SkeletonGraphic : public Graphic {
public:
    static const FieldTable& Fields(); // what templates name
    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    std::string initialSkinName; // empty or "default": only the default skin
    std::string startingAnimation; // started on track 0 at initialisation
    bool startingLoop = false;
    float timeScale = 1;
    bool freeze = false; // no advancing: the pose stays as it is
    bool unscaledTime = false;
    bool premultipliedAlpha = true;
    float meshScale = 100;
    // Drawn instead of every page's own texture (dynamic images put a downloaded atlas here).
    std::shared_ptr<Texture> overrideTexture;

    // Builds skeleton and state from the asset; a valid graphic is left alone unless `overwrite`.
    // Without data it stays invalid (the asset logged why).
    void Initialize(bool overwrite = false);
    void ClearState();
    bool valid() const { return m_skeleton != nullptr; }
    // Owned by this graphic; null until initialised, replaced by Initialize(true) and ClearState.
    Skeleton* skeleton() const { return m_skeleton.get(); }
    engine::AnimationState* state() const { return m_state.get(); }

    // Advances the state by deltaTime x timeScale, applies it and updates world transforms.
    void Update(float deltaTime);
    // Applies the state again (after a skin change or a setup pose) and rebuilds the mesh now.
    void UpdateMesh();
    const SkeletonMesh& mesh() const { return m_mesh; }

    // The material the first page draws with (the graphic's own material when set); null when none.
    const Material* materialForRendering() const;
    // Sizes the rect to the skeleton's drawn bounds in canvas units.
    void SetNativeSize() override;
    void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    const Material* MaterialFor(const SkeletonSubmesh& sub) const;

    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<engine::AnimationState> m_state;
    // A handler may re-initialise while the state hands out events: the old pair waits here.
    std::vector<std::unique_ptr<engine::AnimationState>> m_retiredStates;
    std::vector<std::unique_ptr<Skeleton>> m_retiredSkeletons;
    int m_busy = 0;
    SkeletonMesh m_mesh;
    mutable std::vector<Vertex> m_vertices;
    mutable std::vector<std::uint32_t> m_indices;
};

} // namespace engine
