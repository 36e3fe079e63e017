/*
 * Checks JSON templates from text to live objects: Parse turns the text into a template,
 * Instantiate builds a tree from it, and Clone does the same starting from an object that already
 * exists. Spinner acts as the probe, because its Awake records which values and links were in
 * place when the hook ran. The fixture registers component types by name and points the resource
 * folder at a temporary directory, so tests that load by path first write their own files there.
 * The type registry, folder setting and asset cache are reached through static calls and outlive a
 * test, so TearDown has to undo them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/CurveFields.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The numbers are spelled out because templates store the enum as a number: "mood": 2 in kPet must
// arrive as Sleepy.
enum class Mood {
    Calm = 0,
    Happy = 1,
    Sleepy = 2
};

// Carries one field of each kind the pet template fills: number, enum, string, object link,
// component links to a registered type and to Transform, an asset, and a list of links.
class Spinner : public Component {
public:
    float speed = 1.0f;
    Mood mood = Mood::Calm;
    std::string label;
    ObjectHandle target;
    ComponentHandle<Spinner> buddy;
    ComponentHandle<Transform> pivot;
    std::shared_ptr<TextAsset> words;
    std::vector<ObjectHandle> points;

    // What the creation hook saw.
    int awakeCount = 0;
    // Starts at a value that neither the default speed (1) nor the templates (3 and 9) use, so a
    // hook that never ran can be told from one that ran before the fields were set.
    float speedAtAwake = -1;
    bool linksSetAtAwake = false;

    // The names given here are the keys looked up under "fields". The table is built on the first
    // call and shared by all Spinners. The awake records are left out, so a template cannot set
    // them.
    static const FieldTable& Fields() {
        static const FieldTable table = FieldTable::Of<Spinner>()
                                            .Add("speed", &Spinner::speed)
                                            .Add("mood", &Spinner::mood)
                                            .Add("label", &Spinner::label)
                                            .Add("target", &Spinner::target)
                                            .Add("buddy", &Spinner::buddy)
                                            .Add("pivot", &Spinner::pivot)
                                            .Add("words", &Spinner::words)
                                            .Add("points", &Spinner::points);
        return table;
    }

protected:
    void Awake() override {
        ++awakeCount;
        speedAtAwake = speed;
        // In kPet both links lead to Body/Head, two levels below the component's own object. They
        // can only be set here if the whole tree exists and links are resolved before the first
        // hook runs.
        linksSetAtAwake = bool(target) && bool(buddy);
    }
};

class Marker : public Component {}; // registered, no declared fields
// Is never passed to Register, so Clone has no type name to write for it and must drop it with a
// warning.
class Unregistered : public Component {};

class TemplateTest : public testsupport::EngineFixture {
protected:
    // As a member it exists before SetUp runs and is removed only after TearDown, so the folder is
    // there for as long as Folders points at it.
    testsupport::TempDir resources;
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentTypes::Register<Spinner>("Spinner");
        ComponentTypes::Register<Marker>("Marker");
        Folders::SetResources(resources.Path());
        // Every test uses a new folder but may use the same asset paths, such as "words". Without
        // this, an asset cached under that path earlier could be returned instead of the new file.
        Resources::ClearCache();
        Files::WriteText(resources / "words.txt", "hello");
    }
    void TearDown() override {
        Resources::ClearCache();
        Folders::ResetToDefaults();
        // The base fixture shuts down before the registry is cleared, so component types stay
        // known until the engine side is finished. Clear also removes types that a single test
        // registered for itself, such as Hover.
        EngineFixture::TearDown();
        ComponentTypes::Clear();
    }
};

// Mixes valid data with deliberate mistakes: a number for the string label, a field Spinner lacks
// and an unknown component type. Each should cost only itself. A "ref" is a path of child names
// from the template's root, and an empty path means the root, even when it is written deep in the
// tree, as on Head.
constexpr const char* kPet = R"({
    "name": "Pet", "tag": "Animal", "layer": 5,
    "position": {"x": 1, "y": 2, "z": 3}, "euler": {"z": 90}, "scale": {"x": 2, "y": 2, "z": 1},
    "components": [
        {"type": "Spinner", "fields": {
            "speed": 3, "mood": 2, "label": 7,
            "target": {"ref": "Body/Head"},
            "buddy": {"ref": "Body/Head", "type": "Spinner"},
            "pivot": {"ref": "Body", "type": "Transform"},
            "words": "words",
            "points": [{"ref": ""}, {"ref": "Body"}],
            "unknownField": true}},
        {"type": "NoSuchType"},
        {"type": "Marker", "enabled": false}
    ],
    "children": [
        {"name": "Body", "children": [
            {"name": "Head", "active": false, "components": [{"type": "Spinner", "fields": {"speed": 9, "target": {"ref": ""}}}]}
        ]}
    ]
})";

} // namespace

// Follows one template through a plain instantiate, the late activation of a child and a second
// instantiate at a given pose.
TEST_F(TemplateTest, InstantiateSetsFieldsAndLinksBeforeCreationHooks) {
    auto tmpl = ObjectTemplate::Parse(kPet, "Prefabs/Pet");
    ASSERT_TRUE(tmpl);
    GameObject* parent = GameObject::Create("GameView");
    parent->transform()->SetPosition({10, 0, 0});

    GameObject* pet = tmpl->Instantiate(parent->transform());
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->name(), "Pet(Clone)");
    EXPECT_EQ(pet->parent(), parent);
    EXPECT_EQ(pet->tag(), "Animal");
    EXPECT_EQ(pet->layer(), 5);
    EXPECT_EQ(pet->transform()->localPosition(), Vector3(1, 2, 3));
    // The parent stands at x = 10 and the template's position is local, so 10 + 1 = 11 in the
    // world.
    EXPECT_EQ(pet->transform()->position(), Vector3(11, 2, 3));
    EXPECT_NEAR(pet->transform()->localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(pet->transform()->localScale(), Vector3(2, 2, 1));

    auto* spinner = pet->GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->awakeCount, 1); // ran inside Instantiate
    // Reading 3 and not the default 1 shows that fields were written before Awake.
    EXPECT_FLOAT_EQ(spinner->speedAtAwake, 3.0f);
    EXPECT_TRUE(spinner->linksSetAtAwake);
    EXPECT_EQ(spinner->mood, Mood::Sleepy);
    EXPECT_EQ(spinner->label, ""); // mistyped: skipped alone

    GameObject* body = pet->transform()->Find("Body")->gameObject();
    GameObject* head = pet->transform()->Find("Body/Head")->gameObject();
    EXPECT_EQ(spinner->target.Get(), head);
    EXPECT_EQ(spinner->buddy.Get(), head->GetComponent<Spinner>());
    EXPECT_EQ(spinner->pivot.Get(), body->transform());
    ASSERT_TRUE(spinner->words);
    EXPECT_EQ(spinner->words->text(), "hello");
    ASSERT_EQ(spinner->points.size(), 2u);
    // The entry with the empty path resolves to the root of this copy, not to the template or the
    // parent it was placed under.
    EXPECT_EQ(spinner->points[0].Get(), pet);
    EXPECT_EQ(spinner->points[1].Get(), body);

    // The inactive head has its fields and links, but no creation hook until it is activated.
    auto* headSpinner = head->GetComponent<Spinner>();
    EXPECT_EQ(headSpinner->awakeCount, 0);
    EXPECT_EQ(headSpinner->target.Get(), pet);
    head->SetActive(true);
    EXPECT_EQ(headSpinner->awakeCount, 1);
    EXPECT_FLOAT_EQ(headSpinner->speedAtAwake, 9.0f);

    EXPECT_FALSE(pet->GetComponent<Marker>()->enabled());
    // Read before the second Instantiate below, which works through the same unknown type and
    // mistyped label and could log again.
    EXPECT_EQ(CountLogs(LogType::Warning, "NoSuchType"), 1);
    EXPECT_EQ(CountLogs(LogType::Warning, "label"), 1);

    // At a world pose under a parent.
    GameObject* second = tmpl->Instantiate(Vector3(5, 5, 0), Quaternion::identity(), parent->transform());
    // The pose passed in replaces the template's own position and is taken as world space: with
    // the parent at x = 10, the local x becomes 5 - 10 = -5.
    EXPECT_EQ(second->transform()->position(), Vector3(5, 5, 0));
    EXPECT_EQ(second->transform()->localPosition(), Vector3(-5, 5, 0));
    EXPECT_NE(second->GetComponent<Spinner>()->target.Get(), head); // each copy links to its own parts
}

// Clone has to sort links into two groups: those to parts of the copied tree move to the matching
// part of the copy, while those to other objects stay as they are.
TEST_F(TemplateTest, CloneOfALiveObjectRemapsInsideLinksAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = GameObject::Create("Toy");
    GameObject::Create("Wheel", original);
    GameObject* wheel2 = GameObject::Create("Wheel", original); // same name: links still find the right one
    wheel2->transform()->SetLocalPosition({0, 4, 0});
    original->transform()->SetPosition({3, 0, 0});
    original->AddComponent<Unregistered>();
    auto* s = original->AddComponent<Spinner>();
    auto* wheelSpinner = wheel2->AddComponent<Spinner>();
    s->speed = 4.5f;
    s->label = "toy";
    s->target = wheel2;
    s->buddy = wheelSpinner;
    s->points = {ObjectHandle(outside), ObjectHandle(original)};
    s->words = Resources::Load<TextAsset>("words");
    // Drops whatever was logged during setup, so the warning count further down belongs to the
    // Clone call alone.
    ClearLogs();

    GameObject* parent = GameObject::Create("Room");
    parent->transform()->SetPosition({100, 0, 0});
    // Keeping the world position under a parent at x = 100 means the copy's local x must become 3
    // - 100 = -97.
    GameObject* copy = ObjectTemplate::Clone(*original, parent->transform(), /*worldPositionStays=*/true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->position(), Vector3(3, 0, 0));
    EXPECT_EQ(copy->childCount(), 2u);
    auto* cs = copy->GetComponent<Spinner>();
    ASSERT_NE(cs, nullptr);
    EXPECT_NE(cs, s);
    EXPECT_FLOAT_EQ(cs->speed, 4.5f);
    EXPECT_EQ(cs->label, "toy");
    // Both children are called "Wheel", so a lookup by name alone could give child 0. Expecting
    // child 1 shows that links follow the position in the tree.
    EXPECT_EQ(cs->target.Get(), copy->GetChild(1));
    EXPECT_EQ(cs->buddy.Get(), copy->GetChild(1)->GetComponent<Spinner>());
    EXPECT_EQ(cs->points[0].Get(), outside); // outside the copied tree: the same object
    EXPECT_EQ(cs->points[1].Get(), copy);
    EXPECT_EQ(cs->words, s->words); // assets are shared, not copied
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    EXPECT_EQ(CountLogs(LogType::Warning, "not registered"), 1);

    // Local placement kept instead.
    GameObject* local = ObjectTemplate::Clone(*original, parent->transform());
    // By default the local position is kept, so the copy lands at 100 + 3 = 103 in the world.
    EXPECT_EQ(local->transform()->localPosition(), Vector3(3, 0, 0));
    EXPECT_EQ(local->transform()->position(), Vector3(103, 0, 0));
    EXPECT_EQ(local->GetChild(1)->transform()->localPosition(), Vector3(0, 4, 0));

    // Destroying the original leaves the copies' links intact.
    GameObject::Destroy(original);
    // Lets a frame pass after Destroy, so that removal put off until the frame ends is also
    // covered by the check.
    Step();
    EXPECT_EQ(cs->target.Get(), copy->GetChild(1));
}

