/*
 * Finds the skeleton and the attachment changer on its own object, loads one pupil asset by pet
 * name and puts it on both eye slots. When a component, the asset or the skeleton is absent, it
 * warns and leaves the eyes as they were.
 */
#include "minigames/updatePetEyes.h"

#include "app_frame/RigAttachmentChange2.h"
#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "foundation/DynamicAssetData.h"
#include "minigames/Model.h"
#include "world/World.h"

const engine::FieldTable& updatePetEyes::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<updatePetEyes>();
    return t;
}

void updatePetEyes::updatePetEye(const std::string& petname) {
    auto* rig = gameObject()->GetComponent<RigAttachmentChange2>();
    auto* skeleton = gameObject()->GetComponent<engine::SkeletonAnimation>();
    if (!rig || !skeleton) {
        engine::LogWarning("updatePetEyes: " + gameObject()->name() + " has no attachment changer or skeleton");
        return;
    }
    // The slots can only be changed on a built skeleton; it is tested again below because
    // Initialize may leave none.
    if (!skeleton->valid()) skeleton->Initialize();
    const std::string path = std::string(Model::kDressRoot) + "peyes/pupill/cloth_" + petname + "_pupill.png.asset";
    auto data = ResourcesManager::LoadByRelativePath<DynamicAssetData>(path);
    if (!data || !skeleton->skeleton()) {
        engine::LogWarning("updatePetEyes: no pupil art " + path);
        return;
    }
    const bool land = World::isNpcPet(petname);
    static const char* const kLand[] = {"pupill_l", "pupill_r"};
    static const char* const kMermaid[] = {"pupill_L", "pupill_R"};
    // The two sets differ only in the letter case of the last character, so the spelling must be
    // kept exactly.
    const char* const* slots = land ? kLand : kMermaid;
    for (int i = 0; i < 2; ++i) rig->ChangeTexture2(skeleton->skeleton(), slots[i], *data, Model::kCompareAlways, 0);
}
