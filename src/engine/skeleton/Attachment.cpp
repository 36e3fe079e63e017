/*
 * Gives attachments their unique stamps, turns vertices into world positions using the skeleton's
 * bones, and copies attachments. The bones' world transforms must be up to date before vertices
 * are computed.
 */
#include "engine/skeleton/Attachment.h"

#include <atomic>

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

void Attachment::Restamp() {
    // Skins may be read off the main thread; the stamps stay unique all the same.
    static std::atomic<std::uint64_t> next{0};
    // Uniqueness needs only the atomic add, so relaxed order is enough. Stamps start at 1.
    m_stamp = next.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Writes x, y pairs, so out needs room for 2 * vertexCount() floats.
void VertexWeights::ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const {
    const auto& skeletonBones = skeleton.bones();
    const int count = vertexCount();
    if (!isWeighted()) {
        const Bone& bone = skeletonBones[std::size_t(slot.boneIndex())];
        for (int i = 0; i < count && std::size_t(i) * 2 + 1 < vertices.size(); ++i) {
            const float vx = vertices[std::size_t(i) * 2], vy = vertices[std::size_t(i) * 2 + 1];
            out[i * 2] = bone.a * vx + bone.b * vy + bone.worldX;
            out[i * 2 + 1] = bone.c * vx + bone.d * vy + bone.worldY;
        }
        return;
    }
    std::size_t b = 0, v = 0;
    for (int i = 0; i < count; ++i) {
        float wx = 0, wy = 0;
        // Each vertex has a bone count in bones, then that many indices; each index pairs with x,
        // y, weight in vertices. World x of 10 and 20 weighted 0.25 and 0.75 give 17.5.
        const int n = b < bones.size() ? bones[b++] : 0;
        for (int k = 0; k < n && b < bones.size() && v + 2 < vertices.size(); ++k, ++b, v += 3) {
            const int boneIndex = bones[b];
            // The loop header still advances b and v, keeping later influences aligned.
            if (boneIndex < 0 || std::size_t(boneIndex) >= skeletonBones.size()) continue;
            const Bone& bone = skeletonBones[std::size_t(boneIndex)];
            const float vx = vertices[v], vy = vertices[v + 1], w = vertices[v + 2];
            wx += (bone.a * vx + bone.b * vy + bone.worldX) * w;
            wy += (bone.c * vx + bone.d * vy + bone.worldY) * w;
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
}

std::shared_ptr<Attachment> CopyAttachment(const Attachment& attachment, bool meshesAsLinked) {
    if (meshesAsLinked && attachment.type() == AttachmentType::Mesh)
        return static_cast<const MeshAttachment&>(attachment).NewLinkedMesh();
    return attachment.Copy();
}

} // namespace engine
