#pragma once
// The five pen and canvas shaders and the particle image the brushes draw with. They come with the
// drawing page's template, not with the brushes: the page copies them here when it is created, before
// it makes any painter, and every painter reads them while it sets up its materials. Nothing clears
// them, so they keep the last page's values after the page is left. The drawing page (P005Draw) derives
// from this holder, so the page's own code names them as its statics. Main thread only.
#include <memory>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

struct P005DrawResources {
    // Line, Spray and Bucket pens, and the particle-mask pen of the other brushes.
    static inline std::shared_ptr<engine::Shader> staticDrawLineShader;
    // The canvas that shows the paint texture with its particles.
    static inline std::shared_ptr<engine::Shader> staticCanvasParticleShader;
    static inline std::shared_ptr<engine::Shader> staticDrawGlitterLineShader;
    static inline std::shared_ptr<engine::Shader> staticScribbleShader;
    static inline std::shared_ptr<engine::Shader> staticDrawImageLineShader;
    // Laid over the canvas where the particle mask is red.
    static inline std::shared_ptr<engine::Texture> staticParticleImg;
};
