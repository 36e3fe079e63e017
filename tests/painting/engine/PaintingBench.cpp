// The painting engine's per-frame costs: a stroke's step while its particle mask (redrawn in full every
// frame) holds 50, 200 and 800 stamps, and one undo snapshot of a 20-part character (two readbacks per
// part). Headless GL on llvmpipe.
#include <benchmark/benchmark.h>

#include "engine/EngineTypes.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/BrushTypes.h"
#include "painting/engine/PaintingResources.h"
#include "painting/engine/TexturePainterManager.h"
#include "PaintTestSupport.h"
#include "support/RenderTestSupport.h"

namespace {

using namespace SkeletonPainter;

// Owns the engine and its teardown for one benchmark. The clock is declared before the engine that
// is built on it, so it is destroyed after it.
struct PaintWorld {
    engine::ManualFrameClock clock;
    std::unique_ptr<engine::Engine> engine;
    engine::Camera* camera = nullptr;

    PaintWorld() {
        engine::Log::SetStderrEnabled(false);
        rendertest::Context();
        engine = std::make_unique<engine::Engine>(clock);
        engine::RegisterEngineTypes();
        painttest::UseShippedShaders();
        camera = painttest::PixelCamera();
    }
    // The image cache and the painting resources are emptied while the engine is still up;
    // Shutdown comes last, and the engine object itself is freed only after this body has run.
    ~PaintWorld() {
        Texture2DIO::Clear();
        painttest::ForgetResources();
        engine->Shutdown();
    }
    // Builds a line-painting canvas of w by h with one opaque white 8 px disc as its pen. At brush
    // scale 1 the damp of 0.5 gives the spacing: 8 * 0.5 = 4 px.
    TexturePainterManager* Canvas(float w, float h) {
        auto* m = painttest::CanvasObject()->AddComponent<TexturePainterManager>();
        m->SetCanvasSize({w, h});
        auto disc = engine::Texture2D::Create(8, 8);
        disc->Fill(engine::Color::white());
        disc->Apply();
        m->SetPenTexs({disc});
        m->SetBrushScale(1);
        m->SetDrawLerpDamp(0.5f); // a stamp every 4 px
        m->SetDrawParticle(true);
        m->InitPainterType(PaintTypes::Line);
        return m;
    }
    engine::Vector3 ScreenOf(const TexturePainterManager& m, float px, float py) const {
        return painttest::ScreenOf(*camera, *m.transform(), m.CanvasSize(), px, py);
    }
};

// The stroke is laid before timing starts, by two calls whose gap is filled with stamps. For 800
// stamps it runs from x = 4 to x = 4 + 4 * 800 = 3204, which still fits the 4096 px canvas; a
// larger argument must stay inside that width.
void BM_StrokeFrameWithStamps(benchmark::State& state) {
    PaintWorld world;
    const int stamps = int(state.range(0));
    auto* m = world.Canvas(4096, 64);
    m->Drawing(world.ScreenOf(*m, 4, 32), world.camera, false);
    m->Drawing(world.ScreenOf(*m, 4 + 4.0f * float(stamps), 32), world.camera, false);
    const auto* brush = dynamic_cast<const TexturePainter*>(m->Painter());
    // A finger held still: the frame lays nothing new but redraws the stroke's whole particle mask.
    const auto still = world.ScreenOf(*m, 4 + 4.0f * float(stamps), 32);
    for (auto _ : state) m->Drawing(still, world.camera, false);
    // Reports the stamps really held, so a change in spacing shows up beside the timing instead of
    // silently altering the load.
    state.counters["stamps"] = double(brush->rects().size());
}
BENCHMARK(BM_StrokeFrameWithStamps)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// One iteration snapshots all twenty parts, so the reported time is per character; divide by 20
// for a part. Building the canvases stays outside the timed loop.
void BM_PushRecordingTwentyParts(benchmark::State& state) {
    PaintWorld world;
    std::vector<TexturePainterManager*> parts;
    for (int i = 0; i < 20; ++i) {
        parts.push_back(world.Canvas(128, 128));
        parts.back()->recordingMaxNum = 6;
    }
    int undo = 0, redo = 0;
    for (auto _ : state) {
        for (auto* part : parts) part->PushRecording(undo, redo);
    }
    benchmark::DoNotOptimize(undo);
}
BENCHMARK(BM_PushRecordingTwentyParts)->Unit(benchmark::kMillisecond);

} // namespace
