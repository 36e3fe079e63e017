/*
 * Runs the skeleton component inside a stepped scene and checks what the scene sees of it: pose,
 * mesh, events and objects placed on bones. The fixture wraps one pet's data in an asset; a test
 * puts a SkeletonAnimation on a game object, initialises it, picks an animation by name and
 * advances frames with Step. Expected numbers follow from the rig, where the body sits at (0, 1)
 * and the arm at (1, 1), turned by 90 degrees. The asset has to be set before Initialize, which
 * builds skeleton, state and first mesh from it.
 */
#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/BoneFollower.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonUtility.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace skeletontest;

namespace {

class SkeletonAnimationTest : public testsupport::EngineFixture {
protected:
    // Must stay above asset: members initialise in declaration order, and asset is built from
    // pet.data. Both point at the same SkeletonData, so a change made through pet before a
    // character is created shows in that character.
    Pet pet = MakePet();
    std::shared_ptr<SkeletonDataAsset> asset = SkeletonDataAsset::FromData(pet.data);

    // The explicit Initialize makes skeleton, state and mesh usable at once, without a frame
    // having to pass. The returned pointer belongs to the game object; pass object to get hold of
    // that for moving or destroying it.
    SkeletonAnimation* MakeCharacter(GameObject** object = nullptr) {
        GameObject* go = GameObject::Create("pet");
        auto* sa = go->AddComponent<SkeletonAnimation>();
        sa->skeletonDataAsset = asset;
        sa->Initialize();
        if (object) *object = go;
        return sa;
    }
};

TEST_F(SkeletonAnimationTest, InitialiseOnceUnlessOverwritten) {
    GameObject* go = GameObject::Create("pet");
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->Initialize();
    EXPECT_FALSE(sa->valid()) << "no data yet";
    sa->SetAnimationName("walk"); // remembered until there is a state
    sa->loop = true;
    sa->skeletonDataAsset = asset;
    sa->initialSkinName = "red";
    sa->Initialize();
    ASSERT_TRUE(sa->valid());
    EXPECT_EQ(sa->animationName(), "walk");
    EXPECT_EQ(sa->skeleton()->skin(), pet.data->FindSkin("red"));
    Skeleton* first = sa->skeleton();
    sa->Initialize(false);
    EXPECT_EQ(sa->skeleton(), first);

    // Replacing the data re-initialises with the new one.
    Pet other = MakePet();
    other.data->name = "other";
    sa->skeletonDataAsset = SkeletonDataAsset::FromData(other.data);
    sa->Initialize(true);
    EXPECT_EQ(sa->skeleton()->data().name, "other");
}

TEST_F(SkeletonAnimationTest, FramesAdvancePoseAndMesh) {
    SkeletonAnimation* sa = MakeCharacter();
    sa->loop = true;
    sa->SetAnimationName("walk");
    TrackEntry walk = sa->state()->GetCurrent(0);
    Step(30);
    // 30 frames of 1/60 s make 0.5 s, give or take one frame. The rotation below is therefore
    // derived from the track time actually reached, not from a fixed 45 degrees.
    EXPECT_NEAR(walk.trackTime(), 0.5f, 1.0f / 60 + 1e-4f);
    EXPECT_NEAR(sa->skeleton()->FindBone("body")->rotation, walk.trackTime() * 90.0f, 1e-3f);
    // Three visible slots, each a quad of four vertices: 3 * 4 = 12.
    EXPECT_EQ(sa->mesh().positions.size(), 12u);
    EXPECT_GT(sa->bounds().height, 0.0f);

    sa->timeScale = 2;
    const float before = walk.trackTime();
    Step(6);
    // 6 frames of 1/60 s at double speed: 6 / 60 * 2 = 0.2.
    EXPECT_NEAR(walk.trackTime() - before, 0.2f, 1e-3f);

    sa->SetAnimationName("walk"); // the same name does not restart it
    EXPECT_EQ(sa->state()->GetCurrent(0), walk);
    sa->SetAnimationName("nope"); // logged, nothing changes
    EXPECT_EQ(sa->animationName(), "walk");
    sa->SetAnimationName("");
    EXPECT_EQ(sa->animationName(), "");
    EXPECT_EQ(CountLogs(LogType::Warning, "animation not found: nope"), 1);
}

TEST_F(SkeletonAnimationTest, MaterialOverridesAreThisCharactersAlone) {
    auto material = std::make_shared<int>(1), replacement = std::make_shared<int>(2);
    pet.atlas->pages()[0]->rendererObject = material;
    SkeletonAnimation* a = MakeCharacter();
    SkeletonAnimation* b = MakeCharacter();
    a->SetMaterialOverride(material, replacement);
    a->SetMaterialOverride(material, replacement); // replaces, no second entry
    EXPECT_EQ(a->materialOverrideCount(), 1u);
    // No frame has run yet; Initialize alone already filled the mesh. Both characters use the same
    // asset, so this page is one shared object and the two answers below differ only through a's
    // own override.
    const AtlasPage& page = *a->mesh().submeshes.at(0).page;
    EXPECT_EQ(a->RendererObjectFor(page), replacement);
    EXPECT_EQ(b->RendererObjectFor(page), material);
    a->SetMaterialOverride(material, nullptr);
    EXPECT_EQ(a->RendererObjectFor(page), material);
}

TEST_F(SkeletonAnimationTest, HandlerMayReinitialiseDuringEvents) {
    SkeletonAnimation* sa = MakeCharacter();
    sa->SetAnimationName("jump");
    int completes = 0;
    // The listener sits on the first state only. Initialize(true) replaces that state while it is
    // still delivering the event, and the new one has no listener, so completes stays at 1.
    sa->state()->AddListener([&](const AnimationEvent& e) {
        if (e.type != AnimationEventType::Complete) return;
        ++completes;
        sa->Initialize(true); // drops the state that is calling us
        sa->SetAnimationName("turn");
    });
    // 40 frames are about 0.67 s, past the 0.5 s end of jump, which leaves frames for turn to be
    // applied.
    Step(40);
    EXPECT_EQ(completes, 1);
    ASSERT_TRUE(sa->valid());
    EXPECT_EQ(sa->animationName(), "turn");
    EXPECT_NEAR(sa->skeleton()->FindBone("body")->rotation, 60.0f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, BoneFollowerTracksItsBone) {
    GameObject* go = nullptr;
    SkeletonAnimation* sa = MakeCharacter(&go);
    go->transform()->SetPosition({5, 0, 0});
    GameObject* hat = GameObject::Create("hat", go);
    hat->transform()->SetLocalPosition({0, 0, -1});
    auto* follower = hat->AddComponent<BoneFollower>();
    ASSERT_TRUE(follower->SetBone(sa, "arm"));
    // The hat is a child of the character, so its local position equals the bone's place in
    // skeleton space, (1, 1); the character's own offset of 5 does not enter.
    EXPECT_NEAR(hat->transform()->localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(hat->transform()->localPosition().y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hat->transform()->localPosition().z, -1.0f) << "its own depth stays";
    EXPECT_NEAR(hat->transform()->localEulerAngles().z, 90.0f, 1e-3f);

    GameObject* loose = GameObject::Create("loose");
    auto* f2 = loose->AddComponent<BoneFollower>();
    f2->skeletonAnimation = sa;
    f2->boneName = "arm";
    f2->followBoneRotation = false;
    sa->SetAnimationName("jump");
    Step(60); // body rises by 2, the arm with it
    // This object is not a child of the character, so the follower has to place it in the world: x
    // = 5 + 1 = 6, y = 1 + 2 = 3.
    EXPECT_NEAR(loose->transform()->position().x, 6.0f, 1e-4f);
    EXPECT_NEAR(loose->transform()->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(loose->transform()->eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(hat->transform()->localPosition().y, 3.0f, 1e-4f);

    EXPECT_FALSE(f2->SetBone(sa, "tail"));
    GameObject::Destroy(go);
    Step(1);
    EXPECT_FALSE(f2->Follow()) << "the skeleton is gone";
}

TEST_F(SkeletonAnimationTest, AssetLoadsOnceAndReloadsAfterClear) {
    failOnErrorLogs = false;
    auto broken = SkeletonDataAsset::FromJson("{ nope", {}, 1.0f, "broken.json");
    GameObject* go = GameObject::Create("b");
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset = broken;
    sa->Initialize();
    sa->Initialize();
    EXPECT_FALSE(sa->valid());
    EXPECT_EQ(CountLogs(LogType::Error, "broken.json"), 1) << "a broken asset is read once";
    Step(2); // an invalid component just does nothing
    broken->Clear();
    sa->Initialize();
    EXPECT_EQ(CountLogs(LogType::Error, "broken.json"), 2);

    auto good = SkeletonDataAsset::FromJson(R"({ "bones": [ { "name": "root" } ] })", {}, 1.0f, "tiny.json");
    auto first = good->GetSkeletonData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(good->GetSkeletonData(), first);
    // first still owns the old data after the clear, so the data read next cannot land at the same
    // address and spoil the comparison.
    good->Clear();
    EXPECT_NE(good->GetSkeletonData(), first) << "read again after a clear";
}

TEST_F(SkeletonAnimationTest, UtilityMirrorsBonesAndMakesBoundingBoxObjects) {
    // A hit slot on the root with a plain box and a box weighted onto the arm.
    pet.data->slots.push_back(SlotData{.name = "hit", .index = 3, .bone = 0});
    auto plain = std::make_shared<BoundingBoxAttachment>("hit_box_2");
    plain->weights.vertices = {0, 0, 1, 0, 0, 1};
    plain->weights.worldVerticesLength = 6;
    auto weighted = std::make_shared<BoundingBoxAttachment>("arm_box_1");
    // One vertex in weighted form: one influence, on bone 2 (the arm), at (0.5, 0) in that bone's
    // space with weight 1. worldVerticesLength counts the resulting x and y, hence 2.
    weighted->weights.bones = {1, 2};
    weighted->weights.vertices = {0.5f, 0, 1};
    weighted->weights.worldVerticesLength = 2;
    pet.data->defaultSkin->SetAttachment(3, "hit_box_2", plain);
    pet.data->defaultSkin->SetAttachment(3, "arm_box_1", weighted);

    GameObject* go = nullptr;
    SkeletonAnimation* sa = MakeCharacter(&go);
    auto* utility = go->AddComponent<SkeletonUtility>();
    GameObject* root = utility->BuildBones();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(utility->BuildBones(), root) << "built once";
    // One child per bone, flat rather than nested. The arm's local position is therefore its
    // skeleton-space (1, 1), not its (1, 0) relative to the body.
    EXPECT_EQ(root->transform()->childCount(), 3);
    SkeletonUtilityBone* arm = utility->FindBoneComponent("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->gameObject()->name(), "arm");
    EXPECT_NEAR(arm->transform()->localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(arm->transform()->localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(arm->transform()->localEulerAngles().z, 90.0f, 1e-3f);

    sa->SetAnimationName("jump");
    Step(40);
    EXPECT_NEAR(arm->transform()->localPosition().y, 3.0f, 1e-4f) << "placed every frame";

    SkeletonUtilityBone* rootBone = utility->FindBoneComponent("root");
    auto box = utility->AddBoundingBoxObject("default", "hit", "hit_box_2", rootBone->gameObject());
    ASSERT_NE(box.object, nullptr);
    EXPECT_EQ(box.object->name(), "hit_box_2");
    EXPECT_EQ(box.object->transform()->parent(), rootBone->transform());
    ASSERT_EQ(box.polygon.size(), 3u);
    EXPECT_EQ(box.polygon[1], Vector2(1, 0));
    auto posed = utility->AddBoundingBoxObject("default", "hit", "arm_box_1", rootBone->gameObject());
    ASSERT_EQ(posed.polygon.size(), 1u);
    // 0.5 along the arm, which points up from (1, 3).
    EXPECT_NEAR(posed.polygon[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(posed.polygon[0].y, 3.5f, 1e-4f);
    EXPECT_EQ(utility->AddBoundingBoxObject("default", "body", "body", nullptr).object, nullptr) << "not a box";
    // The red skin holds only an eye, so the lookup gives no object; it does not fall back to the
    // default skin.
    EXPECT_EQ(utility->AddBoundingBoxObject("red", "hit", "hit_box_2", nullptr).object, nullptr);
}

} // namespace
