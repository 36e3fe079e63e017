// The scene parts of RunaHelper: template copies, renderer layers and shaders, world boxes and merged
// mesh colliders.
#include <memory>

#include "engine/graphics/DebugLines.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "foundation/RunaHelper.h"

namespace {

// The type argument makes the load yield null for anything that is not an object template, so both
// callers test the result before using it. They hold the shared pointer in a local while they
// copy, which keeps the template alive for that long.
std::shared_ptr<engine::ObjectTemplate> Template(std::string_view path) {
    return engine::Resources::Load<engine::ObjectTemplate>(path);
}

// Walks the tree depth first. An inactive object ends its branch at once, since nothing below it
// can be active in the hierarchy either. An object without a renderer keeps its layer, but its
// children are still visited.
void SetLayerWhereRendered(engine::GameObject* go, int layer) {
    if (!go->activeInHierarchy()) return;
    if (go->GetComponent<engine::RendererComponent>() != nullptr) go->SetLayer(layer);
    for (std::size_t i = 0; i < go->childCount(); ++i) SetLayerWhereRendered(go->GetChild(i), layer);
}

} // namespace

engine::GameObject* RunaHelper::InstantiatePrefab(std::string_view path) { return InstantiatePrefab(path, nullptr); }

engine::GameObject* RunaHelper::InstantiatePrefab(std::string_view path, engine::GameObject* parent) {
    const auto prefab = Template(path);
    return prefab ? prefab->Instantiate(parent ? parent->transform() : nullptr) : nullptr;
}

engine::GameObject* RunaHelper::InstantiatePrefab(std::string_view path, engine::Vector3 pos, engine::Quaternion rotation,
                                                  engine::GameObject* parent) {
    const auto prefab = Template(path);
    return prefab ? prefab->Instantiate(pos, rotation, parent ? parent->transform() : nullptr) : nullptr;
}

void RunaHelper::SetAllRenderersLayer(engine::GameObject* go, std::string_view layerName) {
    if (go == nullptr) return;
    const int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) return; // an unknown layer would put the renderers nowhere
    SetLayerWhereRendered(go, layer);
}

void RunaHelper::SetShader(engine::GameObject* go, const std::shared_ptr<engine::Shader>& shader) {
    if (go == nullptr || shader == nullptr) return;
    for (engine::RendererComponent* renderer : go->GetComponentsInChildren<engine::RendererComponent>(true)) {
        // The renderer's own material, so other users of a shared material keep their shader.
        if (renderer->sharedMaterial() == nullptr) continue;
        if (const auto material = renderer->material()) material->SetShader(shader);
    }
}

void RunaHelper::DebugDrawBounds(const engine::Bounds& bounds, engine::Color color) {
    const engine::Vector3 lo = bounds.min(), hi = bounds.max();
    // Corner k has bit 0 for x, bit 1 for y, bit 2 for z at the high side; an edge joins two corners
    // that differ in one bit.
    auto corner = [&](int k) {
        return engine::Vector3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    };
    // Drawing only from the corner where the bit is clear gives each edge once: 8 corners times 3
    // bits is 24 pairs, and half of them pass. Corner 5 (x and z high) lacks only bit 2, so it
    // starts a single edge, to corner 7.
    for (int k = 0; k < 8; ++k)
        for (int bit : {1, 2, 4})
            if ((k & bit) == 0) engine::DebugLines::DrawLine(corner(k), corner(k | bit), color);
}

engine::Bounds RunaHelper::CalcGamaObjectBoundsInWorld(const engine::GameObject* go) {
    if (go == nullptr || !go->activeInHierarchy()) return {};
    engine::Bounds local; // an object without a mesh contributes its own position
    if (const auto* filter = go->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh) {
        // The box is refreshed before it is read. This writes to the shared mesh, even though `go`
        // itself is const.
        filter->sharedMesh->RecalculateBounds();
        local = filter->sharedMesh->bounds();
    }
    const engine::Matrix4x4 world = go->transform()->localToWorldMatrix();
    const engine::Vector3 lo = local.min(), hi = local.max();
    engine::Bounds result;
    bool first = true;
    // All eight corners have to be transformed, because a rotation can make any of them the
    // outermost. A flat square from (-1, -1) to (1, 1) turned by 45 degrees sends its low and high
    // corners to x = 0, and those two alone would give a box without width instead of one about
    // 2.83 wide.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const engine::Vector3 p = world.MultiplyPoint3x4(corner);
        // The first corner starts the box. Growing the default box instead would pull in the world
        // origin: a mesh between x = 10 and 11 would come out as 0 to 11.
        if (first) result = engine::Bounds(p, {});
        else result.Encapsulate(p);
        first = false;
    }
    for (std::size_t i = 0; i < go->childCount(); ++i) {
        const engine::GameObject* child = go->GetChild(i);
        // The recursive call answers a zero box at the origin for an inactive child, and merging
        // that would stretch the result to the world origin.
        if (!child->activeInHierarchy()) continue;
        const engine::Bounds inner = CalcGamaObjectBoundsInWorld(child);
        result.Encapsulate(inner.min());
        result.Encapsulate(inner.max());
    }
    return result;
}

// Works in three steps whose order matters: copy all geometry out, destroy the old colliders, then
// add the new one. The list is taken before the new collider exists, so the destroy loop cannot
// reach it.
engine::MeshCollider* RunaHelper::CombineMeshCollidersToTarget(engine::GameObject* target, bool destroyRigidbody) {
    if (target == nullptr) return nullptr;
    const engine::Matrix4x4 toTarget = target->transform()->worldToLocalMatrix();
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    std::vector<engine::Vector2> uvs;
    bool everyPartHasUvs = true;
    const auto colliders = target->GetComponentsInChildren<engine::MeshCollider>(true);
    for (engine::MeshCollider* collider : colliders) {
        // Read right to left: from the collider's local space to the world, then into the target's
        // local space. The merged mesh therefore follows the target when it moves.
        const engine::Matrix4x4 place = toTarget * collider->transform()->localToWorldMatrix();
        // Each part's indices count from its own first vertex, so they are shifted by the vertices
        // already gathered. After a first part of 4 vertices, index 2 of the second part becomes
        // 6.
        const int base = static_cast<int>(vertices.size());
        for (const engine::Vector3& v : collider->vertices()) vertices.push_back(place.MultiplyPoint3x4(v));
        for (int index : collider->triangles()) triangles.push_back(base + index);
        everyPartHasUvs = everyPartHasUvs && collider->uvs().size() == collider->vertices().size();
        uvs.insert(uvs.end(), collider->uvs().begin(), collider->uvs().end());
    }
    for (engine::MeshCollider* collider : colliders) {
        // Only a body on the same object as a mesh collider is removed; one on an object without
        // such a collider stays.
        if (destroyRigidbody) {
            if (auto* body = collider->gameObject()->GetComponent<engine::Rigidbody>()) engine::GameObject::Destroy(body);
        }
        engine::GameObject::Destroy(collider);
    }
    // A single part with missing coordinates would shift those of every later part onto the wrong
    // vertices, so the merged mesh then goes without any.
    if (!everyPartHasUvs) uvs.clear();
    auto* combined = target->AddComponent<engine::MeshCollider>();
    combined->SetMesh(std::move(vertices), std::move(triangles), std::move(uvs));
    return combined;
}
