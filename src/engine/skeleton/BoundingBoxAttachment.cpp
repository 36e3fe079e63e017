/*
 * Copies a bounding polygon and gives its corners in the slot's bone space.
 */
#include "engine/skeleton/BoundingBoxAttachment.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {

std::shared_ptr<Attachment> BoundingBoxAttachment::Copy() const {
    auto copy = std::make_shared<BoundingBoxAttachment>(name());
    copy->weights = weights;
    copy->color = color;
    return copy;
}

std::vector<Vector2> BoundingBoxAttachment::PolygonInBoneSpace(const Skeleton& skeleton, const Slot& slot) const {
    std::vector<Vector2> out;
    const int n = weights.vertexCount();
    if (!weights.isWeighted()) {
        // The second test stops at the end of a vertices array shorter than the vertex count
        // promises.
        for (int i = 0; i < n && std::size_t(i) * 2 + 1 < weights.vertices.size(); ++i)
            out.emplace_back(weights.vertices[std::size_t(i) * 2], weights.vertices[std::size_t(i) * 2 + 1]);
        return out;
    }
    // Weighted positions belong to several bones, so they are posed into the skeleton's space and
    // then taken back through the inverse of the slot's bone.
    std::vector<float> world(std::size_t(n) * 2);
    weights.ComputeWorldVertices(skeleton, slot, world.data());
    const Bone& bone = skeleton.bones()[std::size_t(slot.boneIndex())];
    for (int i = 0; i < n; ++i) out.push_back(bone.WorldToLocal({world[std::size_t(i) * 2], world[std::size_t(i) * 2 + 1]}));
    return out;
}

} // namespace engine
