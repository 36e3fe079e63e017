/*
 * Supplies the skeleton tests with a complete rig made without files, plus a log recorder. MakePet
 * assembles atlas, bones, slots, skins and animations with the help of MakeRegion and Keys, and
 * hands out the result through Pet. Indices tie the parts together: slots refer to bones by
 * position, and timelines refer to bones or slots by position, so inserting an element in the
 * middle shifts what the others mean. Tests compute their expected values from the exact numbers
 * here.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"

// A small pet built in code: root -> body -> arm, slots body / eye / arm, a default skin and a "red"
// skin that swaps the eye, and a handful of animations over one 64 x 64 page.
namespace skeletontest {

using namespace engine;

// Both halves are shared pointers, but every MakePet call builds new ones, so a test may edit its
// own pet without touching another.
struct Pet {
    std::shared_ptr<Atlas> atlas;
    std::shared_ptr<SkeletonData> data;
};

inline std::shared_ptr<RegionAttachment> MakeRegion(const std::string& name, const std::shared_ptr<AtlasRegion>& region,
                                                    float w, float h) {
    auto a = std::make_shared<RegionAttachment>(name);
    a->path = region ? region->name : name;
    a->width = w;
    a->height = h;
    a->SetRegion(region);
    // The offsets are computed from the size and the region, so this has to come after both are
    // set.
    a->UpdateOffset();
    return a;
}

// Each key is {time, value} or {time, x, y}; a missing third number counts as 0. For example {0.5,
// 0, 2} means x 0 and y 2 at 0.5 s. A key needs at least two numbers, since k[0] and k[1] are
// always read.
inline std::unique_ptr<BoneTimeline> Keys(TimelineKind kind, int bone, std::vector<std::vector<float>> keys) {
    auto tl = std::make_unique<BoneTimeline>(kind, bone);
    for (auto& k : keys) tl->AddKey(k[0], k[1], k.size() > 2 ? k[2] : 0);
    return tl;
}

inline Pet MakePet() {
    Pet pet;
    pet.atlas = std::make_shared<Atlas>();
    auto page = pet.atlas->AddPage(AtlasPage{"pet.png", 64, 64});
    auto body = pet.atlas->AddRegion(AtlasRegion{.name = "body", .page = page, .x = 0, .y = 0, .width = 16, .height = 8});
    auto eye = pet.atlas->AddRegion(AtlasRegion{.name = "eye", .page = page, .x = 16, .y = 0, .width = 4, .height = 4});
    auto eyeRed = pet.atlas->AddRegion(AtlasRegion{.name = "eye_red", .page = page, .x = 20, .y = 0, .width = 4, .height = 4});
    // Stored turned: the 8 x 4 picture takes up 4 x 8 pixels of the page from (0, 16), below the
    // other regions.
    auto arm = pet.atlas->AddRegion(AtlasRegion{.name = "arm", .page = page, .x = 0, .y = 16, .width = 8, .height = 4, .rotate = true});

    auto d = std::make_shared<SkeletonData>();
    d->name = "pet";
    d->scale = 0.01f;
    d->atlases = {pet.atlas};
    d->bones = {BoneData{.name = "root", .index = 0},
                BoneData{.name = "body", .index = 1, .parent = 0, .y = 1},
                BoneData{.name = "arm", .index = 2, .parent = 1, .x = 1, .rotation = 90}};
    d->slots = {SlotData{.name = "body", .index = 0, .bone = 1, .attachmentName = "body"},
                SlotData{.name = "eye", .index = 1, .bone = 1, .attachmentName = "eye"},
                SlotData{.name = "arm", .index = 2, .bone = 2, .attachmentName = "arm"}};
    auto def = std::make_shared<Skin>("default");
    // Attachment sizes are the region's pixels times the scale: 16 * 0.01 = 0.16 and 8 * 0.01 =
    // 0.08.
    def->SetAttachment(0, "body", MakeRegion("body", body, 0.16f, 0.08f));
    def->SetAttachment(1, "eye", MakeRegion("eye", eye, 0.04f, 0.04f));
    def->SetAttachment(2, "arm", MakeRegion("arm", arm, 0.08f, 0.04f));
    auto red = std::make_shared<Skin>("red");
    // Same slot and name as in the default skin but another region, which is how choosing red
    // swaps the eye.
    red->SetAttachment(1, "eye", MakeRegion("eye", eyeRed, 0.04f, 0.04f));
    d->skins = {def, red};
    d->defaultSkin = def;
    d->events = {EventData{.name = "step", .intValue = 7}};

    // walk: body turns 0 -> 90 over a second, a step at 0.5.
    auto walk = std::make_shared<Animation>("walk", 1.0f);
    walk->AddTimeline(Keys(TimelineKind::Rotate, 1, {{0, 0}, {1, 90}}));
    walk->AddEvent(EventKey{.time = 0.5f, .name = "step", .intValue = 7});
    // jump: body rises by 2 over half a second.
    auto jump = std::make_shared<Animation>("jump", 0.5f);
    jump->AddTimeline(Keys(TimelineKind::Translate, 1, {{0, 0, 0}, {0.5f, 0, 2}}));
    // turn: body held at 60 degrees.
    auto turn = std::make_shared<Animation>("turn", 1.0f);
    turn->AddTimeline(Keys(TimelineKind::Rotate, 1, {{0, 60}}));
    // blink: eye hidden, back at 0.1.
    auto blink = std::make_shared<Animation>("blink", 0.2f);
    auto at = std::make_unique<AttachmentTimeline>(1);
    at->AddKey(0, "");
    at->AddKey(0.1f, "eye");
    blink->AddTimeline(std::move(at));
    // wave: arm adds 45 degrees (for layering over walk on track 1).
    auto wave = std::make_shared<Animation>("wave", 1.0f);
    wave->AddTimeline(Keys(TimelineKind::Rotate, 2, {{0, 45}}));
    d->animations = {walk, jump, turn, blink, wave};
    pet.data = d;
    return pet;
}

// Collects log lines while alive.
class LogCapture {
public:
    // The callback holds a pointer to this object, so the destructor has to unregister it before
    // lines is gone.
    LogCapture() {
        m_id = Log::AddListener([this](const LogMessage& m) { lines.push_back(m.condition); });
    }
    ~LogCapture() { Log::RemoveListener(m_id); }
    bool Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    Log::ListenerId m_id;
};

} // namespace skeletontest
