#pragma once
// Small rigs made in code for the world and dress-up tests: a root bone, a "body" bone that every
// animation turns, a "face" bone that the animations named in `faceAnimations` move, a "hat" bone, one
// slot per name with a 20 x 20 placeholder region in the default skin, and named skins that tint the
// first slot's picture.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"

namespace testrigs {

struct RigSpec {
    std::string name = "rig";
    std::vector<std::string> slots;
    std::vector<std::string> skins;
    // (name, seconds); every one turns "body" from 0 to 90 degrees.
    std::vector<std::pair<std::string, float>> animations;
    // Animations that also lift "face" by 5 (its setup height is 0).
    std::vector<std::string> faceAnimations;
};

inline std::shared_ptr<engine::RegionAttachment> Region(const std::string& name,
                                                        const std::shared_ptr<engine::AtlasRegion>& region) {
    auto a = std::make_shared<engine::RegionAttachment>(name);
    a->path = name;
    a->width = 0.2f;
    a->height = 0.2f;
    a->SetRegion(region);
    a->UpdateOffset();
    return a;
}

inline std::shared_ptr<engine::SkeletonData> MakeRig(const RigSpec& spec) {
    using namespace engine;
    auto atlas = std::make_shared<Atlas>();
    auto page = atlas->AddPage(AtlasPage{spec.name + ".png", 512, 512});
    auto d = std::make_shared<SkeletonData>();
    d->name = spec.name;
    d->scale = 0.01f;
    d->atlases = {atlas};
    d->bones = {BoneData{.name = "root", .index = 0}, BoneData{.name = "body", .index = 1, .parent = 0},
                BoneData{.name = "face", .index = 2, .parent = 1}, BoneData{.name = "hat", .index = 3, .parent = 1, .y = 2}};
    auto def = std::make_shared<Skin>("default");
    for (std::size_t i = 0; i < spec.slots.size(); ++i) {
        const std::string& slot = spec.slots[i];
        d->slots.push_back(SlotData{.name = slot, .index = int(i), .bone = 1, .attachmentName = slot});
        auto region = atlas->AddRegion(AtlasRegion{.name = slot, .page = page, .x = int(i % 25) * 20, .y = int(i / 25) * 20, .width = 20, .height = 20});
        def->SetAttachment(int(i), slot, Region(slot, region));
    }
    d->skins = {def};
    d->defaultSkin = def;
    for (const auto& name : spec.skins) {
        auto skin = std::make_shared<Skin>(name);
        if (!spec.slots.empty()) {
            auto region = atlas->AddRegion(AtlasRegion{.name = name, .page = page, .x = 0, .y = 400, .width = 20, .height = 20});
            skin->SetAttachment(0, spec.slots[0], Region(spec.slots[0], region));
        }
        d->skins.push_back(skin);
    }
    for (const auto& [name, seconds] : spec.animations) {
        auto a = std::make_shared<Animation>(name, seconds);
        auto turn = std::make_unique<BoneTimeline>(TimelineKind::Rotate, 1);
        turn->AddKey(0, 0, 0);
        turn->AddKey(seconds, 90, 0);
        a->AddTimeline(std::move(turn));
        for (const auto& face : spec.faceAnimations) {
            if (face != name) continue;
            auto lift = std::make_unique<BoneTimeline>(TimelineKind::Translate, 2);
            lift->AddKey(0, 0, 5);
            a->AddTimeline(std::move(lift));
        }
        d->animations.push_back(a);
    }
    return d;
}

// A skeleton component on a fresh object, initialised on the rig.
inline engine::SkeletonAnimation* Spawn(const std::shared_ptr<engine::SkeletonData>& data, const std::string& objectName) {
    auto* skeleton = engine::GameObject::Create(objectName)->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = engine::SkeletonDataAsset::FromData(data);
    skeleton->Initialize();
    return skeleton;
}

} // namespace testrigs
