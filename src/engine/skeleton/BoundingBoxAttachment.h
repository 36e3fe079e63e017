#pragma once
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
    std::shared_ptr<Attachment> Copy() const override;
};

} // namespace engine
