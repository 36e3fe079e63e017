#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

class Skeleton;

// One draw of a skeleton mesh: a run of slots in draw order that use the same atlas page.
struct SkeletonSubmesh {
    const AtlasPage* page = nullptr; // kept alive by the attachments' regions
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A skeleton's triangles for the renderer: one vertex list (position, texture coordinate, colour)
// and one index list, split into submeshes in draw order, a new one wherever the page changes.
// Buffers keep their capacity between frames.
struct SkeletonMesh {
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    std::vector<SkeletonSubmesh> submeshes;

    void Clear();
    Rect bounds() const; // of the positions; zero when empty
};

struct SkeletonMeshOptions {
    float zSpacing = 0; // z of the n-th drawn slot is n x zSpacing
    bool premultipliedAlpha = false; // multiply colours by their alpha (for PMA page materials)
};

// Builds the mesh of every region and mesh attachment with a page, in draw order, coloured by
// skeleton colour x slot colour x attachment colour. Needs updated world transforms.
// Fills `out` (cleared first); safe anywhere on the main thread.
void BuildSkeletonMesh(const Skeleton& skeleton, const SkeletonMeshOptions& options, SkeletonMesh& out);

} // namespace engine
