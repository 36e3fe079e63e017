/*
 * Keeps a mesh's shape in constant shared geometry, so linked meshes can use one copy and a change
 * swaps the pointer, not the data. After SetRegion or SetGeometry, UpdateUVs must run before uvs()
 * matches.
 */
#include "engine/skeleton/MeshAttachment.h"

namespace engine {

MeshAttachment::MeshAttachment(std::string name)
    : Attachment(std::move(name), AttachmentType::Mesh), m_geometry(std::make_shared<const MeshGeometry>()) {}

void MeshAttachment::SetGeometry(MeshGeometry geometry) {
    // Meshes linked to the old geometry keep it, since only this mesh's pointer moves.
    m_geometry = std::make_shared<const MeshGeometry>(std::move(geometry));
    m_parent.reset();
    Restamp();
}

void MeshAttachment::SetRegion(std::shared_ptr<const AtlasRegion> region) {
    m_region = std::move(region);
    Restamp();
}

void MeshAttachment::UpdateUVs() {
    const auto& regionUVs = m_geometry->regionUVs;
    m_uvs.resize(regionUVs.size());
    // With no region, these defaults make the mapping below an identity.
    float u = 0, v = 1, u2 = 1, v2 = 0, w = 1, h = 1, ow = 1, oh = 1, offX = 0, offY = 0;
    bool rotate = false;
    if (m_region) {
        u = m_region->u;
        v = m_region->v;
        u2 = m_region->u2;
        v2 = m_region->v2;
        rotate = m_region->rotate;
        if (m_region->width > 0 && m_region->height > 0) {
            w = float(m_region->width);
            h = float(m_region->height);
            ow = float(m_region->fullWidth());
            oh = float(m_region->fullHeight());
            offX = m_region->offsetX;
            offY = m_region->offsetY;
        }
    }
    // For example, with full width 100, trimmed width 80 and offset 10, a u of 0.5 gives px 40,
    // halfway across the block.
    for (std::size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        // Pixel position in the trimmed picture, from its bottom-left corner.
        const float px = regionUVs[i] * ow - offX;
        const float py = regionUVs[i + 1] * oh - offY;
        // When turned, px 0 and py 0 land on (u2, v2), the same corner RegionAttachment::SetUVs
        // gives bottom-left.
        if (rotate) {
            // Turned a quarter anticlockwise: the picture's left edge lies along the block's bottom.
            m_uvs[i] = u + (h - py) / h * (u2 - u);
            m_uvs[i + 1] = v2 + px / w * (v - v2);
        } else {
            m_uvs[i] = u + px / w * (u2 - u);
            m_uvs[i + 1] = v2 + py / h * (v - v2);
        }
    }
    Restamp();
}

std::shared_ptr<MeshAttachment> MeshAttachment::NewLinkedMesh(std::string name) const {
    auto linked = std::make_shared<MeshAttachment>(name.empty() ? this->name() : std::move(name));
    linked->path = path;
    linked->color = color;
    linked->m_geometry = m_geometry;
    linked->m_region = m_region;
    linked->m_uvs = m_uvs;
    // The link is weak: it is empty if no shared_ptr owns this mesh, and the shared geometry
    // outlives the parent.
    linked->m_parent = std::static_pointer_cast<const MeshAttachment>(weak_from_this().lock());
    return linked;
}

std::shared_ptr<Attachment> MeshAttachment::Copy() const {
    auto copy = std::make_shared<MeshAttachment>(name());
    copy->path = path;
    copy->color = color;
    // The geometry is duplicated and no parent is set, so the copy is not a linked mesh.
    copy->m_geometry = std::make_shared<const MeshGeometry>(*m_geometry);
    copy->m_region = m_region;
    copy->m_uvs = m_uvs;
    return copy;
}

} // namespace engine
