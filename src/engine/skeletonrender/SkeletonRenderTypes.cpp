/*
 * Connects two drawing components to the template system. Each Fields function answers a table of
 * the members a template may set, and the registration function gives both classes the names that
 * templates use. The tables are function-local statics, so each is built on the first call and the
 * same object is answered from then on.
 */
#include "engine/skeletonrender/SkeletonRenderTypes.h"

#include "engine/render/Texture.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"

namespace engine {

const FieldTable& SkeletonRenderer::Fields() {
    // Adds no entries of its own, so a template can set just what RendererComponent's table
    // offers.
    static const FieldTable t = FieldTable::Of<SkeletonRenderer>().Inherit<RendererComponent>();
    return t;
}

const FieldTable& SkeletonGraphic::Fields() {
    using G = SkeletonGraphic;
    // The strings are the keys templates use: a member can be renamed freely, but changing its
    // string breaks templates that name it.
    static const FieldTable t = FieldTable::Of<G>()
                                    .Inherit<Graphic>()
                                    .Add("skeletonDataAsset", &G::skeletonDataAsset)
                                    .Add("initialSkinName", &G::initialSkinName)
                                    .Add("startingAnimation", &G::startingAnimation)
                                    .Add("startingLoop", &G::startingLoop)
                                    .Add("timeScale", &G::timeScale)
                                    .Add("freeze", &G::freeze)
                                    .Add("unscaledTime", &G::unscaledTime)
                                    .Add("premultipliedAlpha", &G::premultipliedAlpha)
                                    .Add("meshScale", &G::meshScale)
                                    .Add("overrideTexture", &G::overrideTexture);
    return t;
}

void RegisterSkeletonRenderTypes() {
    ComponentTypes::Register<SkeletonRenderer>("SkeletonRenderer");
    ComponentTypes::Register<SkeletonGraphic>("SkeletonGraphic");
}

} // namespace engine
