// One frame of a busy room: 30 characters of 40 bones, three tracks each, updated, applied, posed and
// turned into meshes. Reported in milliseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonMesh.h"

using namespace engine;

namespace {

// Prefix + number, built by appending: GCC 12 misreports `Named("b", i)` (-Wrestrict).
std::string Named(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

constexpr int kBones = 40;
constexpr int kSkeletons = 30;

// Builds the one rig that all characters share: a slot and a quad per bone, each with a 60 x 60
// region on a 64-pixel grid of 8 columns. The last one, i = 39, lands at x = 7 * 64 = 448, y = 4 *
// 64 = 256, inside the 512 x 512 page.
std::shared_ptr<SkeletonData> MakeRig() {
    auto atlas = std::make_shared<Atlas>();
    auto page = atlas->AddPage(AtlasPage{.name = "rig.png", .width = 512, .height = 512});
    auto data = std::make_shared<SkeletonData>();
    data->atlases = {atlas};
    auto skin = std::make_shared<Skin>("default");
    // The parent formula (i - 1) / 3 gives bones 1 to 3 parent 0, bones 4 to 6 parent 1 and bone
    // 39 parent 12. The result is below i for every i above 0, so parents come before their
    // children.
    for (int i = 0; i < kBones; ++i) {
        // A bushy tree: each bone hangs off one of the few before it.
        data->bones.push_back(BoneData{.name = Named("b", i), .index = i, .parent = i == 0 ? -1 : (i - 1) / 3, .length = 0.3f, .x = 0.2f, .y = 0.1f, .rotation = float(i * 9)});
        data->slots.push_back(SlotData{.name = Named("s", i), .index = i, .bone = i, .attachmentName = "p"});
        auto region = atlas->AddRegion(AtlasRegion{.name = Named("r", i), .page = page, .x = (i % 8) * 64, .y = (i / 8) * 64, .width = 60, .height = 60});
        auto a = std::make_shared<RegionAttachment>("p");
        a->width = a->height = 0.6f;
        a->SetRegion(region);
        a->UpdateOffset();
        skin->SetAttachment(i, "p", a);
    }
    data->skins = {skin};
    data->defaultSkin = skin;
    for (int t = 0; t < 3; ++t) {
        auto anim = std::make_shared<Animation>(Named("a", t), 1.0f + 0.5f * float(t));
        // The step t + 1 thins out the later animations: a0 keys all 40 bones, a1 the 20 odd ones,
        // a2 every third from bone 2, 13 in all. Tracks thus overlap on some bones only.
        for (int b = t; b < kBones; b += t + 1) {
            auto rotate = std::make_unique<BoneTimeline>(TimelineKind::Rotate, b);
            auto translate = std::make_unique<BoneTimeline>(TimelineKind::Translate, b);
            for (int k = 0; k <= 8; ++k) {
                const float time = anim->duration() * float(k) / 8;
                // The modulo keeps the angles between -20 and 19 degrees.
                rotate->AddKey(time, float((k * 17 + b) % 40) - 20);
                translate->AddKey(time, 0.01f * float(k % 3), 0.02f * float(k % 2));
            }
            anim->AddTimeline(std::move(rotate));
            anim->AddTimeline(std::move(translate));
        }
        data->animations.push_back(std::move(anim));
    }
    return data;
}

void BM_SkeletonFrame(benchmark::State& bench) {
    auto data = MakeRig();
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    std::vector<SkeletonMesh> meshes(kSkeletons);
    for (int i = 0; i < kSkeletons; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(data));
        states.push_back(std::make_unique<AnimationState>(data));
        for (int t = 0; t < 3; ++t) states.back()->SetAnimation(t, Named("a", t), true);
        states.back()->Update(0.037f * float(i)); // spread the characters over their loops
    }
    // Rig, skeletons, states and meshes are made before this loop, so their setup is not timed.
    // The order per character matters: Update moves the clocks, Apply writes local poses,
    // UpdateWorldTransform turns those into world transforms, and the mesh is built from the
    // result.
    for (auto _ : bench) {
        for (int i = 0; i < kSkeletons; ++i) {
            states[std::size_t(i)]->Update(1.0f / 60.0f);
            states[std::size_t(i)]->Apply(*skeletons[std::size_t(i)]);
            skeletons[std::size_t(i)]->UpdateWorldTransform();
            BuildSkeletonMesh(*skeletons[std::size_t(i)], {}, meshes[std::size_t(i)]);
        }
        // Without these two calls the compiler would be free to drop mesh writes that nobody
        // reads.
        benchmark::DoNotOptimize(meshes.back().positions.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMillisecond);

} // namespace
