// Scene helpers: template copies, renderer layers and shaders, world boxes, merged mesh colliders,
// camera-ray hits, corner visibility, skin changes, the touch relay, and pictures and bundles read
// from local URLs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpServer.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonFixture.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/FileHelper.h"
#include "foundation/Platform.h"
#include "foundation/QVRunaHelper.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/RunaHelper.h"
#include "foundation/VessmarkMainExtensions.h"
#include "foundation/WguiEventDelegate.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::Vector3;
namespace ext = VessmarkMain::Extensions;

// An empty component that gives the tests an object to start coroutines on.
class Holder : public engine::Component {};

// A 100 x 100 screen seen by an orthographic main camera of size 5 at z = -10 looking along +z.
class SceneHelpers : public testsupport::EngineFixture {
protected:
    // The size is set after the base set-up. With a square screen and an orthographic size of 5,
    // 100 px cover 10 world units, so one unit is 10 px and pixel (50, 50) lies on the camera's
    // axis.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Device::SetScreen(100, 100, 160);
    }
    // Loaded bundles, cached resources and folder settings are static state that does not belong
    // to a scene, so they are put back here; otherwise the next test would start with this one's
    // folders and assets.
    void TearDown() override {
        engine::AssetBundle::UnloadAll(true);
        engine::Resources::ClearCache();
        engine::Folders::ResetToDefaults();
        EngineFixture::TearDown();
        engine::Device::ResetForTests();
    }
    // Made on demand rather than in SetUp, so that a test can first check what the helpers do with
    // no camera. The tag is what lets calls without a camera argument find it.
    engine::Camera* MainCamera() {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        return camera;
    }
    // The collider keeps its default size, one unit a side, so a box at z = 0 has its front face
    // at z = -0.5.
    engine::GameObject* Box(const char* name, Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>();
        return go;
    }
};

// The three low bits of i pick the sign on x, y and z: i = 5 (binary 101) gives (0.5, -0.5, 0.5).
// No triangles are set, as the box calculation needs only the corners.
std::shared_ptr<engine::Mesh> UnitCube() {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    mesh->SetVertices(v);
    return mesh;
}

// The temporary folder becomes the resources root, so the path "Prefabs/Cat" leads to
// Prefabs/Cat.prefab, without the extension in the call.
TEST_F(SceneHelpers, TemplatesFromTheBuiltInResources) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "Prefabs");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(dir / "Prefabs" / "Cat.prefab") << R"({"name": "Cat", "children": [{"name": "Ear"}]})";
    std::ofstream(dir / "Prefabs" / "Broken.prefab") << "{not json";
    engine::Folders::SetResources(dir.Path());
    engine::GameObject* room = engine::GameObject::Create("room");

    engine::GameObject* cat = RunaHelper::InstantiatePrefab("Prefabs/Cat", room);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->parent(), room);
    EXPECT_NE(RunaHelper::FindGameObjectByName(cat, "Ear"), nullptr);
    // This overload takes a position and a rotation; with a null parent the copy stands at the top
    // of the scene.
    engine::GameObject* placed = RunaHelper::InstantiatePrefab("Prefabs/Cat", {1, 2, 3}, engine::Quaternion::identity(), nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(placed->parent(), nullptr);

    // Errors are expected from here on, so they must not fail the test. A missing template and one
    // that does not parse both give null, so callers have to check the result.
    failOnErrorLogs = false;
    EXPECT_EQ(RunaHelper::InstantiatePrefab("Prefabs/None"), nullptr);
    EXPECT_EQ(RunaHelper::InstantiateDump("Prefabs/Broken", room), nullptr);
}

