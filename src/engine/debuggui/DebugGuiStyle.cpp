/*
 * Builds the one-texel texture that a style stretches over an element to give it a flat background
 * colour.
 */
#include "engine/debuggui/DebugGuiStyle.h"

#include "engine/render/Texture2D.h"

namespace engine {

std::shared_ptr<Texture2D> DebugGuiStyle::MakeBackground(Color color) {
    auto texture = Texture2D::Create(1, 1, TextureFormat::RGBA32);
    texture->SetPixel(0, 0, color);
    texture->Apply(false);
    return texture;
}

} // namespace engine
