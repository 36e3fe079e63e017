/*
 * Turns a frame's draw list into GL calls, one camera after another. For each camera it sets the
 * target and viewport, clears, asks DrawOrder for the items in drawing order, merges neighbours
 * that draw alike into batches, uploads their geometry at once and then draws batch by batch. Two
 * caches, one for material state and one for stencil state, last for one camera's run and let a
 * batch send only what changed. The working arrays are shared between calls, so one render must
 * not start inside another or on a second thread.
 */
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

// The rectangle counts only when clipping is on, so leftover values in two unclipped items do not
// split them.
bool SameClip(const DrawSettings& a, const DrawSettings& b) {
    return a.clip == b.clip && (!a.clip || a.clipRect == b.clipRect) && a.stencil == b.stencil &&
        a.stencilRef == b.stencilRef && a.colorWrite == b.colorWrite;
}

// Items draw in one call when nothing GL sees differs: the same texture and clip, and materials that
// draw alike (renderers often hold copies of one material with the same values).
bool SameDraw(const DrawSettings& a, const DrawSettings& b) {
    if (a.texture != b.texture || !SameClip(a, b)) return false;
    // Covers two null materials as well, since both mean the default one.
    if (a.material == b.material) return true;
    const Material& ma = a.material ? *a.material : DefaultMaterial();
    const Material& mb = b.material ? *b.material : DefaultMaterial();
    return ma.DrawsLike(mb);
}

// Skeleton materials pass the stencil "always" (8), so skeletons inside a mask draw unclipped.
bool IgnoresStencil(const Material& m) { return m.HasProperty("_StencilComp") && m.GetInt("_StencilComp") == 8; }

// The stencil and colour-write state of one draw, as GL gets it.
struct StencilState {
    bool colorWrite = true;
    int mode = -1; // 0 test off, 1 test, 2 push, 3 pop; -1 unknown
    int ref = 0;
    bool operator==(const StencilState&) const = default;
};

StencilState StencilFor(const DrawSettings& s, const Material& m) {
    switch (s.stencil) {
    case DrawSettings::Stencil::Push: return {s.colorWrite, 2, s.stencilRef};
    case DrawSettings::Stencil::Pop: return {s.colorWrite, 3, s.stencilRef};
    case DrawSettings::Stencil::Test:
        // Reference 0 means no mask surrounds the item, so the test is switched off altogether.
        if (s.stencilRef == 0 || IgnoresStencil(m)) return {s.colorWrite, 0, 0};
        return {s.colorWrite, 1, s.stencilRef};
    }
    return {s.colorWrite, 0, 0};
}

