#include "engine/skeletonrender/SkeletonRenderTypes.h"

#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"

namespace engine {

const FieldTable& SkeletonRenderer::Fields() {
    static const FieldTable t = FieldTable::Of<SkeletonRenderer>().Inherit<RendererComponent>();
    return t;
}

void RegisterSkeletonRenderTypes() { ComponentTypes::Register<SkeletonRenderer>("SkeletonRenderer"); }

} // namespace engine
