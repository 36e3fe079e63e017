/*
 * Carries one character from asset to mesh. Initialize builds the skeleton and its state, Update
 * advances and poses them, and LateUpdate turns the pose into a mesh, so a frame's mesh reflects
 * changes made between the two. Animation callbacks may call back in at any point where the state
 * runs, so Advance and ApplyState hold a guard and look at the members again afterwards. The
 * requested animation name outlives the state, which lets a rebuild start it again.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Time.h"

namespace engine {

// Scope guard declared before the state runs, so the count drops on every return path. Only the
// outermost guard empties the retired lists; a nested one leaves them, because callers further up
// may still be using those objects.
struct SkeletonAnimation::Busy {
    SkeletonAnimation& owner;
    explicit Busy(SkeletonAnimation& o) : owner(o) { ++owner.m_busy; }
    ~Busy() {
        if (--owner.m_busy == 0) {
            owner.m_retiredStates.clear();
            owner.m_retiredSkeletons.clear();
        }
    }
};

void SkeletonAnimation::Awake() {
    // Objects built from templates carry their asset before they wake; ones built in code get it
    // later and initialise on first use.
    if (skeletonDataAsset) Initialize(false);
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (valid() && !overwrite) return;
    ClearState();
    auto data = skeletonDataAsset ? skeletonDataAsset->GetSkeletonData() : nullptr;
    if (!data) return;
    m_skeleton = std::make_unique<Skeleton>(data);
    if (!initialSkinName.empty() && initialSkinName != "default") m_skeleton->SetSkin(initialSkinName);
    // Wearing a skin only swaps attachments already shown, so a slot whose setup attachment exists
    // only in the new skin would stay empty without this.
    m_skeleton->SetSlotsToSetupPose();
    m_state = std::make_unique<AnimationState>(skeletonDataAsset->GetAnimationStateData());
    if (!m_pendingAnimation.empty()) m_state->SetAnimation(0, m_pendingAnimation, loop);
    // A zero step poses the first frame without moving time, so the mesh built next is not the
    // bare setup pose.
    Advance(0);
    RebuildMesh();
}

void SkeletonAnimation::ClearState() {
    if (m_busy > 0) {
        if (m_state) m_retiredStates.push_back(std::move(m_state));
        if (m_skeleton) m_retiredSkeletons.push_back(std::move(m_skeleton));
    }
    m_state.reset();
    m_skeleton.reset();
    m_mesh.Clear();
}

std::string SkeletonAnimation::animationName() const {
    if (!m_state) return m_pendingAnimation;
    TrackEntry current = m_state->GetCurrent(0);
    return current.isEmptyAnimation() ? std::string() : current.animationName();
}

void SkeletonAnimation::SetAnimationName(std::string_view name) {
    if (!m_state) {
        m_pendingAnimation = std::string(name);
        return;
    }
    if (animationName() == name) return;
    if (name.empty()) {
        m_state->ClearTrack(0);
        m_pendingAnimation.clear();
        return;
    }
    if (m_state->SetAnimation(0, name, loop)) m_pendingAnimation = std::string(name);
}

void SkeletonAnimation::Advance(float deltaTime) {
    if (!m_state || !m_skeleton) return;
    Busy busy(*this);
    // Kept for the comparison below. A state retired during the call is not freed before the guard
    // ends, so a replacement cannot have the same address.
    AnimationState* state = m_state.get();
    state->Update(deltaTime * timeScale);
    // A handler may have cleared or replaced this component's state while it ran.
    if (state != m_state.get() || !m_skeleton) return;
    state->Apply(*m_skeleton);
    if (m_skeleton) m_skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::ApplyState() {
    if (!m_state || !m_skeleton) return;
    Busy busy(*this);
    m_state->Apply(*m_skeleton);
    if (m_skeleton) m_skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::RebuildMesh() {
    if (!m_skeleton) {
        m_mesh.Clear();
        return;
    }
    BuildSkeletonMesh(*m_skeleton, SkeletonMeshOptions{zSpacing, premultipliedAlpha}, m_mesh);
}

void SkeletonAnimation::SetMaterialOverride(const std::shared_ptr<void>& original, std::shared_ptr<void> replacement) {
    if (!original) return;
    if (!replacement) {
        m_overrides.erase(original);
        return;
    }
    m_overrides[original] = std::move(replacement);
}

const std::shared_ptr<void>& SkeletonAnimation::RendererObjectFor(const AtlasPage& page) const {
    if (page.rendererObject && !m_overrides.empty()) {
        auto it = m_overrides.find(page.rendererObject);
        if (it != m_overrides.end()) return it->second;
    }
    return page.rendererObject;
}

void SkeletonAnimation::Update() {
    // A component given its asset after it woke starts at its first frame.
    if (!valid() && skeletonDataAsset) Initialize(false);
    Advance(Time::deltaTime());
}

void SkeletonAnimation::LateUpdate() {
    if (meshVisible) RebuildMesh();
}

} // namespace engine
