#pragma once
// Engine-internal: the state of the live GL context that textures, targets, shaders and the
// renderers share. Only src/engine/render and src/engine/text include this.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Vertex.h"

namespace engine {
class RenderTexture;
class Material;
class Texture;
}

namespace engine::detail {

enum class Primitive {
    Triangles,
    TriangleStrip,
    Lines
};

struct RenderDevice {
    std::uint32_t generation = 0;
    unsigned screenFbo = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::shared_ptr<RenderTexture> activeTarget; // null: the screen
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::size_t vboCapacity = 0, iboCapacity = 0;
    // Counts the binds textures make while they are made or filled (on the active unit or unit 0),
    // which undo what a DrawStateCache knows of the texture units.
    std::uint32_t textureSetups = 0;
};

// The live device, or null when no context exists.
RenderDevice* Device();
// True when GL names made under this generation still belong to the live context.
bool GpuAlive(std::uint32_t generation);
std::uint32_t CurrentGeneration();

// Binds the active target (or the screen) as framebuffer with a full viewport; answers its size.
void BindActiveTarget(int* width = nullptr, int* height = nullptr);
// Size of the active target (or the screen).
void ActiveTargetSize(int& width, int& height);

constexpr int kTextureUnits = 16;

// The GL state a run of draws has set, so each draw of the run sets only what differs from the one
// before. Everything starts unknown; it holds only while nothing else touches GL in between.
struct DrawStateCache {
    unsigned program = ~0u;
    unsigned textures[kTextureUnits];
    int activeUnit = -1;
    int blend = -1; // 0 off, 1 on
    BlendState blendFuncs;
    bool blendFuncsKnown = false;
    int cull = -1; // CullMode, -1 unknown
    bool depthOff = false;
    explicit DrawStateCache(unsigned program = ~0u);
};

// Makes a material current for drawing: its program, textures, uniforms, blend and cull state, depth
// test off. mainTexture, when set, stands in for the material's "_MainTex". With a cache only the
// changes reach GL. False (nothing set) when the material's program cannot draw.
bool BindMaterial(const Material& material, const Texture* mainTexture, const Matrix4x4& mvp,
                  DrawStateCache* cache = nullptr);

// A run's geometry in the device's stream buffers, one upload each, fresh storage every time so
// draws still queued on the old contents never hold the upload up. Leaves the device's arrays bound.
void UploadStream(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount);
// Draws indexCount indices from firstIndex of the uploaded stream, all of them naming vertices in
// [firstVertex, firstVertex + vertexCount).
void DrawStreamRange(Primitive primitive, std::size_t firstIndex, std::size_t indexCount, std::size_t firstVertex,
                     std::size_t vertexCount);

// Draws vertices through a material: its shader, properties, blend and cull state. mainTexture,
// when set, stands in for the material's "_MainTex". An empty index list draws the vertices in order.
void DrawGeometry(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                  std::size_t indexCount, Primitive primitive, const Material& material,
                  const Texture* mainTexture, const Matrix4x4& mvp);

// Resets scissor to off; used by the renderer between clipped batches.
void SetScissor(bool enabled, int x = 0, int y = 0, int width = 0, int height = 0);

} // namespace engine::detail
