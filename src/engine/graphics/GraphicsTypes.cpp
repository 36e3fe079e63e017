/*
 * Describes the graphics components to the template system. Each Fields function builds a static
 * table on its first call that maps template names to members or to getter and setter pairs, and
 * RegisterGraphicsTypes makes the component types known by name. Meshes take a detour: MeshData
 * holds their arrays as plain fields, and MeshOf and SetMeshOf convert between it and a filter's
 * mesh. The quoted names are what templates refer to, so changing one breaks templates that use
 * it.
 */
#include "engine/graphics/GraphicsTypes.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/WorldText.h"
#include "engine/render/Mesh.h"
#include "engine/templates/LayerFields.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"

namespace engine {

namespace {

// A mesh written out in full: world quads and simple shapes are small enough to live in a template.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color32> colors;
    std::vector<int> triangles;
    static const FieldTable& Fields() {
        static const FieldTable t = FieldTable::Of<MeshData>()
                                        .Add("vertices", &MeshData::vertices)
                                        .Add("uv", &MeshData::uv)
                                        .Add("colors", &MeshData::colors)
                                        .Add("triangles", &MeshData::triangles);
        return t;
    }
};

// Copies the arrays out of the mesh, so changing the result leaves the mesh alone. A filter
// without a mesh gives empty arrays, which SetMeshOf turns back into no mesh.
MeshData MeshOf(const MeshFilter& filter) {
    MeshData d;
    if (const Mesh* m = filter.sharedMesh.get()) d = {m->vertices(), m->uvs(), m->colors(), m->triangles()};
    return d;
}

void SetMeshOf(MeshFilter& filter, MeshData d) {
    // No vertices means no mesh, whatever the other arrays hold.
    if (d.vertices.empty()) {
        filter.sharedMesh.reset();
        return;
    }
    // Fills a new mesh instead of editing the current one, which other filters may share.
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(d.vertices));
    mesh->SetUVs(std::move(d.uv));
    mesh->SetColors(std::move(d.colors));
    // Bad triangles are only logged: the mesh is still assigned, with its vertices, so loading
    // goes on.
    if (!mesh->SetTriangles(std::move(d.triangles))) LogWarning("MeshFilter: a template mesh has bad triangles");
    // Must follow SetVertices, since the bounds are derived from the positions; MeshRenderer reads
    // them for its world bounds.
    mesh->RecalculateBounds();
    filter.sharedMesh = std::move(mesh);
}

} // namespace

const FieldTable& RendererComponent::Fields() {
    using R = RendererComponent;
    // These go through the setters, so a value from a template takes the same path as one set from
    // code.
    static const FieldTable t = FieldTable::Of<R>()
                                    .AddProperty("sortingLayer", &R::sortingLayerName, &R::SetSortingLayerName)
                                    .AddProperty("sortingOrder", &R::sortingOrder, &R::SetSortingOrder)
                                    .AddProperty("materials", &R::sharedMaterials, &R::SetSharedMaterials);
    return t;
}

const FieldTable& Camera::Fields() {
    using C = Camera;
    // The culling mask is wrapped in LayerBits, which gives the field table a distinct type for
    // layers instead of a bare integer; the bits themselves pass through unchanged. The target
    // texture has no entry, so templates cannot name it.
    static const FieldTable t = FieldTable::Of<C>()
                                    .Add("orthographic", &C::orthographic)
                                    .Add("orthographicSize", &C::orthographicSize)
                                    .Add("fieldOfView", &C::fieldOfView)
                                    .Add("nearClipPlane", &C::nearClipPlane)
                                    .Add("farClipPlane", &C::farClipPlane)
                                    .Add("depth", &C::depth)
                                    .AddProperty(
                                        "cullingMask", [](const C& c) { return LayerBits{c.cullingMask}; },
                                        [](C& c, LayerBits mask) { c.cullingMask = mask.bits; })
                                    .Add("clearFlags", &C::clearFlags)
                                    .Add("backgroundColor", &C::backgroundColor)
                                    .Add("rect", &C::rect);
    return t;
}

const FieldTable& SpriteRenderer::Fields() {
    using S = SpriteRenderer;
    // Inherit brings in the sorting and material fields of RendererComponent, so they are declared
    // once.
    static const FieldTable t = FieldTable::Of<S>()
                                    .Inherit<RendererComponent>()
                                    .Add("sprite", &S::sprite)
                                    .Add("color", &S::color)
                                    .Add("flipX", &S::flipX)
                                    .Add("flipY", &S::flipY);
    return t;
}

const FieldTable& MeshFilter::Fields() {
    static const FieldTable t = FieldTable::Of<MeshFilter>().AddProperty("mesh", &MeshOf, &SetMeshOf);
    return t;
}

const FieldTable& MeshRenderer::Fields() {
    // Has no fields of its own: the geometry is named on the MeshFilter.
    static const FieldTable t = FieldTable::Of<MeshRenderer>().Inherit<RendererComponent>();
    return t;
}

void RegisterGraphicsTypes() {
    ComponentTypes::Register<Camera>("Camera");
    ComponentTypes::Register<SpriteRenderer>("SpriteRenderer");
    ComponentTypes::Register<MeshFilter>("MeshFilter");
    ComponentTypes::Register<MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<WorldText>("WorldText");
}

} // namespace engine
