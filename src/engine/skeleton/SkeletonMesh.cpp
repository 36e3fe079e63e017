#include "engine/skeleton/SkeletonMesh.h"

#include <algorithm>
#include <limits>

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

void SkeletonMesh::Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    submeshes.clear();
}

Rect SkeletonMesh::bounds() const {
    if (positions.empty()) return {};
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const auto& p : positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void BuildSkeletonMesh(const Skeleton& skeleton, const SkeletonMeshOptions& options, SkeletonMesh& out) {
    out.Clear();
    // Scratch for one attachment's world corners, kept between calls: meshes are rebuilt every frame.
    thread_local std::vector<float> world;
    const auto& slots = skeleton.slots();
    const auto& order = skeleton.drawOrder();
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int slotIndex = order[n];
        if (slotIndex < 0 || std::size_t(slotIndex) >= slots.size()) continue;
        const Slot& slot = slots[std::size_t(slotIndex)];
        const Attachment* a = slot.attachment().get();
        if (!a) continue;

        const AtlasPage* page = nullptr;
        Color tint;
        const float* uv = nullptr;
        const std::uint16_t* tris = nullptr;
        std::size_t triCount = 0, vertexCount = 0;
        // Corners bottom-left, top-left, top-right, bottom-right, wound anticlockwise on screen like
        // every other front face, so a material that culls back faces still shows the picture.
        static constexpr std::uint16_t kQuad[6] = {0, 2, 1, 0, 3, 2};
        if (a->type() == AttachmentType::Region) {
            const auto* region = static_cast<const RegionAttachment*>(a);
            page = region->page();
            if (!page) continue;
            world.resize(8);
            region->ComputeWorldVertices(skeleton.bones()[std::size_t(slot.boneIndex())], world.data());
            tint = region->color;
            uv = region->uvs().data();
            tris = kQuad;
            triCount = 6;
            vertexCount = 4;
        } else if (a->type() == AttachmentType::Mesh) {
            const auto* mesh = static_cast<const MeshAttachment*>(a);
            page = mesh->page();
            vertexCount = std::size_t(mesh->worldVerticesLength() / 2);
            if (!page || vertexCount == 0 || mesh->uvs().size() < vertexCount * 2) continue;
            world.resize(vertexCount * 2);
            mesh->ComputeWorldVertices(skeleton, slot, world.data());
            tint = mesh->color;
            uv = mesh->uvs().data();
            tris = mesh->triangles().data();
            triCount = mesh->triangles().size();
        } else {
            continue;
        }

        Color c = skeleton.color * slot.color * tint;
        if (options.premultipliedAlpha) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        const Color32 c32 = Color32::From(c);
        const std::uint32_t base = std::uint32_t(out.positions.size());
        const float z = float(n) * options.zSpacing;
        for (std::size_t v = 0; v < vertexCount; ++v) {
            out.positions.emplace_back(world[v * 2], world[v * 2 + 1], z);
            out.uvs.emplace_back(uv[v * 2], uv[v * 2 + 1]);
            out.colors.push_back(c32);
        }
        if (out.submeshes.empty() || out.submeshes.back().page != page)
            out.submeshes.push_back(SkeletonSubmesh{page, std::uint32_t(out.indices.size()), 0});
        for (std::size_t i = 0; i + 2 < triCount; i += 3) {
            // A corrupt mesh must not reach outside its own vertices.
            if (tris[i] >= vertexCount || tris[i + 1] >= vertexCount || tris[i + 2] >= vertexCount) continue;
            out.indices.push_back(base + tris[i]);
            out.indices.push_back(base + tris[i + 1]);
            out.indices.push_back(base + tris[i + 2]);
        }
        out.submeshes.back().indexCount = std::uint32_t(out.indices.size()) - out.submeshes.back().firstIndex;
    }
}

} // namespace engine
