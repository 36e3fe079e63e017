#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

class Skeleton;
class SkeletonData;

// One draw of a skeleton mesh: a run of slots in draw order that use the same atlas page.
struct SkeletonSubmesh {
    const AtlasPage* page = nullptr; // kept alive by the attachments' regions
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct SkeletonMeshOptions {
    float zSpacing = 0; // z of the n-th drawn slot is n x zSpacing
    bool premultipliedAlpha = false; // multiply colours by their alpha (for PMA page materials)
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

    // What the mesh was last built from, kept by BuildSkeletonMesh: most characters hold a pose for
    // frames on end and keep the same pictures for much longer, so a build compares first and does only
    // what changed. Whoever edits the lists above must Clear the mesh (or call Forget) first.
    struct Part {
        int slot = -1;
        int bone = -1;
        std::uint64_t stamp = 0; // the attachment's; 0 when the slot shows nothing
        Color slotColor, tint;
        std::uint32_t firstVertex = 0, vertexCount = 0; // in positions; 0 vertices when not drawn
    };
    struct Source {
        const SkeletonData* data = nullptr; // none: nothing to compare with
        SkeletonMeshOptions options;
        Color skeletonColor;
        std::vector<Part> parts; // one per draw-order place
        std::vector<float> bones; // every bone's a, b, c, d, worldX, worldY
    };
    Source source;

    void Clear(); // empties the lists and forgets their source
    void Forget() { source.data = nullptr; } // the next build starts afresh
    Rect bounds() const; // of the positions; zero when empty
};

// Builds the mesh of every region and mesh attachment with a page, in draw order, coloured by
// skeleton colour x slot colour x attachment colour. Needs updated world transforms.
// Leaves `out` as a build into an empty mesh would: unchanged when the skeleton's pose, pictures and
// colours are those it was last built from, only the positions rewritten when just the pose moved.
// Safe anywhere on the main thread.
void BuildSkeletonMesh(const Skeleton& skeleton, const SkeletonMeshOptions& options, SkeletonMesh& out);

} // namespace engine
