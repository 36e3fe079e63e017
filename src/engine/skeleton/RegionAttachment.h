#pragma once
#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"

namespace engine {

class Bone;

// A textured rectangle placed in its bone's space. Sizes are world units (pixels x skeleton scale).
// Corners are kept in the order bottom-left, top-left, top-right, bottom-right, for both the offsets
// and the texture coordinates.
class RegionAttachment final : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    std::string path; // atlas region name it was made from
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color = Color::white();

    const std::shared_ptr<const AtlasRegion>& region() const { return m_region; }
    const AtlasPage* page() const { return m_region ? m_region->page.get() : nullptr; }

    // Draws from `region`: takes its texture coordinates; the offsets stay until UpdateOffset.
    void SetRegion(std::shared_ptr<const AtlasRegion> region);
    // Texture coordinates of the picture's top-left (u, v) and bottom-right (u2, v2) corners in the
    // page; `rotate` says the picture is stored turned (see Atlas.h).
    void SetUVs(float u, float v, float u2, float v2, bool rotate);
    // Recomputes the corner offsets from size, position, rotation, scale and the region's trim.
    void UpdateOffset();

    const std::array<float, 8>& offsets() const { return m_offsets; }
    const std::array<float, 8>& uvs() const { return m_uvs; }

    // The four corners in world space (8 floats). The bone must be updated.
    void ComputeWorldVertices(const Bone& bone, float* out) const;

    std::shared_ptr<Attachment> Copy() const override;

private:
    std::shared_ptr<const AtlasRegion> m_region;
    std::array<float, 8> m_offsets{};
    std::array<float, 8> m_uvs{};
};

} // namespace engine
