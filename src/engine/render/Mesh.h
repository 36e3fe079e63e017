#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

// Vertices, texture coordinates, colours and triangles of a shape drawn through a material.
// Plain data; held by std::shared_ptr where shared. Main thread.
class Mesh {
public:
    std::string name;

    void Clear();
    void SetVertices(std::vector<Vector3> vertices) { m_vertices = std::move(vertices); }
    void SetUVs(std::vector<Vector2> uv) { m_uv = std::move(uv); }
    void SetColors(std::vector<Color32> colors) { m_colors = std::move(colors); }
    // False (logged, nothing kept) when an index is outside the vertices or the count is not a multiple of 3.
    bool SetTriangles(std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<Vector2>& uvs() const { return m_uv; }
    const std::vector<Color32>& colors() const { return m_colors; }
    const std::vector<int>& triangles() const { return m_triangles; }
    const std::vector<Vector3>& normals() const { return m_normals; }

    void RecalculateBounds();
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    const Bounds& bounds() const { return m_bounds; }

private:
    std::vector<Vector3> m_vertices;
    std::vector<Vector2> m_uv;
    std::vector<Color32> m_colors;
    std::vector<int> m_triangles;
    std::vector<Vector3> m_normals;
    Bounds m_bounds;
};

} // namespace engine