// The tree has a renderer at the root, an object without one in the middle, a renderer below that
// and an inactive renderer, to show which of them each helper reaches.
TEST_F(SceneHelpers, RendererLayersAndShaders) {
    engine::GameObject* root = engine::GameObject::Create("root");
    root->AddComponent<engine::MeshRenderer>();
    engine::GameObject* plain = engine::GameObject::Create("plain", root);
    engine::GameObject* drawn = engine::GameObject::Create("drawn", plain);
    drawn->AddComponent<engine::MeshRenderer>();
    engine::GameObject* hidden = engine::GameObject::Create("hidden", root, false);
    hidden->AddComponent<engine::MeshRenderer>();
    // The name "UI" resolves to layer 5. The walk goes on through "plain", which has no renderer
    // and keeps its layer, and still reaches "drawn" beneath it.
    RunaHelper::SetAllRenderersLayer(root, "UI");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(drawn->layer(), 5);
    EXPECT_EQ(plain->layer(), 0); // no renderer
    EXPECT_EQ(hidden->layer(), 0); // inactive

    const auto shared = engine::Material::Create("Sprites/Default");
    auto* mine = drawn->GetComponent<engine::MeshRenderer>();
    // The same material object goes to "drawn" and, below, to "other", which is outside the tree.
    // That is how the test sees whether a shader change leaks to other users.
    mine->SetSharedMaterial(shared);
    hidden->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("Sprites/Default"));
    engine::GameObject* other = engine::GameObject::Create("other");
    other->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
    const auto cover = engine::Shader::Find("QVShader/CoverDest");
    ASSERT_NE(cover, nullptr);
    // The shader is set on a material of the renderer's own, not on the shared one. Unlike the
    // layer change, this also reaches the inactive renderer.
    RunaHelper::SetShader(root, cover);
    EXPECT_EQ(mine->sharedMaterial()->shader(), cover);
    EXPECT_EQ(hidden->GetComponent<engine::MeshRenderer>()->sharedMaterial()->shader(), cover);
    EXPECT_NE(shared->shader(), cover); // another user of the shared material keeps its shader
    EXPECT_EQ(root->GetComponent<engine::MeshRenderer>()->sharedMaterial(), nullptr); // no material: left alone
}

// The unit cube scaled by 2 at x = 10 covers 9..11 on x and -1..1 on y and z. The marker has no
// mesh, so its position alone counts and lifts the top from 1 to 5. The inactive object at 100
// must not stretch the box.
TEST_F(SceneHelpers, WorldBoxesSpanMeshesAndPositions) {
    engine::GameObject* root = engine::GameObject::Create("root");
    root->transform()->SetPosition({10, 0, 0});
    root->transform()->SetLocalScale({2, 2, 2});
    root->AddComponent<engine::MeshFilter>()->sharedMesh = UnitCube();
    engine::GameObject* marker = engine::GameObject::Create("marker", root);
    // SetPosition works in world space, so the root's scale and offset do not move the marker away
    // from (10, 5, 0).
    marker->transform()->SetPosition({10, 5, 0});
    engine::GameObject* far = engine::GameObject::Create("far", root, false);
    far->transform()->SetPosition({100, 100, 100});
    const engine::Bounds box = RunaHelper::CalcGamaObjectBoundsInWorld(root);
    EXPECT_EQ(box.min(), Vector3(9, -1, -1));
    EXPECT_EQ(box.max(), Vector3(11, 5, 1));
    // With the root itself inactive nothing is gathered, and the result is a zero-sized box at the
    // origin. Callers cannot tell that from a real point there.
    root->SetActive(false);
    const engine::Bounds none = RunaHelper::CalcGamaObjectBoundsInWorld(root);
    EXPECT_EQ(none.center, Vector3(0, 0, 0));
    EXPECT_EQ(none.size(), Vector3(0, 0, 0));
}

TEST_F(SceneHelpers, ABoxIsDrawnAsItsTwelveEdges) {
    RunaHelper::DebugDrawBounds(engine::Bounds({1, 2, 3}, {2, 4, 6}), engine::Color::red());
    auto& rendering = engine().Module<engine::SceneRendering>();
    // The drawn lines reach the render list only when the frame is collected, so this has to come
    // before the list is read.
    rendering.Collect();
    const auto& items = rendering.list().items();
    ASSERT_EQ(items.size(), 12u);
    // Each edge runs along one axis with the box's length on it: four each of 2, 4 and 6 units.
    std::map<int, int> byLength;
    for (const auto& item : items) {
        const auto& v = rendering.list().vertices();
        // Vertices 0 and 3 of an item lie at opposite ends of its edge. Two of the three
        // differences are about zero on an axis-aligned edge, so the sum is its length, and
        // rounding makes it usable as a map key.
        const engine::Vector3 a = v[item.firstVertex].position, b = v[item.firstVertex + 3].position;
        const engine::Vector3 d = b - a;
        ++byLength[int(std::lround(std::abs(d.x) + std::abs(d.y) + std::abs(d.z)))];
    }
    EXPECT_EQ(byLength, (std::map<int, int>{{2, 4}, {4, 4}, {6, 4}}));
}

