/*
 * Holds the geometry arrays of a mesh and derives bounds and normals from them. Vertices have to
 * be set before triangles, since SetTriangles checks indices against the current vertices and then
 * refreshes the bounds. Replacing the vertices later updates neither bounds nor normals until the
 * Recalculate methods are called.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

void Mesh::Clear() {
    m_vertices.clear();
    m_uv.clear();
    m_colors.clear();
    m_triangles.clear();
    m_normals.clear();
    m_bounds = {};
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        LogError("Mesh.SetTriangles: the index count of mesh '" + name + "' is not a multiple of 3");
        return false;
    }
    // Checks the whole list before storing it, so a bad index leaves the old triangles in place.
    for (int i : triangles)
        if (i < 0 || std::size_t(i) >= m_vertices.size()) {
            LogError("Mesh.SetTriangles: index " + std::to_string(i) + " is outside the vertices of mesh '" + name + "'");
            return false;
        }
    m_triangles = std::move(triangles);
    RecalculateBounds();
    return true;
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = {};
        return;
    }
    Vector3 lo = m_vertices[0], hi = m_vertices[0];
    for (const auto& v : m_vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    m_bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    m_normals.assign(m_vertices.size(), Vector3{});
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        int a = m_triangles[t], b = m_triangles[t + 1], c = m_triangles[t + 2];
        // The cross product's length is twice the triangle's area, so summing it unnormalised
        // gives larger faces more weight.
        Vector3 n = Vector3::Cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        m_normals[a] += n;
        m_normals[b] += n;
        m_normals[c] += n;
    }
    for (auto& n : m_normals) n = n.normalized();
}

} // namespace engine
