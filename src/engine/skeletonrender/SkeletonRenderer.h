#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/RendererComponent.h"
#include "engine/render/Vertex.h"

namespace engine {

class FieldTable;

class Texture;

// The material a skeleton's atlas page draws with: "Rig/Skeleton" over the page texture, stencil
// "always" ("_StencilComp" 8), and for premultiplied pages blend One / OneMinusSrcAlpha with
// "_ALPHAPREMULTIPLY_ON" on and "_ALPHABLEND_ON" off (straight pages: SrcAlpha and the keywords the
// other way). Hang it on the page: `page->rendererObject = material`. Caller owns the answer;
// null (logged) when the shader is missing. Main thread.
std::shared_ptr<Material> MakeSkeletonPageMaterial(std::shared_ptr<Texture> texture, bool premultipliedAlpha = true);

// Draws the SkeletonAnimation on the same object: one draw item per submesh (a run of slots on one
// atlas page), in draw order, each with the material the animation names for that page
// (RendererObjectFor: its per-character override, else the page's `rendererObject`, which must be
// an engine Material), else this renderer's first material. Sorting layer and order are this
// renderer's; the animation's `meshVisible` switches drawing. Main thread; safe inside updates.
class SkeletonRenderer : public RendererComponent {
public:
    static const FieldTable& Fields(); // what templates name
    Bounds bounds() const override;
    void AddToDrawList(DrawList& list) const override;
};

} // namespace engine