// Both objects carry one triangle. The part sits 2 units along z from the target and is wound the
// other way, so the test can see both the change of space and the order of the indices.
TEST_F(SceneHelpers, MeshCollidersMergeIntoTheTarget) {
    engine::GameObject* target = engine::GameObject::Create("slide");
    target->transform()->SetPosition({1, 0, 0});
    target->AddComponent<engine::MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    engine::GameObject* part = engine::GameObject::Create("part", target);
    part->transform()->SetLocalPosition({0, 0, 2});
    part->AddComponent<engine::MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1});
    part->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    Step();
    engine::MeshCollider* merged = RunaHelper::CombineMeshCollidersToTarget(target, true);
    ASSERT_NE(merged, nullptr);
    // The old colliders and the part's rigid body are looked for after a frame has passed, so a
    // removal that only takes effect at the end of the frame is counted too.
    Step();
    EXPECT_EQ(target->GetComponents<engine::MeshCollider>(), (std::vector<engine::MeshCollider*>{merged}));
    EXPECT_EQ(part->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_EQ(part->GetComponent<engine::Rigidbody>(), nullptr);
    // Three vertices come from each collider, the target's first. Index 4 is the part's second
    // vertex: (1, 0, 0) plus its local offset (0, 0, 2). The target's own world x of 1 must not be
    // added.
    ASSERT_EQ(merged->vertices().size(), 6u);
    EXPECT_EQ(merged->vertices()[4], Vector3(1, 0, 2)); // the part's vertices in the target's space
    // The part's indices are shifted by the three vertices before them: {0, 2, 1} becomes {3, 5,
    // 4}. The order within the triangle stays, so it still faces the same way.
    EXPECT_EQ(merged->triangles(), (std::vector<int>{0, 1, 2, 3, 5, 4}));
    // The merged shape is in the world: a ray reaches the part's triangle.
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast(engine::Ray{{1.2f, 0.2f, -5}, {0, 0, 1}}, hit));
    Step();
    // Starting at z = 1 leaves the target's own triangle at z = 0 behind, so only the part's at z
    // = 2 can be hit, one unit on. World x = 1.2 is 0.2 in the target's space, inside the
    // triangle.
    EXPECT_TRUE(engine::Physics::Raycast(engine::Ray{{1.2f, 0.2f, 1}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 1, 1e-4);
}

// Two boxes stand one behind the other on the camera's axis, so a ray through the screen centre
// meets "near" first and "far" only if something lets it past.
TEST_F(SceneHelpers, CameraRaysAgainstObjects) {
    failOnErrorLogs = false;
    engine::GameObject* near = Box("near", {0, 0, 0});
    engine::GameObject* far = Box("far", {0, 0, 5});
    engine::RaycastHit hit;
    EXPECT_FALSE(QVRunaHelper::IsScreenPointHitGameObject({50, 50, 0}, near)); // no camera yet
    // ~0 is a mask with every layer in it, and the null camera stands for the main one, which does
    // not exist yet.
    EXPECT_FALSE(QVRunaHelper::ScreenPointRaycastClosestPoint({50, 50, 0}, ~0, 1000, nullptr, hit));
    engine::Camera* camera = MainCamera();
    Step();
    EXPECT_TRUE(QVRunaHelper::IsScreenPointHitGameObject({50, 50, 0}, near));
    EXPECT_FALSE(QVRunaHelper::IsScreenPointHitGameObject({50, 50, 0}, far)); // hidden behind the near box
    // With the flag set the object counts as hit even though another box is in front of it, and
    // the hit record describes that object.
    EXPECT_TRUE(QVRunaHelper::IsScreenPointHitGameObject({50, 50, 0}, far, camera, true, &hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
    // Pixel 90 is 40 px from the centre, so 4 world units off the axis, while the box reaches only
    // 0.5.
    EXPECT_FALSE(QVRunaHelper::IsScreenPointHitGameObject({90, 90, 0}, near));

    ASSERT_TRUE(QVRunaHelper::ScreenPointRaycastClosestPoint({50, 50, 0}, ~0, 1000, nullptr, hit));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-3); // the near box's front face
    // The camera is at z = -10 and the nearest face about 9.5 units away, so a ray of length 2
    // ends long before it.
    EXPECT_FALSE(QVRunaHelper::ScreenPointRaycastClosestPoint({50, 50, 0}, ~0, 2, camera, hit)); // too short
    near->SetLayer(8);
    Step();
    // The mask leaves out layer 8, where the near box now is, so the ray passes it and the far one
    // becomes the closest hit.
    ASSERT_TRUE(QVRunaHelper::ScreenPointRaycastClosestPoint({50, 50, 0}, ~(1 << 8), 1000, camera, hit));
    EXPECT_EQ(hit.collider->gameObject(), far);

    // The world point only sets the direction: it is projected to the screen and a ray is cast
    // through that pixel. The point lies inside "far", yet the first collider on the way is
    // "near".
    EXPECT_TRUE(QVRunaHelper::IsWorldPointHitGameObject({0, 0, 5}, near));
    EXPECT_TRUE(QVRunaHelper::IsWorldPointHitGameObject({0, 0, 5}, far, camera, true, nullptr));
    // For world points a null camera means no hit, even with a main camera in the scene.
    // ScreenPointRaycastClosestPoint above falls back to the main camera instead.
    EXPECT_FALSE(QVRunaHelper::IsWorldPointHitGameObject({0, 0, 5}, far, nullptr, true, nullptr));
}

// The panel is 2 x 2 units, so its corners lie one unit either side of its position.
TEST_F(SceneHelpers, CornersOnTheScreen) {
    engine::Camera* camera = MainCamera();
    engine::GameObject* go = engine::GameObject::Create("panel");
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({2, 2});
    struct Case {
        Vector3 at;
        int corners;
    };
    // The camera sees x and y in -5..5; a corner on the right or top edge is outside.
    for (const Case c : {Case{{0, 0, 0}, 4}, Case{{4.5f, 0, 0}, 2}, Case{{4, 0, 0}, 2}, Case{{-4, 0, 0}, 4},
                         Case{{4, 4, 0}, 1}, Case{{20, 0, 0}, 0}}) {
        // At x = 4.5 the corners are at 3.5 and 5.5, so two are seen. At x = 4 the right pair is
        // exactly at 5 and does not count, while at x = -4 the left pair at -5 does. At (4, 4)
        // only the corner (3, 3) is left.
        rect->SetAnchoredPosition({c.at.x, c.at.y});
        EXPECT_EQ(ext::CountCornersVisibleFrom(rect, camera), c.corners) << c.at.x << "," << c.at.y;
    }
    rect->SetAnchoredPosition({0, 0});
    EXPECT_TRUE(ext::IsFullyVisibleFrom(rect, camera));
    // Two of four corners are inside here: enough for visible, not for fully visible. The test
    // goes by corners alone.
    rect->SetAnchoredPosition({4.5f, 0});
    EXPECT_FALSE(ext::IsFullyVisibleFrom(rect, camera));
    EXPECT_TRUE(ext::IsVisibleFrom(rect, camera));
    EXPECT_EQ(ext::CountCornersVisibleFrom(rect, nullptr), 0);

    const auto texture = engine::Texture2D::Create(2, 2);
    // Null entries are kept in place, so an index means the same in the list and in the array.
    const auto array = ext::ToTextureArray({texture, nullptr});
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[0], texture);
    EXPECT_EQ(array[1], nullptr);
}

TEST_F(SceneHelpers, ChangeSkinShowsTheNewSkinAtOnce) {
    auto pet = skeletontest::MakePet();
    engine::GameObject* go = engine::GameObject::Create("pet");
    auto* animation = go->AddComponent<engine::SkeletonAnimation>();
    animation->skeletonDataAsset = engine::SkeletonDataAsset::FromData(pet.data);
    animation->Initialize();
    ASSERT_TRUE(animation->valid());
    // Reads the slot afresh on each call and gives an empty string when it holds no region
    // attachment, so an empty slot fails the comparison rather than crashing.
    auto eyePath = [&] {
        auto region = std::dynamic_pointer_cast<engine::RegionAttachment>(animation->skeleton()->FindSlot("eye")->attachment());
        return region ? region->path : std::string();
    };
    animation->skeleton()->FindSlot("eye")->SetAttachment(nullptr); // off the setup pose
    // The eye slot was just emptied, so finding eye_red there, with no frame in between, shows
    // that the change also refills the slots and does not wait for the next update.
    ext::ChangeSkin(animation, "red");
    EXPECT_EQ(eyePath(), "eye_red");
    EXPECT_EQ(animation->skeleton()->skin()->name(), "red");
    failOnErrorLogs = false;
    // A skin the data does not have leaves the current one in place; an error log is allowed here.
    ext::ChangeSkin(animation, "blue");
    EXPECT_EQ(animation->skeleton()->skin()->name(), "red");
    // The cast picks the overload, as there is one for each kind of skeleton. A null skeleton has
    // to be accepted quietly.
    ext::ChangeSkin(static_cast<engine::SkeletonAnimation*>(nullptr), "red");

    // The same on a skeleton drawn in the UI.
    auto* graphic = engine::GameObject::Create("ui pet")->AddComponent<engine::SkeletonGraphic>();
    graphic->skeletonDataAsset = engine::SkeletonDataAsset::FromData(pet.data);
    graphic->Initialize();
    ASSERT_TRUE(graphic->valid());
    graphic->skeleton()->FindSlot("eye")->SetAttachment(nullptr);
    ext::ChangeSkin(graphic, "red");
    auto region = std::dynamic_pointer_cast<engine::RegionAttachment>(graphic->skeleton()->FindSlot("eye")->attachment());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->path, "eye_red");
}

