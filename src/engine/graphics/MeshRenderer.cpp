/*
 * Looks up the MeshFilter on each call and places its mesh with the object's current transform,
 * for bounds and drawing alike.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/MeshFilter.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    // With no mesh to measure, the base class answers instead.
    if (!filter || !filter->sharedMesh) return RendererComponent::bounds();
    const Bounds& local = filter->sharedMesh->bounds();
    return WorldBounds(local, transform()->localToWorldMatrix());
}

void MeshRenderer::AddToDrawList(DrawList& list) const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    // A mesh without triangles adds no item.
    if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles().empty()) return;
    list.AddMesh(*filter->sharedMesh, transform()->localToWorldMatrix(), settings());
}

} // namespace engine
