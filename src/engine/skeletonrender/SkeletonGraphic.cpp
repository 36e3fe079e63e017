/*
 * Runs a skeleton and its animation state inside a UI graphic and emits the posed mesh as
 * triangles. Initialize builds the pair from the asset, Update advances and poses it, LateUpdate
 * turns the pose into m_mesh, and PopulateDraw sends each submesh with its material. Animation
 * handlers can re-enter these methods, so m_busy counts the calls in progress and replaced objects
 * are kept until the outermost one ends. After any call that can run handlers, the member pointers
 * must be checked again.
 */
#include "engine/skeletonrender/SkeletonGraphic.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// With a white tint at alpha 0.5, a premultiplied page has all four channels halved, any other
// page only its alpha.
Color32 Tinted(Color32 c, Color tint, bool premultiplied) {
    // Premultiplied pages need the tint's alpha in the colour channels too.
    const float a = tint.a;
    const float r = premultiplied ? tint.r * a : tint.r, g = premultiplied ? tint.g * a : tint.g,
                b = premultiplied ? tint.b * a : tint.b;
    // Adding 0.5 before the cast rounds to nearest: 255 at factor 0.5 gives 128. The clamp comes
    // first because a tint above 1 could pass 255.
    auto mul = [](std::uint8_t v, float f) { return std::uint8_t(std::clamp(float(v) * f + 0.5f, 0.0f, 255.0f)); };
    return Color32(mul(c.r, r), mul(c.g, g), mul(c.b, b), mul(c.a, a));
}

} // namespace

void SkeletonGraphic::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    // The old pair goes before the asset is asked for data, so a failed overwrite leaves the
    // graphic invalid rather than showing its former skeleton.
    ClearState();
    auto data = skeletonDataAsset ? skeletonDataAsset->GetSkeletonData() : nullptr;
    if (!data) return;
    m_skeleton = std::make_unique<Skeleton>(data);
    if (!initialSkinName.empty() && initialSkinName != "default") m_skeleton->SetSkin(initialSkinName);
    m_skeleton->SetSlotsToSetupPose();
    m_state = std::make_unique<engine::AnimationState>(skeletonDataAsset->GetAnimationStateData());
    if (!startingAnimation.empty()) m_state->SetAnimation(0, startingAnimation, startingLoop);
    // A zero step poses the starting animation without advancing it, so the first mesh shows it
    // even when frozen.
    Update(0);
    UpdateMesh();
}

void SkeletonGraphic::ClearState() {
    // A state may be running further up the call stack, so the pair is moved aside instead of
    // destroyed. The resets below then act on null pointers.
    if (m_busy > 0) {
        if (m_state) m_retiredStates.push_back(std::move(m_state));
        if (m_skeleton) m_retiredSkeletons.push_back(std::move(m_skeleton));
    }
    m_state.reset();
    m_skeleton.reset();
    m_mesh.Clear();
}

void SkeletonGraphic::Update(float deltaTime) {
    if (!m_state || !m_skeleton) return;
    ++m_busy;
    // Kept to detect a swap by a handler. The old state is retired, not freed, while busy, so a
    // new one cannot take its address.
    engine::AnimationState* state = m_state.get();
    state->Update(deltaTime * timeScale);
    // A handler may have cleared or replaced the state while it ran.
    if (state == m_state.get() && m_skeleton) {
        state->Apply(*m_skeleton);
        if (m_skeleton) m_skeleton->UpdateWorldTransform();
    }
    // A nested call, such as a handler calling Initialize, leaves the count above 0 and must not
    // free what the outer call still uses.
    if (--m_busy == 0) {
        m_retiredStates.clear();
        m_retiredSkeletons.clear();
    }
}

void SkeletonGraphic::UpdateMesh() {
    if (!m_skeleton) {
        m_mesh.Clear();
        return;
    }
    if (m_state) {
        ++m_busy;
        m_state->Apply(*m_skeleton);
        if (m_skeleton) m_skeleton->UpdateWorldTransform();
        if (--m_busy == 0) {
            m_retiredStates.clear();
            m_retiredSkeletons.clear();
        }
    }
    if (m_skeleton) BuildSkeletonMesh(*m_skeleton, SkeletonMeshOptions{0, premultipliedAlpha}, m_mesh);
}

void SkeletonGraphic::Start() {
    if (skeletonDataAsset) Initialize(false);
}

void SkeletonGraphic::Update() {
    // A graphic given its asset after it started begins at its next frame.
    if (!valid() && skeletonDataAsset) Initialize(false);
    if (freeze) return;
    Update(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void SkeletonGraphic::LateUpdate() {
    // The state is not applied again here, so bone changes made after Update reach the mesh, even
    // while frozen.
    if (m_skeleton) BuildSkeletonMesh(*m_skeleton, SkeletonMeshOptions{0, premultipliedAlpha}, m_mesh);
}

const Material* SkeletonGraphic::MaterialFor(const SkeletonSubmesh& sub) const {
    if (material) return material.get();
    // Pages carry engine materials; the runtime keeps them as untyped renderer objects.
    if (sub.page && sub.page->rendererObject) return static_cast<const Material*>(sub.page->rendererObject.get());
    return nullptr;
}

const Material* SkeletonGraphic::materialForRendering() const {
    if (material) return material.get();
    for (const auto& sub : m_mesh.submeshes)
        if (const Material* m = MaterialFor(sub)) return m;
    return nullptr;
}

void SkeletonGraphic::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !m_skeleton) return;
    const Rect b = m_mesh.positions.empty() ? m_skeleton->bounds() : m_mesh.bounds();
    // With both anchors at one point, the size delta is the whole size rather than an addition to
    // the parent's.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({b.width * meshScale, b.height * meshScale});
}

void SkeletonGraphic::PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const {
    RectTransform* rt = rectTransform();
    // Taking the shortest of the three arrays means an index below this count can be read from
    // each.
    const std::size_t vertexCount = std::min({m_mesh.positions.size(), m_mesh.uvs.size(), m_mesh.colors.size()});
    if (!rt || vertexCount == 0) return;
    const Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    const Matrix4x4 world = rt->localToWorldMatrix();
    for (const SkeletonSubmesh& sub : m_mesh.submeshes) {
        if (sub.indexCount == 0 || std::size_t(sub.firstIndex) + sub.indexCount > m_mesh.indices.size()) continue;
        const auto first = m_mesh.indices.begin() + sub.firstIndex, last = first + sub.indexCount;
        // Sends only the vertex range the submesh spans, renumbered from 0: indices 10, 11, 13
        // send vertices 10 to 13 and become 0, 1, 3.
        const std::uint32_t lo = *std::min_element(first, last), hi = *std::max_element(first, last);
        if (hi >= vertexCount) continue;
        m_vertices.clear();
        m_indices.clear();
        for (std::uint32_t i = lo; i <= hi; ++i) {
            const Vector3& p = m_mesh.positions[i];
            m_vertices.push_back({{p.x * meshScale, p.y * meshScale, p.z}, m_mesh.uvs[i], Tinted(m_mesh.colors[i], c, premultipliedAlpha)});
        }
        for (auto it = first; it != last; ++it) m_indices.push_back(*it - lo);

        DrawSettings s = settings;
        s.material = MaterialFor(sub);
        // Replaces the texture alone; the material chosen above stays.
        if (overrideTexture) s.texture = overrideTexture.get();
        list.AddTriangles(m_vertices.data(), m_vertices.size(), m_indices.data(), m_indices.size(), world, s);
    }
}

} // namespace engine
