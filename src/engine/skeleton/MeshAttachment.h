#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"

namespace engine {

// The shape of a mesh: vertices with their weights, triangles over them, the texture coordinates of
// each vertex within the untrimmed picture (u right, v up, 0..1), the hull length (in floats: the
// first hullLength / 2 vertices run round the outline) and the authoring edges (pairs of vertex
// numbers times two). Linked meshes share one geometry.
struct MeshGeometry {
    VertexWeights weights;
    std::vector<std::uint16_t> triangles;
    std::vector<float> regionUVs;
    int hullLength = 0;
    std::vector<int> edges;
    float width = 0, height = 0;
};

// A textured mesh deformed by bones.
class MeshAttachment final : public Attachment {
public:
    explicit MeshAttachment(std::string name);

    std::string path;
    Color color = Color::white();

    const MeshGeometry& geometry() const { return *m_geometry; }
    // Replaces the geometry (a linked mesh gets its own and stops following its parent's).
    void SetGeometry(MeshGeometry geometry);
    const std::vector<int>& bones() const { return m_geometry->weights.bones; }
    const std::vector<float>& vertices() const { return m_geometry->weights.vertices; }
    const std::vector<std::uint16_t>& triangles() const { return m_geometry->triangles; }
    const std::vector<float>& regionUVs() const { return m_geometry->regionUVs; }
    const std::vector<int>& edges() const { return m_geometry->edges; }
    int hullLength() const { return m_geometry->hullLength; }
    int worldVerticesLength() const { return m_geometry->weights.worldVerticesLength; }

    const std::shared_ptr<const AtlasRegion>& region() const { return m_region; }
    const AtlasPage* page() const { return m_region ? m_region->page.get() : nullptr; }
    // Draws from `region`; texture coordinates follow at the next UpdateUVs.
    void SetRegion(std::shared_ptr<const AtlasRegion> region);
    // Maps the region UVs into the region's place in its page (trim and turn included).
    void UpdateUVs();
    const std::vector<float>& uvs() const { return m_uvs; }

    // The mesh this one was linked from (it shares that mesh's geometry), or none.
    std::shared_ptr<const MeshAttachment> parentMesh() const { return m_parent.lock(); }
    // A new mesh (of this one's name unless given) that shares this one's geometry and draws the
    // same region until given another. The caller owns it.
    std::shared_ptr<MeshAttachment> NewLinkedMesh(std::string name = {}) const;

    void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const {
        m_geometry->weights.ComputeWorldVertices(skeleton, slot, out);
    }

    std::shared_ptr<Attachment> Copy() const override;

private:
    std::shared_ptr<const MeshGeometry> m_geometry;
    std::shared_ptr<const AtlasRegion> m_region;
    std::vector<float> m_uvs;
    std::weak_ptr<const MeshAttachment> m_parent;
};

} // namespace engine
