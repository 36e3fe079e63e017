/*
 * Turns the mesh of the SkeletonAnimation on the same object into world bounds and draw items. The
 * renderer keeps no copy of the mesh: both methods look up the animation and read its mesh anew on
 * each call. A page material made here takes part in drawing only once the animation answers it
 * for that page.
 */
#include "engine/skeletonrender/SkeletonRenderer.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

std::shared_ptr<Material> MakeSkeletonPageMaterial(std::shared_ptr<Texture> texture, bool premultipliedAlpha) {
    auto material = Material::Create("Rig/Skeleton");
    if (!material) return nullptr;
    material->SetMainTexture(std::move(texture));
    material->SetFloat("_StencilComp", 8);
    // Premultiplied colours already contain their alpha, so a second multiplication would darken
    // them: white at alpha 0.5 is stored as 0.5 and would add only 0.25.
    material->SetFloat("_SrcBlend", float(premultipliedAlpha ? BlendFactor::One : BlendFactor::SrcAlpha));
    material->SetFloat("_DstBlend", float(BlendFactor::OneMinusSrcAlpha));
    if (premultipliedAlpha) {
        material->EnableKeyword("_ALPHAPREMULTIPLY_ON");
        material->DisableKeyword("_ALPHABLEND_ON");
    } else {
        material->DisableKeyword("_ALPHAPREMULTIPLY_ON");
        material->EnableKeyword("_ALPHABLEND_ON");
    }
    return material;
}

Bounds SkeletonRenderer::bounds() const {
    const auto* sa = GetComponent<SkeletonAnimation>();
    if (!sa || sa->mesh().positions.empty()) return RendererComponent::bounds();
    const Rect r = sa->mesh().bounds();
    // Bounds takes a centre where the rectangle has a corner: x = -1 with width 4 gives centre x =
    // 1. The mesh is flat, hence depth 0.
    return WorldBounds(Bounds({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0}, {r.width, r.height, 0}),
                       transform()->localToWorldMatrix());
}

void SkeletonRenderer::AddToDrawList(DrawList& list) const {
    const auto* sa = GetComponent<SkeletonAnimation>();
    if (!sa || !sa->meshVisible) return;
    const SkeletonMesh& mesh = sa->mesh();
    // The shortest of the three arrays sets the limit, so an index below it is valid in each of
    // them.
    const std::size_t vertexCount = std::min({mesh.positions.size(), mesh.uvs.size(), mesh.colors.size()});
    if (vertexCount == 0) return;
    const Matrix4x4 world = transform()->localToWorldMatrix();
    const DrawSettings base = settings();

    for (const SkeletonSubmesh& sub : mesh.submeshes) {
        // Dropping empty runs here also matters for min_element and max_element below, whose
        // results are dereferenced.
        if (sub.indexCount == 0 || std::size_t(sub.firstIndex) + sub.indexCount > mesh.indices.size()) continue;
        // A submesh uses a contiguous run of vertices; only that run goes into the list.
        const auto first = mesh.indices.begin() + sub.firstIndex, last = first + sub.indexCount;
        const std::uint32_t lo = *std::min_element(first, last), hi = *std::max_element(first, last);
        // One index past the limit drops the whole submesh; the others are still drawn.
        if (hi >= vertexCount) continue;
        DrawSettings settings = base;
        if (sub.page) {
            // Pages carry engine materials; the runtime keeps them as untyped renderer objects.
            if (const auto& object = sa->RendererObjectFor(*sub.page)) settings.material = static_cast<const Material*>(object.get());
        }
        // With indices from 40 to 47, the pointers move on by 40 and 8 vertices are passed. The
        // indices are still counted from the start of the mesh, which is why lo goes along.
        list.AddTriangles(mesh.positions.data() + lo, mesh.uvs.data() + lo, mesh.colors.data() + lo, hi - lo + 1,
                          mesh.indices.data() + sub.firstIndex, sub.indexCount, lo, world, settings);
    }
}

} // namespace engine
