#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Attachment.h"

namespace engine {

// A polygon in its slot's bone space, for hit areas (trigger colliders named after the attachment).
class BoundingBoxAttachment final : public Attachment {
public:
    explicit BoundingBoxAttachment(std::string name) : Attachment(std::move(name), AttachmentType::BoundingBox) {}

    VertexWeights weights;
    Color color = Color::white();

    void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const {
        weights.ComputeWorldVertices(skeleton, slot, out);
    }
    // The polygon in the slot's bone space (a collider under the bone's object takes it as is).
    // Weighted boxes are posed first, so bones must be updated.
    std::vector<Vector2> PolygonInBoneSpace(const Skeleton& skeleton, const Slot& slot) const;

    std::shared_ptr<Attachment> Copy() const override;
};

} // namespace engine
