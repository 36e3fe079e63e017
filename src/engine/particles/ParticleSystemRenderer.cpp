/*
 * Turns the live particles of the ParticleSystem on the same object into bounds and into one
 * triangle item per draw. Both paths refill the same mutable vertex and index buffers, so neither
 * may rely on what the other left there. Sorting values read from a template wait in their own
 * fields until Awake hands them to the base renderer.
 */
#include "engine/particles/ParticleSystemRenderer.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"

namespace engine {

const FieldTable& ParticleSystemRenderer::Fields() {
    using R = ParticleSystemRenderer;
    static const FieldTable t = FieldTable::Of<R>()
                                    .Add("texture", &R::texture)
                                    .AddProperty("materials", &R::sharedMaterials, &R::SetSharedMaterials)
                                    .Add("blend", &R::blend)
                                    .Add("sortingLayer", &R::m_templateSortingLayer)
                                    .Add("sortingOrder", &R::m_templateSortingOrder);
    return t;
}

void ParticleSystemRenderer::Awake() {
    // An empty name or an order of 0 leaves the renderer's current setting alone.
    if (!m_templateSortingLayer.empty()) SetSortingLayerName(m_templateSortingLayer);
    if (m_templateSortingOrder != 0) SetSortingOrder(m_templateSortingOrder);
}

const Material* ParticleSystemRenderer::drawMaterial() const {
    // A shared material is used as it stands, so texture and blend count only without one.
    if (const auto& shared = sharedMaterial()) return shared.get();
    if (!m_defaultMaterial || m_defaultBlend != blend) {
        m_defaultMaterial = Material::Create(blend == ParticleBlend::Additive ? "Particles/Additive" : "Particles/Alpha Blended");
        m_defaultBlend = blend;
    }
    // Checked on each call, so a texture swapped at run time shows on the next draw.
    if (m_defaultMaterial && m_defaultMaterial->GetTexture("_MainTex") != std::shared_ptr<Texture>(texture))
        m_defaultMaterial->SetMainTexture(texture);
    return m_defaultMaterial.get();
}

Bounds ParticleSystemRenderer::bounds() const {
    const auto* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->particleCount() == 0) return RendererComponent::bounds();
    m_vertices.clear();
    m_indices.clear();
    ps->BuildQuads({}, m_vertices, m_indices);
    // Starting from the first corner keeps the world origin out: particles around x = 100 must not
    // give a box reaching back to 0.
    Bounds b(m_vertices.front().position, Vector3::zero());
    for (const Vertex& v : m_vertices) b.Encapsulate(v.position);
    return b;
}

void ParticleSystemRenderer::AddToDrawList(DrawList& list) const {
    const auto* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->particleCount() == 0) return;
    // Quads are built around the object so the item sorts by the effect's own depth.
    const Vector3 origin = transform()->position();
    m_vertices.clear();
    m_indices.clear();
    ps->BuildQuads(origin, m_vertices, m_indices);
    DrawSettings draw = settings();
    draw.material = drawMaterial();
    list.AddTriangles(m_vertices.data(), m_vertices.size(), m_indices.data(), m_indices.size(),
                      Matrix4x4::Translate(origin), draw);
}

} // namespace engine