void SetStencil(const StencilState& s, StencilState& current) {
    if (s == current) return;
    // Mode -1 marks the first call of a run, when GL's real colour mask is unknown and must be
    // sent whatever it is.
    if (s.colorWrite != current.colorWrite || current.mode < 0)
        glColorMask(s.colorWrite, s.colorWrite, s.colorWrite, s.colorWrite);
    // Worked out before current is overwritten; when only the colour mask differed, the stencil
    // calls are skipped.
    const bool same = s.mode == current.mode && s.ref == current.ref;
    current = s;
    if (same) return;
    switch (s.mode) {
    case 2:
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        // A push draws only where the enclosing mask already passed and raises those pixels by
        // one: with ref 2, pixels at 1 become 2.
        glStencilFunc(GL_EQUAL, s.ref > 0 ? s.ref - 1 : 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        return;
    case 3:
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        // A pop undoes the push of the same ref: with ref 2, pixels at 2 go back to 1, so the
        // outer mask counts again.
        glStencilFunc(GL_EQUAL, s.ref, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        return;
    case 1:
        glEnable(GL_STENCIL_TEST);
        // Masked content reads the stencil but must not change it, so writes are off until a push,
        // a pop or the reset after the last batch.
        glStencilMask(0x00);
        glStencilFunc(GL_EQUAL, s.ref, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    default: glDisable(GL_STENCIL_TEST); return;
    }
}

// Neighbours in drawing order that share material, texture and clip: one draw call.
struct Batch {
    std::uint32_t item; // the first item's place in the list
    std::size_t firstIndex, indexCount;
    std::size_t firstVertex, vertexCount;
};

// Kept between calls so the arrays hold on to their capacity; the geometry and batches are cleared
// for each camera.
struct Scratch {
    std::vector<std::uint32_t> order;
    std::vector<float> distance;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Batch> batches;
};
Scratch& S() {
    static Scratch s;
    return s;
}
} // namespace

RenderStats Renderer::Render(const std::vector<RenderCamera>& cameras, const DrawList& list) {
    std::vector<const RenderCamera*> sorted;
    for (const auto& c : cameras) sorted.push_back(&c);
    // Pointers are sorted, so no camera is copied, and equal depths keep the caller's order.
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
    // Remembered so that the target active before the call is active again after it.
    auto previous = Graphics::GetRenderTarget();
    Graphics::SetRenderTarget(camera.targetTexture);
    Rect px = camera.pixelRect();
    int vx = int(std::lround(px.x)), vy = int(std::lround(px.y));
    int vw = int(std::lround(px.width)), vh = int(std::lround(px.height));
    glViewport(vx, vy, vw, vh);

    if (camera.clearFlags != CameraClearFlags::Nothing) {
        // glClear ignores the viewport but obeys the scissor, so the scissor is what keeps the
        // clear inside this camera's rectangle.
        detail::SetScissor(true, vx, vy, vw, vh);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // A depth clear has no effect while depth writes are off.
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

    // This is the only transform the batches are given, so the list's vertices must already be in
    // world space.
    Matrix4x4 vp = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    // The camera's whole geometry goes up at once; each batch then draws a range of it.
    s.vertices.clear();
    s.indices.clear();
    s.batches.clear();
    std::size_t i = 0;
    while (i < s.order.size()) {
        const DrawSettings& key = items[s.order[i]].settings;
        Batch batch{s.order[i], s.indices.size(), 0, s.vertices.size(), 0};
        std::size_t j = i;
        for (; j < s.order.size(); ++j) {
            const DrawList::Item& it = items[s.order[j]];
            const DrawSettings& k = it.settings;
            if (j > i && !SameDraw(k, key)) break;
            // Item indices count from the item's own first vertex, so they are shifted: when a
            // quad of 4 vertices opens the stream, the next item's 0, 1, 2 become 4, 5, 6.
            std::uint32_t base = std::uint32_t(s.vertices.size());
            s.vertices.insert(s.vertices.end(), verts.begin() + it.firstVertex,
                              verts.begin() + it.firstVertex + it.vertexCount);
            for (std::uint32_t n = 0; n < it.indexCount; ++n) s.indices.push_back(base + idx[it.firstIndex + n]);
            ++stats.items;
        }
        batch.indexCount = s.indices.size() - batch.firstIndex;
        batch.vertexCount = s.vertices.size() - batch.firstVertex;
        s.batches.push_back(batch);
        i = j;
    }
    if (!s.vertices.empty()) detail::UploadStream(s.vertices.data(), s.vertices.size(), s.indices.data(), s.indices.size());

    detail::DrawStateCache state;
    StencilState stencil;
    Rect scissor{-1, -1, -1, -1};
    glEnable(GL_SCISSOR_TEST);
    for (const Batch& batch : s.batches) {
        const DrawSettings& key = items[batch.item].settings;
        // The scissor test stays on for the whole loop, so a batch without a clip is held to the
        // camera's rectangle.
        const Rect clip = key.clip ? Rect{std::floor(key.clipRect.x), std::floor(key.clipRect.y),
                                          std::ceil(key.clipRect.width), std::ceil(key.clipRect.height)}
                                   : Rect{float(vx), float(vy), float(vw), float(vh)};
        if (!(clip == scissor)) {
            glScissor(int(clip.x), int(clip.y), std::max(0, int(clip.width)), std::max(0, int(clip.height)));
            scissor = clip;
        }
        const Material& mat = key.material ? *key.material : DefaultMaterial();
        SetStencil(StencilFor(key, mat), stencil);
        // Counts batches, including one that the check below skips; a batch of two quads, 12
        // indices, adds 4 triangles.
        ++stats.drawCalls;
        stats.triangles += int(batch.indexCount / 3);
        if (batch.indexCount == 0 || !detail::BindMaterial(mat, key.texture, vp, &state)) continue;
        detail::DrawStreamRange(detail::Primitive::Triangles, batch.firstIndex, batch.indexCount, batch.firstVertex,
                                batch.vertexCount);
    }
    // The last batch may have left the stencil mask at 0 or colour writes off, which would also
    // block later clears, so both are opened again.
    detail::SetScissor(false);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Graphics::SetRenderTarget(previous);
    return stats;
}

} // namespace engine
