#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <numeric>

#include "engine/render/DrawOrder.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
const Material& DefaultMaterial() {
    static std::shared_ptr<Material> m = Material::Create("Sprites/Default");
    return *m;
}

bool SameClip(const DrawSettings& a, const DrawSettings& b) {
    return a.clip == b.clip && (!a.clip || a.clipRect == b.clipRect) && a.stencil == b.stencil &&
        a.stencilRef == b.stencilRef && a.colorWrite == b.colorWrite;
}

// Skeleton materials pass the stencil "always" (8), so skeletons inside a mask draw unclipped.
bool IgnoresStencil(const Material& m) { return m.HasProperty("_StencilComp") && m.GetInt("_StencilComp") == 8; }

void SetStencil(const DrawSettings& s, const Material& m) {
    glColorMask(s.colorWrite, s.colorWrite, s.colorWrite, s.colorWrite);
    switch (s.stencil) {
    case DrawSettings::Stencil::Push:
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, s.stencilRef > 0 ? s.stencilRef - 1 : 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        return;
    case DrawSettings::Stencil::Pop:
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, s.stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        return;
    case DrawSettings::Stencil::Test:
        if (s.stencilRef == 0 || IgnoresStencil(m)) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0x00);
        glStencilFunc(GL_EQUAL, s.stencilRef, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    }
}

struct Scratch {
    std::vector<std::uint32_t> order;
    std::vector<float> distance;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};
Scratch& S() {
    static Scratch s;
    return s;
}
} // namespace

RenderStats Renderer::Render(const std::vector<RenderCamera>& cameras, const DrawList& list) {
    std::vector<const RenderCamera*> sorted;
    for (const auto& c : cameras) sorted.push_back(&c);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    RenderStats total;
    for (const RenderCamera* c : sorted) {
        RenderStats s = RenderWithCamera(*c, list);
        total.cameras += s.cameras;
        total.items += s.items;
        total.drawCalls += s.drawCalls;
        total.triangles += s.triangles;
    }
    return total;
}

RenderStats Renderer::RenderWithCamera(const RenderCamera& camera, const DrawList& list) {
    RenderStats stats;
    if (!detail::Device()) return stats;
    stats.cameras = 1;
    auto previous = Graphics::GetRenderTarget();
    Graphics::SetRenderTarget(camera.targetTexture);
    Rect px = camera.pixelRect();
    int vx = int(std::lround(px.x)), vy = int(std::lround(px.y));
    int vw = int(std::lround(px.width)), vh = int(std::lround(px.height));
    glViewport(vx, vy, vw, vh);

    if (camera.clearFlags != CameraClearFlags::Nothing) {
        detail::SetScissor(true, vx, vy, vw, vh);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glDepthMask(GL_TRUE);
        glClear(bits);
        detail::SetScissor(false);
    }

    const auto& items = list.items();
    // Masks start from a clear stencil in every view, even one that keeps its colour and depth.
    if (std::any_of(items.begin(), items.end(), [](const DrawList::Item& it) {
            return it.settings.stencil != DrawSettings::Stencil::Test;
        })) {
        detail::SetScissor(true, vx, vy, vw, vh);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        detail::SetScissor(false);
    }
    Scratch& s = S();
    DrawOrder(camera, list, s.order, s.distance);

    Matrix4x4 vp = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    std::size_t i = 0;
    while (i < s.order.size()) {
        const DrawSettings& key = items[s.order[i]].settings;
        s.vertices.clear();
        s.indices.clear();
        std::size_t j = i;
        for (; j < s.order.size(); ++j) {
            const DrawList::Item& it = items[s.order[j]];
            const DrawSettings& k = it.settings;
            if (j > i && (k.material != key.material || k.texture != key.texture || !SameClip(k, key))) break;
            std::uint32_t base = std::uint32_t(s.vertices.size());
            s.vertices.insert(s.vertices.end(), verts.begin() + it.firstVertex,
                              verts.begin() + it.firstVertex + it.vertexCount);
            for (std::uint32_t n = 0; n < it.indexCount; ++n) s.indices.push_back(base + idx[it.firstIndex + n]);
            ++stats.items;
        }
        if (key.clip) {
            detail::SetScissor(true, int(std::floor(key.clipRect.x)), int(std::floor(key.clipRect.y)),
                               int(std::ceil(key.clipRect.width)), int(std::ceil(key.clipRect.height)));
        } else {
            detail::SetScissor(true, vx, vy, vw, vh);
        }
        const Material& mat = key.material ? *key.material : DefaultMaterial();
        SetStencil(key, mat);
        detail::DrawGeometry(s.vertices.data(), s.vertices.size(), s.indices.data(), s.indices.size(),
                             detail::Primitive::Triangles, mat, key.texture, vp);
        ++stats.drawCalls;
        stats.triangles += int(s.indices.size() / 3);
        i = j;
    }
    detail::SetScissor(false);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Graphics::SetRenderTarget(previous);
    return stats;
}

} // namespace engine
