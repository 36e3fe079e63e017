/*
 * Keeps the materials and sort keys that drawn components share, with a parallel list of flags
 * telling which materials are private copies. Reading through material() or materials() swaps a
 * shared entry for a copy once and sets its flag, while the shared setters replace entries and
 * clear the flags. Enabling a component registers it with SceneRendering, and disabling it takes
 * it out again.
 */
#include "engine/graphics/RendererComponent.h"

#include "engine/graphics/SceneRendering.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

const std::string& RendererComponent::sortingLayerName() const { return SortingLayer::NameOf(m_sortingLayer); }

void RendererComponent::SetSortingLayerName(const std::string& name) { m_sortingLayer = SortingLayer::IndexOf(name); }

std::shared_ptr<Material> RendererComponent::sharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) m_materials.resize(1);
    m_materials.front() = std::move(material);
    m_owned.assign(m_materials.size(), false);
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_owned.assign(m_materials.size(), false);
}

std::shared_ptr<Material> RendererComponent::OwnMaterial(std::size_t i) {
    // Brings the flags to the materials' length first, so that an index passing the check below is
    // valid in both lists.
    m_owned.resize(m_materials.size(), false);
    if (i >= m_materials.size() || !m_materials[i]) return nullptr;
    if (!m_owned[i]) {
        m_materials[i] = Material::Copy(*m_materials[i]);
        m_owned[i] = true;
    }
    return m_materials[i];
}

std::shared_ptr<Material> RendererComponent::material() { return OwnMaterial(0); }

void RendererComponent::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // The caller's material counts as owned already, so material() hands back this same object,
    // not a copy. Slot 0 exists because SetSharedMaterial makes one in an empty list.
    m_owned[0] = true;
}

std::vector<std::shared_ptr<Material>> RendererComponent::materials() {
    for (std::size_t i = 0; i < m_materials.size(); ++i) OwnMaterial(i);
    return m_materials;
}

Bounds RendererComponent::bounds() const { return Bounds(transform()->position(), Vector3::zero()); }

Bounds RendererComponent::WorldBounds(const Bounds& local, const Matrix4x4& world) {
    Vector3 lo = local.min(), hi = local.max();
    Bounds b(world.MultiplyPoint3x4(lo), Vector3::zero());
    // Bits 0, 1 and 2 of i pick hi or lo for x, y and z, so i = 5 gives (hi.x, lo.y, hi.z). Corner
    // 0 has already seeded the box.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(world.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return b;
}

DrawSettings RendererComponent::settings() const {
    DrawSettings s;
    s.layer = std::uint32_t(gameObject()->layer());
    s.sortingLayer = m_sortingLayer;
    s.sortingOrder = m_sortingOrder;
    s.material = m_materials.empty() ? nullptr : m_materials.front().get();
    return s;
}

void RendererComponent::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) e->Module<SceneRendering>().Register(this);
}

void RendererComponent::OnDisable() {
    // If the module was not made, there is no list to leave.
    if (Engine* e = Engine::TryCurrent())
        if (SceneRendering* r = e->FindModule<SceneRendering>()) r->Unregister(this);
}

} // namespace engine
