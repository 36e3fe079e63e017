#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Vertex.h"

namespace engine {

class Material;
class Mesh;
class Sprite;
class Texture;

// Filled images: how the visible part grows with the amount. Origins: Horizontal 0 left, 1 right;
// Vertical 0 bottom, 1 top; Radial90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
// Radial180 0 bottom, 1 left, 2 top, 3 right; Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};

// How one item sorts and draws. Pointers are not owned: what they point to must stay alive until
// the list has been rendered (renderer components hold the shared pointers).
struct DrawSettings {
    std::uint32_t layer = 0; // culling layer 0..31 (a camera's mask picks layers)
    std::int32_t onlyCamera = 0; // non-zero: drawn by the camera of that id alone (a camera canvas's items)
    int sortingLayer = 0; // SortingLayer::IndexOf
    int sortingOrder = 0;
    const Material* material = nullptr; // null: "Sprites/Default"
    const Texture* texture = nullptr; // the main texture; null: the material's, else white
    bool clip = false; // rectangular mask (UI viewports, rect masks)
    Rect clipRect; // target pixels, origin bottom-left
    // Shaped masks through the stencil (UI Mask): an item inside n masks draws only where the
    // stencil holds n (a material whose "_StencilComp" is 8, "always", draws everywhere); a mask's
    // own shape is drawn once with Push (raising n - 1 to n where it covers) and, after everything
    // inside it, once more with Pop (lowering it back), both at the mask's own n.
    enum class Stencil : std::uint8_t {
        Test = 0,
        Push = 1,
        Pop = 2
    };
    Stencil stencil = Stencil::Test;
    std::uint8_t stencilRef = 0;
    bool colorWrite = true; // false: the item changes only the stencil
};

// One frame's draw items: sprites, sliced sprites, quads, meshes and text runs in world space, each
// with its sort keys. Fill it, hand it to the Renderer, Clear it for the next frame (storage is
// kept). Main thread; not for use while it renders.
class DrawList {
public:
    struct Item {
        DrawSettings settings;
        Vector3 sortPoint; // world position the camera distance is measured at
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstIndex = 0, indexCount = 0;
        std::uint32_t sequence = 0; // submission order, the last tie-breaker
    };

    void Clear();

    // A sprite at its pivot with its size in world units; flips mirror around the pivot.
    void AddSprite(const Sprite& sprite, const Matrix4x4& world, Color color, bool flipX, bool flipY,
                   const DrawSettings& settings);
    // A 9-slice sprite filling localRect; unitsPerPixel turns border pixels into local units
    // (borders that do not fit shrink evenly). With a zero border this is a stretched quad.
    void AddSlicedSprite(const Sprite& sprite, const Matrix4x4& world, const Rect& localRect, float unitsPerPixel,
                         Color color, const DrawSettings& settings);
    // The part of a sprite stretched over localRect that amount (0..1) of a fill shows.
    void AddFilledSprite(const Sprite& sprite, const Matrix4x4& world, const Rect& localRect, FillMethod method,
                         int origin, float amount, bool clockwise, Color color, const DrawSettings& settings);
    // A textured quad over localRect with the texture's uvRect (widgets, raw images).
    void AddQuad(const Matrix4x4& world, const Rect& localRect, const Rect& uvRect, Color color,
                 const DrawSettings& settings);
    // A mesh; vertex colours (white when absent) are multiplied by tint.
    void AddMesh(const Mesh& mesh, const Matrix4x4& world, const DrawSettings& settings, Color tint = Color::white());
    // Any triangle list in local space (text runs, skeleton and particle meshes).
    void AddTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                      std::size_t indexCount, const Matrix4x4& world, const DrawSettings& settings);
    // The same from separate position, uv and colour arrays (how skeleton meshes keep them), whose
    // indices count from `indexBase`: no vertex is copied twice.
    void AddTriangles(const Vector3* positions, const Vector2* uvs, const Color32* colors, std::size_t vertexCount,
                      const std::uint32_t* indices, std::size_t indexCount, std::uint32_t indexBase,
                      const Matrix4x4& world, const DrawSettings& settings);

    // Gives the items from `first` on the sort keys, camera, clip and stencil of `like` and the sort point
    // `at`, keeping their own materials, textures and culling layers: how a canvas takes what a renderer
    // inside it added into its own order, as if it were one of its widgets.
    void PlaceItemsFrom(std::size_t first, const DrawSettings& like, Vector3 at);

    const std::vector<Item>& items() const { return m_items; }
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }

private:
    Item& Begin(const Matrix4x4& world, const DrawSettings& settings);
    void PushQuad(Item& item, const Matrix4x4& world, float x0, float y0, float x1, float y1, float u0, float v0,
                  float u1, float v1, Color32 c);

    std::vector<Item> m_items;
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

} // namespace engine
