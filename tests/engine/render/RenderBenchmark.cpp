// A room-like frame at 1280 x 720: 300 sprites, 30 skeleton-like meshes of 200 triangles, and two
// canvases with 80 sliced widgets and their labels. The same draw list goes through our GL renderer
// on llvmpipe and, as the baseline, through SDL2's software renderer. Beside it, the cost of 80 UI
// labels (Text components) as a frame collects them.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Font.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Holds the scene that both renderers draw. The constructor does the expensive work once, outside
// the timed loops, and Fill then turns it into a draw list for a given time. Sprites and meshes
// are in world units, widgets and labels in pixels, and the two cameras split them by layer.
struct Room {
    std::vector<std::shared_ptr<Texture2D>> textures;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::shared_ptr<Sprite> panel;
    std::vector<Mesh> meshes;
    std::vector<TextMesh> labels;
    std::vector<Vector3> spritePos;
    RenderCamera world, ui;

    Room() {
        // The fixed seed gives both renderers the same colours and positions, which keeps their
        // times comparable.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        for (int t = 0; t < 6; ++t) {
            auto tex = Texture2D::Create(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    float dx = x - 31.5f, dy = y - 31.5f;
                    // Makes a soft disc: alpha is full up to 16 pixels from the centre, since (1 -
                    // 16/32) * 2 = 1, then falls to 0 at 32. The corners, about 44 pixels out, are
                    // clamped to 0.
                    float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / 32.0f, 0.0f, 1.0f) * 2;
                    tex->SetPixel(x, y, Color(u(rng), u(rng), u(rng), std::min(a, 1.0f)));
                }
            tex->Apply();
            textures.push_back(tex);
            sprites.push_back(Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}));
        }
        auto panelTex = Texture2D::Create(32, 32);
        panelTex->Fill(Color(0.9f, 0.8f, 0.6f, 0.9f));
        panelTex->Apply();
        textures.push_back(panelTex);
        // Borders of 8 pixels on a 32-pixel texture leave a 16 x 16 middle, which gives
        // AddSlicedSprite its nine parts.
        panel = Sprite::Create(panelTex, Rect(0, 0, 32, 32), {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect, {8, 8, 8, 8});
        // The ranges of 12.8 by 7.2 units match what the world camera sees with an orthographic
        // size of 3.6 at 16:9, so the sprite centres start on screen.
        for (int i = 0; i < 300; ++i) spritePos.push_back({u(rng) * 12.8f - 6.4f, u(rng) * 7.2f - 3.6f, -u(rng)});
        for (int m = 0; m < 30; ++m) {
            // A fan of 200 triangles, about 1.2 units across: the size of a pet's skeleton mesh.
            Mesh mesh;
            std::vector<Vector3> v{{0, 0, 0}};
            std::vector<Vector2> uv{{0.5f, 0.5f}};
            std::vector<int> tri;
            // Runs to 200 inclusive, so the rim has 201 vertices and the last repeats the position
            // of the first to close the fan. With the centre at index 0, rim point k sits at index
            // k + 1, and the triangle {0, k, k + 1} joins it to the point before. The final one is
            // {0, 200, 201}.
            for (int k = 0; k <= 200; ++k) {
                float a = k * 2 * Mathf::PI / 200;
                float r = 0.5f + 0.1f * std::sin(a * 7);
                v.push_back({std::cos(a) * r, std::sin(a) * r, 0});
                uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
                if (k > 0) tri.insert(tri.end(), {0, k, k + 1});
            }
            mesh.SetVertices(v);
            mesh.SetUVs(uv);
            mesh.SetTriangles(tri);
            meshes.push_back(std::move(mesh));
        }
        TextSettings ts;
        ts.font = Font::Load("Font/SourceHanSansSC-Bold");
        ts.fontSize = 18;
        ts.alignment = TextAnchor::MiddleCenter;
        ts.color = Color(0.2f, 0.1f, 0.0f, 1);
        // Laid out once around the origin, so that the translation which places a panel also
        // centres its label.
        for (int w = 0; w < 80; ++w)
            labels.push_back(TextGenerator::Generate("Item " + std::to_string(w) + " 宠物", ts, Rect(-60, -20, 120, 40)));
        world.orthographicSize = 3.6f;
        world.backgroundColor = Color(0.5f, 0.7f, 0.9f, 1);
        // Half the height as size, with the camera at the middle of the screen, makes one unit one
        // pixel and puts the origin at the bottom left.
        ui.orthographicSize = kHeight / 2.0f;
        ui.position = {kWidth / 2.0f, kHeight / 2.0f, -10};
        // Clearing only depth keeps the world picture that was drawn before it.
        ui.clearFlags = CameraClearFlags::Depth;
        ui.depth = 1;
        // The masks are complements: layer 5 goes to the UI camera and the other layers to the
        // world camera, so an item is never drawn by both.
        ui.cullingMask = 1u << 5;
        world.cullingMask = ~(1u << 5);
    }

    // What a frame's renderers would hand the list.
    void Fill(DrawList& list, float t) const {
        list.Clear();
        DrawSettings s;
        for (int i = 0; i < 300; ++i) {
            Vector3 p = spritePos[i];
            // A small sway that depends on time and index, so the vertices differ from frame to
            // frame.
            p.x += std::sin(t + i) * 0.05f;
            // Order and texture are interleaved on purpose of load: within order 0 the indices 0,
            // 3, 6, 9 use textures 0, 3, 0, 3. Neighbours in submission order therefore differ in
            // texture, which limits batching.
            s.sortingOrder = i % 3;
            list.AddSprite(*sprites[i % 6], Matrix4x4::TRS(p, Quaternion::Euler(0, 0, float(i)), Vector3::one()),
                           Color::white(), i % 2 == 0, false, s);
        }
        // A grid of ten columns and three rows, with x from -6 to 5.7 and y at -2.5, 0 and 2.5.
        // Order 5 puts the meshes above the sprites, whose orders go up to 2.
        for (int m = 0; m < 30; ++m) {
            DrawSettings ms;
            ms.texture = textures[m % 6].get();
            ms.sortingOrder = 5;
            list.AddMesh(meshes[m], Matrix4x4::Translate({-6 + (m % 10) * 1.3f, -2.5f + (m / 10) * 2.5f, 0}), ms);
        }
        for (int w = 0; w < 80; ++w) {
            DrawSettings us;
            us.layer = 5;
            us.sortingLayer = w < 40 ? 1 : 2; // "commonui" and "pop": two canvases
            // Ten columns by eight rows, at steps of 125 and 85 pixels. The panels are 120 x 60,
            // so they do not overlap, and the last one ends at 1205 + 60 = 1265, inside the width.
            Matrix4x4 at = Matrix4x4::Translate({80.0f + (w % 10) * 125.0f, 40.0f + (w / 10) * 85.0f, 0});
            list.AddSlicedSprite(*panel, at, Rect(-60, -30, 120, 60), 1.0f, Color::white(), us);
            // Labels sort after the panels of their canvas, so 40 panels come in a row and then 40
            // labels, which lets items with the same texture stay together.
            us.sortingOrder = 1;
            AddText(list, labels[w], at, us);
        }
    }
};