// Covers lookup by path and type, failed loads, and how long assets stay in the cache.
TEST_F(TemplateTest, BuiltInResourcesByPathAndType) {
    Files::WriteText(resources / "Prefabs/_QVLibraryRuna_.prefab", R"({"name": "_QVLibraryRuna_"})");
    // The JSON stops after the key, so the file exists but cannot be parsed. That is a different
    // failure from a missing file and is logged as an error, not a warning.
    Files::WriteText(resources / "Prefabs/broken.prefab", R"({"name": )");
    // Only the last suffix is dropped from the lookup path, so this file is found as "UI/pic.png".
    // The byte 0x89 cannot begin a UTF-8 character, so the content has to come through as raw
    // bytes.
    Files::WriteText(resources / "UI/pic.png.bytes", "\x89PNG");

    auto tmpl = Resources::Load<ObjectTemplate>("Prefabs/_QVLibraryRuna_");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(Resources::Load<ObjectTemplate>("Prefabs/_QVLibraryRuna_.prefab"), tmpl); // cached, suffix dropped
    EXPECT_EQ(Resources::PathOf(tmpl.get()), "Prefabs/_QVLibraryRuna_");
    EXPECT_TRUE(Resources::Exists<ObjectTemplate>("Prefabs/_QVLibraryRuna_"));
    EXPECT_FALSE(Resources::Exists<ObjectTemplate>("Prefabs/none"));
    GameObject* runa = tmpl->Instantiate();
    EXPECT_EQ(runa->name(), "_QVLibraryRuna_(Clone)");

    auto bytes = Resources::Load<TextAsset>("UI/pic.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->data, "\x89PNG");
    EXPECT_EQ(bytes->name, "pic.png");

    failOnErrorLogs = false; // the broken template logs an error on purpose
    // Repeats the failing loads to show that each keeps returning null while its message is logged
    // only the first time. The last two paths lead out of the resource folder and must give
    // nothing.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Resources::Load<ObjectTemplate>("Prefabs/missing"));
        EXPECT_FALSE(Resources::Load<ObjectTemplate>("Prefabs/broken"));
        EXPECT_FALSE(Resources::Load<TextAsset>("../outside"));
        EXPECT_FALSE(Resources::Load<TextAsset>("/etc/passwd"));
    }
    EXPECT_EQ(CountLogs(LogType::Warning, "Prefabs/missing"), 1); // said once
    EXPECT_EQ(CountLogs(LogType::Error, "Prefabs/broken"), 1);

    // Unused assets go; held ones stay until their holders let go.
    EXPECT_EQ(Resources::cachedCount(), 2u); // the template and the bytes
    // Releases the last holder outside the cache, so the sweep frees exactly this asset. The
    // template survives it because tmpl still holds it.
    bytes.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(Resources::cachedCount(), 1u);
    // Unloading by path removes the entry even though tmpl still holds the asset, unlike the sweep
    // above, which spares held ones.
    Resources::Unload("Prefabs/_QVLibraryRuna_");
    EXPECT_EQ(Resources::cachedCount(), 0u);
    EXPECT_TRUE(tmpl); // the holder keeps its copy
    // The old template is still alive through tmpl, so the new one cannot reuse its address and
    // comparing pointers is a reliable test.
    EXPECT_NE(Resources::Load<ObjectTemplate>("Prefabs/_QVLibraryRuna_"), tmpl); // reloaded fresh
}

