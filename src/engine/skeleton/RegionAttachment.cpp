#include "engine/skeleton/RegionAttachment.h"

#include <cmath>

#include "engine/skeleton/Bone.h"

namespace engine {

void RegionAttachment::SetRegion(std::shared_ptr<const AtlasRegion> region) {
    m_region = std::move(region);
    Restamp();
    if (m_region) SetUVs(m_region->u, m_region->v, m_region->u2, m_region->v2, m_region->rotate);
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool rotate) {
    // Corners bottom-left, top-left, top-right, bottom-right of the upright picture. A turned picture
    // lies a quarter turn anticlockwise in the page, so its top-left corner sits at the block's
    // bottom-left, and so on round.
    if (rotate) {
        m_uvs = {u2, v2, u, v2, u, v, u2, v};
    } else {
        m_uvs = {u, v2, u, v, u2, v, u2, v2};
    }
    Restamp();
}

void RegionAttachment::UpdateOffset() {
    // Pixels of the untrimmed picture map onto width x height; the trimmed block sits at its offset.
    float regionW = width, regionH = height, originalW = width, originalH = height, offX = 0, offY = 0;
    if (m_region && m_region->width > 0 && m_region->height > 0) {
        regionW = float(m_region->width);
        regionH = float(m_region->height);
        originalW = float(m_region->fullWidth());
        originalH = float(m_region->fullHeight());
        offX = m_region->offsetX;
        offY = m_region->offsetY;
    }
    const float sx = originalW > 0 ? width / originalW * scaleX : 0.0f;
    const float sy = originalH > 0 ? height / originalH * scaleY : 0.0f;
    const float left = -width * 0.5f * scaleX + offX * sx;
    const float bottom = -height * 0.5f * scaleY + offY * sy;
    const float right = left + regionW * sx;
    const float top = bottom + regionH * sy;
    const float r = rotation * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    auto put = [&](int i, float px, float py) {
        m_offsets[std::size_t(i) * 2] = px * cs - py * sn + x;
        m_offsets[std::size_t(i) * 2 + 1] = px * sn + py * cs + y;
    };
    put(0, left, bottom);
    put(1, left, top);
    put(2, right, top);
    put(3, right, bottom);
    Restamp();
}

void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 4; ++i) {
        const float ox = m_offsets[std::size_t(i) * 2], oy = m_offsets[std::size_t(i) * 2 + 1];
        out[i * 2] = bone.a * ox + bone.b * oy + bone.worldX;
        out[i * 2 + 1] = bone.c * ox + bone.d * oy + bone.worldY;
    }
}

std::shared_ptr<Attachment> RegionAttachment::Copy() const {
    auto copy = std::make_shared<RegionAttachment>(name());
    copy->path = path;
    copy->x = x;
    copy->y = y;
    copy->rotation = rotation;
    copy->scaleX = scaleX;
    copy->scaleY = scaleY;
    copy->width = width;
    copy->height = height;
    copy->color = color;
    copy->m_region = m_region;
    copy->m_offsets = m_offsets;
    copy->m_uvs = m_uvs;
    return copy;
}

} // namespace engine
