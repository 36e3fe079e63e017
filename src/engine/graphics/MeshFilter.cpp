/*
 * Lets a filter edit its mesh without touching others: mesh() swaps the shared one for a copy
 * unless the filter is already marked as owner.
 */
#include "engine/graphics/MeshFilter.h"

#include "engine/render/Mesh.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!m_ownsMesh || !sharedMesh) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        m_ownsMesh = true;
    }
    return sharedMesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = std::move(mesh);
    m_ownsMesh = true;
}

} // namespace engine