TEST_F(SceneHelpers, TheTouchRelayReadsTheFirstFinger) {
    engine::GameObject* go = engine::GameObject::Create("pad");
    auto* relay = go->AddComponent<WguiEventDelegate>();
    std::vector<std::string> calls;
    relay->OnTouchBegin.Add([&](WguiEventDelegate*) { calls.push_back("begin"); });
    relay->OnMoving.Add([&](WguiEventDelegate*) { calls.push_back("moving"); });
    relay->OnTouchEnd.Add([&](WguiEventDelegate*) { calls.push_back("end"); });
    relay->OnSingleClick.Add([&](WguiEventDelegate*) { calls.push_back("click"); });
    relay->OnDoubleTouch.Add([&](WguiEventDelegate*) { calls.push_back("double"); });
    // A queued event is only read when a frame runs, so each touch is followed by a step. The
    // messages sent afterwards then find the finger at its new place.
    auto touch = [this](engine::InputEvent::Kind kind, float x, float y) {
        engine::InputSystem::Current()->Queue({kind, 0, 3, {x, y}});
        Step();
    };
    touch(engine::InputEvent::Kind::TouchDown, 10, 20);
    go->SendMessage("OnPress", true);
    EXPECT_EQ(relay->PixelTouchBeginPos, engine::Vector2(10, 20));
    touch(engine::InputEvent::Kind::TouchMove, 15, 30);
    go->SendMessage("OnDrag", engine::Vector2(99, 99)); // the argument is not used
    // The offset is the finger's move since the last recorded place: (15, 30) - (10, 20) = (5,
    // 10). After this first move it equals the total.
    EXPECT_EQ(relay->PixelOffsetPos, engine::Vector2(5, 10));
    EXPECT_EQ(relay->PixelLastTouchPos, engine::Vector2(15, 30));
    EXPECT_EQ(relay->PixelTotalOffsetPos, engine::Vector2(5, 10));
    // No OnDrag is sent for this move, so the release itself has to read the finger again: (25,
    // 30) - (10, 20) gives the total (15, 10). The finger is lifted only later, after the
    // messages, so there is still a touch to read.
    touch(engine::InputEvent::Kind::TouchMove, 25, 30);
    go->SendMessage("OnPress", false);
    EXPECT_EQ(relay->PixelTotalOffsetPos, engine::Vector2(15, 10));
    go->SendMessage("OnClick");
    go->SendMessage("OnDoubleClick");
    // This message must be accepted, but it adds nothing to the list of calls checked next.
    go->SendMessage("RemoveEventFocus");
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "moving", "end", "click", "double"}));
    touch(engine::InputEvent::Kind::TouchUp, 25, 30);

    // The base listener goes with its graphic's Remove.
    engine::GameObject* button = engine::GameObject::Create("button");
    auto* image = button->AddComponent<engine::Image>();
    Quova::MODULE::EventTriggerListener::Get(button);
    // Remove is given the Image, not the object, and takes the listener off the object that the
    // graphic sits on. The step afterwards lets the removal take effect.
    Quova::MODULE::EventTriggerListener::Remove(image);
    Step();
    EXPECT_EQ(button->GetComponent<Quova::MODULE::EventTriggerListener>(), nullptr);
    Quova::MODULE::EventTriggerListener::Remove(static_cast<engine::Graphic*>(nullptr));
}