namespace {
// Holds the value types that are written as nested JSON objects: a curve, a gradient, a rectangle
// and a byte colour.
class Hover : public Component {
public:
    AnimationCurve height;
    Gradient tint;
    Rect area;
    Color32 mark;
    static const FieldTable& Fields() {
        static const FieldTable table = FieldTable::Of<Hover>()
                                            .Add("height", &Hover::height)
                                            .Add("tint", &Hover::tint)
                                            .Add("area", &Hover::area)
                                            .Add("mark", &Hover::mark);
        return table;
    }
};
} // namespace

TEST_F(TemplateTest, CurvesGradientsAndDataScenes) {
    // Registered here because only this test needs it; it must happen before the template is
    // instantiated.
    ComponentTypes::Register<Hover>("Hover");
    // The tangent is the string "Infinity" because JSON has no number for it. The mark omits
    // alpha, which must then come out as 255, fully opaque.
    auto tmpl = ObjectTemplate::Parse(R"({"name": "Bed", "components": [{"type": "Hover", "fields": {
        "height": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2, "inTangent": "Infinity"}], "postWrapMode": 2},
        "tint": {"colorKeys": [{"color": {"r": 1, "g": 0, "b": 0}, "time": 0}, {"color": {"r": 0, "g": 0, "b": 1}, "time": 1}],
                 "alphaKeys": [{"alpha": 0.5, "time": 0}]},
        "area": {"x": 1, "y": 2, "width": 3, "height": 4},
        "mark": {"r": 255, "g": 128}}}]})");
    ASSERT_TRUE(tmpl);
    GameObject* bed = tmpl->Instantiate();
    auto* hover = bed->GetComponent<Hover>();
    ASSERT_EQ(hover->height.keys().size(), 2u);
    EXPECT_TRUE(std::isinf(hover->height.keys()[1].inTangent));
    EXPECT_EQ(hover->height.postWrapMode, WrapMode::PingPong);
    // Halfway between red at time 0 and blue at time 1, red has dropped from 1 to 0.5. The single
    // alpha key holds for the whole range, so alpha is 0.5 as well.
    EXPECT_FLOAT_EQ(hover->tint.Evaluate(0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(hover->tint.Evaluate(0.5f).a, 0.5f);
    EXPECT_EQ(hover->area.width, 3);
    EXPECT_EQ(hover->mark.g, 128);
    EXPECT_EQ(hover->mark.a, 255);

    // A copy carries the same values, the stepped tangent included.
    GameObject* copy = ObjectTemplate::Clone(*bed);
    auto* copied = copy->GetComponent<Hover>();
    EXPECT_TRUE(std::isinf(copied->height.keys()[1].inTangent));
    // Time 1.5 lies past the last key at 1, so the result depends on the wrap mode too: ping-pong
    // folds it back to 0.5, where clamping would stay at the end value.
    EXPECT_FLOAT_EQ(copied->height.Evaluate(1.5f), hover->height.Evaluate(1.5f));
    EXPECT_FLOAT_EQ(copied->tint.Evaluate(0.25f).b, hover->tint.Evaluate(0.25f).b);

    // A scene document among the built-in resources, loaded through the engine's scene resolver.
    Files::WriteText(resources / "Scenes/Main.scene", R"({"roots": [
        {"name": "GameView", "children": [{"name": "Room", "components": [{"type": "Spinner", "fields": {"speed": 2, "target": {"ref": ""}}}]}]},
        {"name": "Canvas", "layer": 5}]})");
    // The resolver turns the bare name "Main" into the document at Scenes/Main.scene, so it must
    // be set before LoadScene is called.
    engine().SetSceneResolver(ObjectTemplate::ResourceSceneResolver());
    auto op = engine().LoadScene("Main", LoadSceneMode::Single);
    // The load is only requested above; a frame has to run before the operation is done and the
    // objects can be found.
    Step();
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    ASSERT_NE(GameObject::Find("GameView/Room"), nullptr);
    auto* spinner = GameObject::Find("GameView/Room")->GetComponent<Spinner>();
    EXPECT_EQ(spinner->awakeCount, 1);
    EXPECT_EQ(spinner->target.Get(), GameObject::Find("GameView")); // "" is the root of its tree
    EXPECT_EQ(GameObject::Find("Canvas")->layer(), 5);
    EXPECT_EQ(GameObject::Find("Canvas")->scene()->name(), "Main");

    failOnErrorLogs = false; // an unknown scene name logs an error by design
    auto missing = engine().LoadScene("Nowhere", LoadSceneMode::Single);
    Step();
    // A failed load still finishes, so code that waits on isDone has to look at failed as well.
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
}
