#include "engine/skeleton/BoundingBoxAttachment.h"

namespace engine {

std::shared_ptr<Attachment> BoundingBoxAttachment::Copy() const {
    auto copy = std::make_shared<BoundingBoxAttachment>(Name());
    copy->weights = weights;
    copy->color = color;
    return copy;
}

} // namespace engine
