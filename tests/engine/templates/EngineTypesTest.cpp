/*
 * Turns object templates written as JSON into live game objects, checks the values that reach
 * their components, and writes live objects back to JSON. The fixture points the resource system
 * at a temporary folder, so pictures and material files are written there before a template or a
 * load names them by path. The largest test sets fields across graphics, physics, skeleton and
 * mesh components and finishes with a round trip. Others cover type registration, fields that do
 * not read, and materials linked by path or by shader name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineTypes.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/platform/Folders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/BoneFollower.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace templatetypestest {

// Built-in resources in a temporary folder, with pictures written as PNG files.
class ResourceFixture : public testsupport::EngineFixture {
protected:
    // The cache is cleared after the folder changes, because tests reuse paths such as
    // "Textures/dot" and must not get an asset loaded by an earlier one.
    void SetUp() override {
        EngineFixture::SetUp();
        Folders::SetResources(resources.Path());
        Resources::ClearCache();
    }
    // The engine is taken down first, while the folder and the cached assets are still in place.
    // Only then is the cache emptied and the folder setting put back.
    void TearDown() override {
        EngineFixture::TearDown();
        Resources::ClearCache();
        Folders::ResetToDefaults();
    }
    // The path has no extension, just as Resources::Load takes it. The stream is a temporary that
    // closes at the end of its statement, so the file is complete when this returns.
    void WritePicture(const std::string& path, int width, int height, Color color) {
        auto t = Texture2D::Create(width, height);
        t->Fill(color);
        const auto png = t->EncodeToPNG();
        const auto file = resources.Path() / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // A live tree written as a template and built again writes the same document (the copy's root
    // name aside).
    static void ExpectRoundTrip(const GameObject& live) {
        Json first = ObjectTemplate::FromObject(live).document();
        GameObject* copy = ObjectTemplate(first, "copy").Instantiate();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(copy, nullptr);
        Json second = ObjectTemplate::FromObject(*copy).document();
        second["name"] = first["name"];
        // Compares the dumped text, so a failure shows both documents in full.
        EXPECT_EQ(DumpJson(first), DumpJson(second));
    }
    // Lives as long as the fixture object, so the folder still exists while TearDown runs.
    testsupport::TempDir resources;
};

} // namespace templatetypestest

namespace {

using templatetypestest::ResourceFixture;

// A component whose Component part is not at its start (an interface comes first).
struct Shiny {
    virtual ~Shiny() = default;
    // This data and the virtual table pointer come ahead of the Component part in Badge, so a
    // Component pointer to a Badge has a different address from the Badge itself.
    double glow[2] = {};
};
class Badge : public Shiny, public Component {
public:
    int stars = 0;
    std::string title;
    // Built once, on first use. The names are the keys in the template's "fields"; glow is not
    // listed, so it is neither read nor written.
    static const FieldTable& Fields() {
        static const FieldTable t = FieldTable::Of<Badge>().Add("stars", &Badge::stars).Add("title", &Badge::title);
        return t;
    }
};
using EngineTypesTest = ResourceFixture;

TEST_F(EngineTypesTest, RegistrationIsRepeatableAndRestoresClearedTypes) {
    // Starts from an empty registry, then registers twice: the first call must bring everything
    // back and the second must do no harm. It also leaves the types in place for later tests.
    ComponentTypes::Clear();
    RegisterEngineTypes();
    RegisterEngineTypes();
    for (const char* name : {"Camera", "SpriteRenderer", "MeshFilter", "MeshRenderer", "WorldText", "Rigidbody2D",
                             "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "EdgeCollider2D", "Rigidbody",
                             "SphereCollider", "BoxCollider", "CapsuleCollider", "MeshCollider", "SkeletonAnimation",
                             "SkeletonRenderer", "BoneFollower", "SkeletonUtility", "SkeletonUtilityBone",
                             "ParticleSystem", "AudioSource", "Animator"}) {
        const ComponentType* type = ComponentTypes::Find(name);
        ASSERT_NE(type, nullptr) << name;
        // Without a field table, a template could name the type but not set any of its values.
        EXPECT_NE(type->fields, nullptr) << name;
    }
}

TEST_F(EngineTypesTest, FieldsReachAComponentWhoseComponentPartIsNotFirst) {
    ComponentTypes::Register<Badge>("Badge");
    auto tmpl = ObjectTemplate::Parse(R"({"components": [{"type": "Badge", "fields": {"stars": 3, "title": "gold"}}]})");
    GameObject* o = tmpl->Instantiate();
    auto* badge = o->GetComponent<Badge>();
    EXPECT_EQ(badge->stars, 3);
    EXPECT_EQ(badge->title, "gold");
    // A write through an address that was not adjusted to the Badge could land in the Shiny part,
    // so this value has to be untouched.
    EXPECT_EQ(badge->glow[0], 0.0);
    badge->stars = 5;
    const Json written = ObjectTemplate::FromObject(*o).document()["components"][0]["fields"];
    // Compares the whole object, so an extra key would fail as well as a wrong value.
    EXPECT_EQ(written, Json::parse(R"({"stars": 5, "title": "gold"})"));
}

TEST_F(EngineTypesTest, WorldTemplateSetsFieldsOfEveryModuleThroughTheirSetters) {
    // Width and height differ, so a swapped rectangle would show in the check below.
    WritePicture("Textures/dot", 8, 4, Color::red());
    // Enum fields are given as numbers: clearFlags 3 is checked below as Depth, bodyType 1 as
    // Kinematic and constraints 4 as frozen rotation. The follower names its target by object and
    // component type.
    auto tmpl = ObjectTemplate::Parse(R"({"name": "Room",
      "components": [{"type": "Camera", "fields": {"orthographicSize": 3, "depth": 2, "clearFlags": 3,
                                                  "backgroundColor": {"r": 0, "g": 0, "b": 0, "a": 1}}}],
      "children": [
        {"name": "Pet", "position": {"x": 1, "y": 2}, "components": [
          {"type": "SpriteRenderer", "fields": {"sprite": "Textures/dot", "sortingLayer": "pop", "sortingOrder": 4,
             "flipX": true, "materials": [{"shader": "Sprites/Default", "properties": {"_Color": {"r": 0.5}}}]}},
          {"type": "Rigidbody2D", "fields": {"bodyType": 1, "gravityScale": 0, "constraints": 4}},
          {"type": "BoxCollider2D", "fields": {"size": {"x": 2, "y": 1}, "offset": {"x": 0.5}, "isTrigger": true,
             "sharedMaterial": {"friction": 0.1}}}]},
        {"name": "Ball", "components": [
          {"type": "Rigidbody", "fields": {"mass": 3, "useGravity": false}},
          {"type": "SphereCollider", "fields": {"radius": 0.25, "center": {"y": 1}}}]},
        {"name": "Rig", "components": [
          {"type": "SkeletonAnimation", "fields": {"animationName": "idle", "loop": true, "timeScale": 2}},
          {"type": "SkeletonRenderer", "fields": {"sortingOrder": 7}},
          {"type": "BoneFollower", "fields": {"skeletonAnimation": {"ref": "Rig", "type": "SkeletonAnimation"},
                                              "boneName": "hat"}}]},
        {"name": "Quad", "components": [
          {"type": "MeshFilter", "fields": {"mesh": {"vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 0, "z": 0},
                                                                  {"x": 0, "y": 1, "z": 0}], "triangles": [0, 1, 2]}}},
          {"type": "MeshRenderer", "fields": {"sortingLayer": "commonui"}}]}]})",
                                      "Room");
    ASSERT_TRUE(tmpl);
    GameObject* room = tmpl->Instantiate();
    ASSERT_NE(room, nullptr);

    auto* cam = room->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->orthographicSize, 3);
    EXPECT_EQ(cam->depth, 2);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);

    GameObject* pet = room->transform()->Find("Pet")->gameObject();
    auto* sprite = pet->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->sprite);
    EXPECT_EQ(sprite->sprite->name(), "dot");
    EXPECT_EQ(sprite->sprite->rect(), Rect(0, 0, 8, 4));
    EXPECT_EQ(sprite->sprite, Resources::Load<Sprite>("Textures/dot")) << "shared with the resources";
    EXPECT_EQ(sprite->sortingLayerName(), "pop");
    EXPECT_EQ(sprite->sortingOrder(), 4);
    EXPECT_TRUE(sprite->flipX);
    ASSERT_TRUE(sprite->sharedMaterial());
    // The template gives only r; the channels it leaves out read as 1.
    EXPECT_EQ(sprite->sharedMaterial()->GetColor("_Color"), Color(0.5f, 1, 1, 1));

    auto* body = pet->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(body->freezeRotation());
    auto* box = pet->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->size(), Vector2(2, 1));
    EXPECT_FLOAT_EQ(box->sharedMaterial().friction, 0.1f);
    // The physics queries below come after a step, so that the bodies and shapes made from the
    // template have been through the engine.
    Step();
    // The shape reached the physics world where the fields put it: centred at x 1.5, 2 wide.
    EXPECT_EQ(Physics2D::OverlapPoint({2.4f, 2}), box);
    // The pet stands at x = 1 and the offset adds 0.5, so the box covers 0.5 to 2.5: 2.4 lies
    // inside and 0.4 just outside.
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 2}), nullptr);

    GameObject* ball = room->transform()->Find("Ball")->gameObject();
    EXPECT_FLOAT_EQ(ball->GetComponent<Rigidbody>()->mass(), 3);
    EXPECT_FALSE(ball->GetComponent<Rigidbody>()->useGravity());
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->radius(), 0.25f);

    GameObject* rig = room->transform()->Find("Rig")->gameObject();
    auto* anim = rig->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(anim->animationName(), "idle") << "waits for the data asset";
    EXPECT_EQ(anim->timeScale, 2);
    EXPECT_EQ(rig->GetComponent<SkeletonRenderer>()->sortingOrder(), 7);
    // The reference was text in the template and has become a pointer to the component in this
    // same instance.
    EXPECT_EQ(rig->GetComponent<BoneFollower>()->skeletonAnimation.Get(), anim);

    GameObject* quad = room->transform()->Find("Quad")->gameObject();
    ASSERT_TRUE(quad->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(quad->GetComponent<MeshFilter>()->sharedMesh->triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(quad->GetComponent<MeshRenderer>()->sortingLayerName(), "commonui");

    // A sprite cut from a picture at run time travels as its picture and rectangle.
    auto* cut = GameObject::Create("Cut", room)->AddComponent<SpriteRenderer>();
    // Covers columns 2 to 6 of a picture 8 wide, so the path alone could not describe it, unlike
    // the sprite of the whole picture.
    cut->sprite = Sprite::Create(Resources::Load<Texture>("Textures/dot"), Rect(2, 0, 4, 4), {0, 0});
    const Json doc = ObjectTemplate::FromObject(*room).document();
    EXPECT_EQ(doc["children"][0]["components"][0]["fields"]["sprite"], "Textures/dot");
    EXPECT_EQ(doc["children"][0]["components"][0]["fields"]["materials"][0]["shader"], "Sprites/Default");
    // Index 4, because the cut sprite was added to the room after Pet, Ball, Rig and Quad. It is
    // written as an object with a texture key and not as a plain path.
    EXPECT_EQ(doc["children"][4]["components"][0]["fields"]["sprite"]["texture"], "Textures/dot");
    EXPECT_EQ(doc["children"][2]["components"][2]["fields"]["skeletonAnimation"]["type"], "SkeletonAnimation");
    // Runs last, so the round trip covers the cut sprite and the references along with the fields
    // from the template.
    ExpectRoundTrip(*room);
}

TEST_F(EngineTypesTest, MistypedOrMissingAssetsLeaveTheRestOfTheComponent) {
    // The bad values below are meant to be logged, and those logs must not fail the test.
    failOnErrorLogs = false;
    auto tmpl = ObjectTemplate::Parse(R"({"name": "Odd", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Textures/none", "sortingOrder": 2,
           "materials": ["No/Such Shader", {"properties": {}}]}},
        {"type": "CircleCollider2D", "fields": {"radius": "big", "offset": {"x": 1}}}]})");
    ASSERT_TRUE(tmpl);
    GameObject* odd = tmpl->Instantiate();
    auto* r = odd->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(r->sprite);
    // The sprite before this field did not load, yet the order was still applied: one failed field
    // does not end the reading.
    EXPECT_EQ(r->sortingOrder(), 2);
    EXPECT_TRUE(r->sharedMaterials().empty()) << "a list that does not read keeps the old one";
    auto* circle = odd->GetComponent<CircleCollider2D>();
    // "big" is not a number, so the radius stays at 0.5, while the offset after it is still read.
    EXPECT_FLOAT_EQ(circle->radius(), 0.5f);
    EXPECT_EQ(circle->offset(), Vector2(1, 0));
    EXPECT_GE(CountLogs(LogType::Warning, "radius"), 1);
}

} // namespace

namespace {

using MaterialFileTest = templatetypestest::ResourceFixture;

TEST_F(MaterialFileTest, MaterialFilesLoadByPathAndTemplatesLinkThemByPathOrShaderName) {
    // Written first, because the material file below links to this picture by path.
    WritePicture("Textures/dot", 2, 2, Color::green());
    std::filesystem::create_directories(resources.Path() / "Materials");
    std::ofstream(resources.Path() / "Materials/glow.mat")
        << R"({"shader": "Sprites/Default", "renderQueue": 3100, "properties": {"_Color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "_MainTex": "Textures/dot"}})";
    // Has no shader, which is what makes it unusable as a material.
    std::ofstream(resources.Path() / "Materials/bad.mat") << R"({"properties": {}})";

    auto glow = Resources::Load<Material>("Materials/glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->name(), "glow");
    EXPECT_EQ(glow->renderQueue(), 3100);
    EXPECT_FLOAT_EQ(glow->GetColor("_Color").g, 0.5f);
    EXPECT_EQ(glow->mainTexture(), Resources::Load<Texture>("Textures/dot")) << "its texture is a link too";

    auto tmpl = ObjectTemplate::Parse(R"({"name": "Lamp", "components": [{"type": "SpriteRenderer", "fields": {
        "materials": [{"asset": "Materials/glow"}, "Materials/glow.mat", "Sprites/Default"]}}]})");
    ASSERT_TRUE(tmpl);
    auto* r = tmpl->Instantiate()->GetComponent<SpriteRenderer>();
    ASSERT_EQ(r->sharedMaterials().size(), 3u);
    // The same pointer as the direct load, so renderers that link one file share one material.
    EXPECT_EQ(r->sharedMaterials()[0], glow);
    EXPECT_EQ(r->sharedMaterials()[1], glow) << "a plain text that names no shader is a material's path";
    // A shader's name gives a material of its own on that shader, even though the file's material
    // uses the same one.
    EXPECT_NE(r->sharedMaterials()[2], glow);
    EXPECT_EQ(r->sharedMaterials()[2]->shader()->name(), "Sprites/Default");
    // Written back by path, so copies share the file's material.
    EXPECT_EQ(ObjectTemplate::FromObject(*r->gameObject()).document()["components"][0]["fields"]["materials"][0], "Materials/glow");

    // The load that follows is expected to log an error.
    failOnErrorLogs = false;
    EXPECT_FALSE(Resources::Load<Material>("Materials/bad"));
    EXPECT_EQ(CountLogs(LogType::Error, "Materials/bad is not a material"), 1);
}

} // namespace