TEST_F(SceneHelpers, PicturesAndBundlesFromLocalUrls) {
    testsupport::TempDir dir;
    // Four bytes a pixel, red, green, blue and alpha, in a picture two wide and one high. Pixel
    // (1, 0) is blue, so checking it shows that the columns keep their order.
    const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 0, 255, 255}; // red, blue
    ASSERT_TRUE(engine::image::WritePngFile(dir / "pic.png", pixels.data(), 2, 1, 4));
    std::ofstream(dir / "bad.png") << "not a picture";
    const std::string url = "file://" + (dir / "pic.png").string();

    const auto texture = FileHelper::ReadTexture(url);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->GetPixel32(1, 0).b, 255);
    EXPECT_EQ(FileHelper::ReadTexture((dir / "pic.png").string()), nullptr); // a plain path is not fetched
    failOnErrorLogs = false;
    // A file that does not decode and a file that is not there end the same way, with a null
    // texture and no exception.
    EXPECT_EQ(FileHelper::ReadTexture("file://" + (dir / "bad.png").string()), nullptr);
    EXPECT_EQ(FileHelper::ReadTexture("file://" + (dir / "none.png").string()), nullptr);

    Holder* holder = engine::GameObject::Create("holder")->AddComponent<Holder>();
    std::vector<std::shared_ptr<engine::Texture2D>> got;
    auto keep = [&got](std::shared_ptr<engine::Texture2D> t) { got.push_back(std::move(t)); };
    // This overload hands its result to a callback and needs a running coroutine, so nothing has
    // arrived right after the start and the test has to step.
    holder->StartCoroutine(FileHelper::ReadTexture(url, keep));
    EXPECT_TRUE(got.empty());
    Step(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0], nullptr);
    // The callback runs with null inside StartCoroutine itself, before any step, so whoever passes
    // one must be ready for both.
    holder->StartCoroutine(FileHelper::ReadStreamingAssetsTexture("pic.png", keep)); // plain folder: none at once
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], nullptr);

    engine::AssetBundleBuilder builder;
    // The same JSON is stored twice, as text and as an object template. Only the GameObject entry
    // can turn into an object in the scene.
    const std::string cat = R"({"name": "Cat"})";
    builder.AddAsset("assets/readme.txt", "TextAsset", engine::Bytes(cat.begin(), cat.end()));
    builder.AddAsset("assets/prefabs/cat.prefab", "GameObject", engine::Bytes(cat.begin(), cat.end()));
    ASSERT_TRUE(builder.Write(dir / "cat.bundle"));
    holder->StartCoroutine(FileHelper::LoadAssetbundleFromLocal(dir.Path().string(), "cat.bundle"));
    // The bundle is read over the next frames, so the copy, named with the "(Clone)" suffix, is
    // not there yet.
    EXPECT_EQ(engine::GameObject::Find("Cat(Clone)"), nullptr);
    Step(2);
    EXPECT_NE(engine::GameObject::Find("Cat(Clone)"), nullptr);
    // Earlier parts of this test log errors on purpose. Clearing them makes sure that the count
    // below comes from the missing bundle.
    ClearLogs();
    holder->StartCoroutine(FileHelper::LoadAssetbundleFromLocal(dir.Path().string(), "none.bundle"));
    Step(2);
    EXPECT_GE(CountLogs(engine::LogType::Error), 1);
}