void BM_RoomFrameGlLlvmpipe(benchmark::State& state) {
    // Must be set before the context is created. The final 0 keeps a value that the environment
    // already has.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    GraphicsContextOptions o;
    o.backend = GraphicsBackend::Headless;
    o.width = kWidth;
    o.height = kHeight;
    // Declared before room, so it is destroyed after the textures and meshes that room holds.
    auto ctx = GraphicsContext::Create(o);
    if (!ctx) {
        state.SkipWithError("no GL context");
        return;
    }
    Room room;
    DrawList list;
    std::vector<RenderCamera> cams = {room.world, room.ui};
    RenderStats st;
    float t = 0;
    for (auto _ : state) {
        room.Fill(list, t += 0.016f);
        st = Renderer::Render(cams, list);
        ctx->Present();
        // Waits for the rendering to finish, so that an iteration measures a whole frame and not
        // just the time to queue it.
        ctx->WaitIdle();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // st is overwritten in each iteration, so these two counters describe the last frame, not a
    // sum.
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
}
// Wall-clock time is used because llvmpipe rasterises on worker threads, which the CPU time of the
// main thread would leave out.
BENCHMARK(BM_RoomFrameGlLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The baseline: the same vertices, textures and order through SDL_RenderGeometry on a software surface.
void BM_RoomFrameSdlSoftware(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    Room room;
    // SDL textures from the same pixels (memory rows bottom-up, so texture y = our v).
    std::map<const Texture*, SDL_Texture*> sdlTex;
    auto make = [&](const Texture2D& t) {
        std::vector<Color32> px = t.GetPixels32();
        // The surface only borrows the memory of px. SDL_CreateTextureFromSurface copies the
        // pixels, so surface and vector can go once the texture exists.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), t.width(), t.height(), 32, t.width() * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        sdlTex[&t] = tex;
    };
    for (auto& t : room.textures) make(*t);
    // The font atlas is not part of room.textures, so it is added by hand, after Room has laid out
    // its labels.
    make(*Font::atlasTexture());
    DrawList list;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    float t = 0;
    for (auto _ : state) {
        room.Fill(list, t += 0.016f);
        // The world camera's background of (0.5, 0.7, 0.9) in eight bits. It is cleared once per
        // frame, so the UI pass draws over the world.
        SDL_SetRenderDrawColor(r, 128, 178, 230, 255);
        SDL_RenderClear(r);
        for (const RenderCamera* cam : {&room.world, &room.ui}) {
            // Same order as the GL renderer: layer, order, then submission (these items share depth).
            std::vector<std::uint32_t> order;
            for (std::uint32_t i = 0; i < list.items().size(); ++i)
                if (cam->Sees(list.items()[i].settings.layer)) order.push_back(i);
            // A stable sort keeps submission order among items with equal layer and order, which
            // decides what covers what.
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
                const auto& A = list.items()[a].settings;
                const auto& B = list.items()[b].settings;
                return A.sortingLayer != B.sortingLayer ? A.sortingLayer < B.sortingLayer : A.sortingOrder < B.sortingOrder;
            });
            Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
            std::size_t i = 0;
            while (i < order.size()) {
                const Texture* tex = list.items()[order[i]].settings.texture;
                verts.clear();
                idx.clear();
                // Gathers the run of consecutive items with the same texture into one draw call.
                // It stops at the first change of texture, since joining later items would break
                // the sorted order.
                for (; i < order.size() && list.items()[order[i]].settings.texture == tex; ++i) {
                    const auto& it = list.items()[order[i]];
                    // An item's indices count from its own first vertex, so they are shifted by
                    // the number of vertices already in the batch.
                    int base = int(verts.size());
                    for (std::uint32_t k = 0; k < it.vertexCount; ++k) {
                        const Vertex& v = list.vertices()[it.firstVertex + k];
                        Vector3 ndc = vp.MultiplyPoint(v.position);
                        // Maps -1..1 to pixels and turns y over, because SDL counts rows from the
                        // top: y = 1 gives 0 and y = -1 gives 720.
                        verts.push_back({{(ndc.x + 1) * 0.5f * kWidth, (1 - ndc.y) * 0.5f * kHeight},
                                         {v.color.r, v.color.g, v.color.b, v.color.a},
                                         {v.uv.x, v.uv.y}});
                    }
                    for (std::uint32_t k = 0; k < it.indexCount; ++k) idx.push_back(base + int(list.indices()[it.firstIndex + k]));
                }
                auto found = sdlTex.find(tex);
                // An item whose texture is not in the map is drawn with its vertex colours alone.
                SDL_RenderGeometry(r, found == sdlTex.end() ? nullptr : found->second, verts.data(), int(verts.size()),
                                   idx.data(), int(idx.size()));
            }
        }
        // SDL queues its commands, so the flush has to stay inside the loop for the drawing to be
        // timed.
        SDL_RenderFlush(r);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Textures go before the renderer that owns them, and the renderer before the surface it draws
    // on.
    for (auto& [k, v] : sdlTex) SDL_DestroyTexture(v);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RoomFrameSdlSoftware)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// 80 labels on a screen canvas, collected into a draw list as a frame draws them. Argument 0: the labels stay as they are
// (each keeps its layout); 1: every label's text changes every frame, so each is laid out again, as every
// label was before the layout was kept.
void BM_UiLabelsCollect(benchmark::State& state) {
    ManualFrameClock clock;
    Engine engine(clock);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    // Plain pointers to components in the scene; they are not used after Shutdown.
    std::vector<Text*> labels;
    for (int i = 0; i < 80; ++i) {
        auto* rt = GameObject::Create("Label", canvas->gameObject())->AddComponent<RectTransform>();
        rt->SetSizeDelta({120, 40});
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->text = "Item " + std::to_string(i) + " 宠物";
        text->fontSize = 18;
        text->alignment = TextAnchor::MiddleCenter;
        labels.push_back(text);
    }
    clock.Set(1000000 / 60);
    // One full frame before timing takes the new objects through their first update, so that
    // start-up work stays out of the measurement.
    engine.Frame();
    UISystem& ui = engine.Module<UISystem>();
    const bool changing = state.range(0) != 0;
    int frame = 0;
    DrawList list;
    for (auto _ : state) {
        if (changing) {
            ++frame;
            // Alternates between two endings, with and without the exclamation mark, so the text
            // differs from one iteration to the next. Building the strings is part of the measured
            // time.
            for (std::size_t i = 0; i < labels.size(); ++i)
                labels[i]->text = "Item " + std::to_string(i) + (frame % 2 ? " 宠物" : " 宠物!");
        }
        list.Clear();
        ui.AddOverlayCanvases(list);
        // Uses the result, so the compiler cannot drop the work as unused.
        benchmark::DoNotOptimize(list.items().size());
    }
    state.counters["items"] = double(list.items().size());
    // Runs while the clock that was passed to the engine still exists.
    engine.Shutdown();
}
BENCHMARK(BM_UiLabelsCollect)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
