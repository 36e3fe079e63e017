#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class Material;
class RenderTexture;
class Texture;
class Texture2D;

// Render targets and whole-target operations. Main thread only; safe inside updates and callbacks
// (they draw at once). Nothing here keeps what it is given beyond the active target.
namespace Graphics {

// The target later drawing goes to; null is the screen. The device shares the target while active.
void SetRenderTarget(std::shared_ptr<RenderTexture> target);
std::shared_ptr<RenderTexture> GetRenderTarget();

// Clears the whole active target (colour, depth or both).
void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

// Draws source over the whole of dest (null: the screen) through material ("_MainTex" = source),
// or copies it when material is null. The active target is unchanged afterwards.
void Blit(const Texture& source, const std::shared_ptr<RenderTexture>& dest, const Material* material = nullptr);

// GPU copy of a pixel region between textures of the same kind (no scaling, clamped to both).
// A Texture2D destination's CPU copy is not touched.
void CopyTexture(const Texture& source, int srcX, int srcY, int width, int height, const Texture& dest, int dstX, int dstY);

// Draws a texture into a rectangle under the current immediate-mode matrices (see GL), through
// material or plain alpha blending. In a y-down pixel space the picture stays upright.
void DrawTexture(const Rect& rect, const Texture& texture, const Material* material = nullptr, Color color = Color::white());

// The screen as it is now, in a new readable RGBA32 texture of the screen's size. Caller owns it;
// null without a context.
std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();

} // namespace Graphics
} // namespace engine