TEST_F(SceneHelpers, PicturesFromALoopbackServer) {
    const std::vector<std::uint8_t> pixels{0, 255, 0, 255};
    const std::vector<std::uint8_t> png = engine::image::EncodePng(pixels.data(), 1, 1, 4);
    engine::HttpServer server;
    // The handler captures the encoded bytes by value, so they stay with it for as long as the
    // server keeps it.
    server.Get("/pic.png", [png](const engine::HttpServerRequest&) {
        engine::HttpServerResponse response;
        response.contentType = "image/png";
        response.body.assign(png.begin(), png.end());
        return response;
    });
    server.Get("/text", [](const engine::HttpServerRequest&) { return engine::HttpServerResponse{200, "text/plain", "hello", {}}; });
    // Port 0 asks the system for any free port, so parallel runs do not collide; the real number
    // is read back for the address.
    ASSERT_TRUE(server.Start(0));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());

    // This call blocks the test until the answer is in, so the server has to answer from another
    // thread.
    const auto texture = FileHelper::ReadTexture(base + "/pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel32(0, 0).g, 255);
    failOnErrorLogs = false;
    // A successful answer whose body is not a picture gives null, just like a path the server does
    // not know.
    EXPECT_EQ(FileHelper::ReadTexture(base + "/text"), nullptr);
    EXPECT_EQ(FileHelper::ReadTexture(base + "/missing.png"), nullptr);

    Holder* holder = engine::GameObject::Create("holder")->AddComponent<Holder>();
    std::vector<std::shared_ptr<engine::Texture2D>> got;
    auto keep = [&got](std::shared_ptr<engine::Texture2D> t) { got.push_back(std::move(t)); };
    holder->StartCoroutine(FileHelper::ReadTexture(base + "/pic.png", keep));
    holder->StartCoroutine(FileHelper::ReadTexture(base + "/missing.png", keep));
    // Answers arrive in real time, not in frames, so each step is followed by a 10 ms sleep. After
    // 500 rounds, at least 5 seconds, the loop gives up and the check below fails instead of the
    // test hanging.
    for (int i = 0; i < 500 && got.size() < 2; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(got.size(), 2u);
    // The two requests may finish in either order, so the test counts one null among the results
    // instead of looking at a fixed place. A failed request still calls back, once.
    EXPECT_EQ(std::count(got.begin(), got.end(), nullptr), 1);
    server.Stop();
}

// The first call fixes the path for the whole process, so this test has to be the first in its run
// to ask for these paths.
TEST_F(SceneHelpers, TheBaseFoldersAreTakenOnceForTheRun) {
    testsupport::TempDir first, second;
    engine::Folders::SetStreamingAssets(first.Path());
    engine::Folders::SetPersistent(first.Path() / "save");
    EXPECT_EQ(Platform::STREAMING_ASSETS_PATH(), first.Path().generic_string());
    EXPECT_EQ(Platform::PERSISTENT_DATA_PATH(), (first.Path() / "save").generic_string());
    // The engine's folder really changes here, but the helper still answers with the first one.
    // Folders must therefore be set before anyone asks.
    engine::Folders::SetStreamingAssets(second.Path());
    EXPECT_EQ(Platform::STREAMING_ASSETS_PATH(), first.Path().generic_string());
}

} // namespace
