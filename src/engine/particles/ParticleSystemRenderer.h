#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/RendererComponent.h"
#include "engine/json/FieldReflection.h"
#include "engine/render/Vertex.h"

namespace engine {

class Texture2D;

enum class ParticleBlend {
    AlphaBlended = 0,
    Additive = 1
};

// Draws the ParticleSystem on the same object: one camera-facing quad per particle, in one item
// with this renderer's sorting layer and order. With no material set it draws `texture` through
// "Particles/Alpha Blended" or "Particles/Additive" (by `blend`), a material it makes once and owns.
// Templates write "texture", "blend", "materials", "sortingLayer" and "sortingOrder" (applied at Awake).
// Main thread; safe inside updates and callbacks.
class ParticleSystemRenderer : public RendererComponent {
public:
    std::shared_ptr<Texture2D> texture;
    ParticleBlend blend = ParticleBlend::AlphaBlended;

    static const FieldTable& Fields();

    Bounds bounds() const override;
    void AddToDrawList(DrawList& list) const override;

protected:
    void Awake() override;

private:
    const Material* drawMaterial() const;

    std::string m_templateSortingLayer;
    int m_templateSortingOrder = 0;
    mutable std::shared_ptr<Material> m_defaultMaterial;
    mutable ParticleBlend m_defaultBlend = ParticleBlend::AlphaBlended;
    mutable std::vector<Vertex> m_vertices;
    mutable std::vector<std::uint32_t> m_indices;
};

} // namespace engine
