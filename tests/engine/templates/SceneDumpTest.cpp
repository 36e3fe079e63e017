// The scene dump a scripted run is checked by: what it shows of objects and components, what it leaves
// out, and the file it writes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/SceneDump.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Json;

// Has one field of each sort the dump treats differently: a plain number and string, which are
// shown as they are, and a list, which is shortened when long.
class Counter : public engine::Component {
public:
    int count = 3;
    std::string label = "bowl";
    std::vector<int> samples;
    engine::ObjectHandle target; // a link: never in the dump
    // The dump reads component fields through this table, so target, which has no entry here, is
    // not reached.
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<Counter>()
                                                    .Add("count", &Counter::count)
                                                    .Add("label", &Counter::label)
                                                    .Add("samples", &Counter::samples);
        return table;
    }
};
// Neither registered nor given a field table, so the dump can report only that it is there and
// whether it is enabled.
class Plain : public engine::Component {};

class SceneDumpTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ComponentTypes::Register<Counter>("Counter");
        // The scene's builder does nothing, so Room holds only what each test creates. The load
        // needs the Step below to take effect, after which new objects belong to Room.
        engine::SceneManager::RegisterScene("Room", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Room");
        Step();
    }
    // Looks only at the array it is given, not at children, and returns null when the name is
    // absent. The pointer leads into the caller's JSON, so that dump must stay alive while it is
    // used.
    static const Json* Object(const Json& objects, const std::string& name) {
        for (const Json& o : objects)
            if (o["name"] == name) return &o;
        return nullptr;
    }
    // The fallback is static because the function returns a reference, which must not point to a
    // local value that is gone after the return.
    static const Json& Room(const Json& dump) {
        for (const Json& s : dump["scenes"])
            if (s["name"] == "Room") return s;
        static const Json none;
        return none;
    }
};

// Inactive objects are left out, both at the top level (Away) and among children (Hidden), while a
// disabled component on an active object is still listed.
TEST_F(SceneDumpTest, ShowsActiveObjectsWithTheirComponentsAndPlainFieldsAndLeavesTheRestOut) {
    GameObject* bowl = GameObject::Create("Bowl");
    bowl->transform()->SetPosition({1, 2, -3});
    auto* counter = bowl->AddComponent<Counter>();
    counter->samples.assign(100, 7); // long lists are summarised
    counter->target = bowl->handle();
    bowl->AddComponent<Plain>()->SetEnabled(false);
    GameObject::Create("Lid", bowl);
    GameObject::Create("Hidden", bowl)->SetActive(false);
    GameObject::Create("Away")->SetActive(false);
    Step();

    const Json dump = engine::DumpScenes();
    EXPECT_EQ(dump["activeScene"], "Room");
    EXPECT_EQ(dump["scenes"].back()["name"], "DontDestroyOnLoad");
    const Json& objects = Room(dump)["objects"];
    ASSERT_TRUE(objects.is_array());
    EXPECT_EQ(Object(objects, "Away"), nullptr);
    const Json* b = Object(objects, "Bowl");
    ASSERT_NE(b, nullptr);
    // Exact comparison works here because 1, 2 and -3 have exact float values.
    EXPECT_EQ((*b)["position"], Json::array({1.0f, 2.0f, -3.0f}));
    EXPECT_EQ((*b)["layer"], "Default");
    ASSERT_EQ((*b)["components"].size(), 2u); // the transform is the position above
    const Json& c = (*b)["components"][0];
    EXPECT_EQ(c["type"], "Counter");
    EXPECT_EQ(c["enabled"], true);
    EXPECT_EQ(c["fields"]["count"], 3);
    EXPECT_EQ(c["fields"]["label"], "bowl");
    // A list of 100 entries is replaced by an object that gives only its length.
    EXPECT_EQ(c["fields"]["samples"], Json({{"count", 100}}));
    EXPECT_FALSE(c["fields"].contains("target"));
    EXPECT_EQ((*b)["components"][1]["type"], "(unregistered)");
    EXPECT_EQ((*b)["components"][1]["enabled"], false);
    EXPECT_FALSE((*b)["components"][1].contains("fields"));
    // Bowl has two children, but Hidden is inactive, so only Lid is listed.
    ASSERT_EQ((*b)["children"].size(), 1u);
    EXPECT_EQ((*b)["children"][0]["name"], "Lid");
}

// The screen point is where a touch takes the object: the middle of its collider through the main
// camera, which a road's script aims at; without a camera there is none.
TEST_F(SceneDumpTest, GivesTheScreenPointATouchTakesThroughTheMainCamera) {
    GameObject* pet = GameObject::Create("Pet");
    pet->transform()->SetPosition({1, 2, 0});
    GameObject* body = GameObject::Create("Body", pet);
    // The collider sits on a child and is shifted up by 1, so its middle is at (1, 3) while Pet
    // itself is at (1, 2). This lets the test tell the two points apart.
    body->AddComponent<engine::BoxCollider2D>()->SetOffset({0, 1});
    Step();
    // The temporary dump lives until the end of this statement, which is long enough for the
    // pointer into it. Further down the dump is stored because it is used over several lines.
    EXPECT_FALSE(Object(Room(engine::DumpScenes())["objects"], "Pet")->contains("screen"));

    GameObject* eye = GameObject::Create("Camera");
    // The tag is what makes this the main camera, and the screen point is worked out through that
    // one.
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({0, 0, -10});
    eye->AddComponent<engine::Camera>();
    Step();
    const Json dump = engine::DumpScenes();
    const Json* dumped = Object(Room(dump)["objects"], "Pet");
    ASSERT_NE(dumped, nullptr);
    ASSERT_TRUE(dumped->contains("screen"));
    // Orthographic, 5 units from the middle to the top: a unit is a tenth of the view's height.
    const engine::Rect view = eye->GetComponent<engine::Camera>()->pixelRect();
    // The camera looks at the origin, so the middle of the view is (0, 0) and the collider's
    // middle is 1 unit right and 3 up. In a view 600 pixels high a unit is 60 pixels, giving 60
    // right and 180 up from the centre.
    EXPECT_NEAR((*dumped)["screen"][0].get<float>(), view.x + view.width / 2 + view.height / 10, 0.01);
    EXPECT_NEAR((*dumped)["screen"][1].get<float>(), view.y + view.height / 2 + 3 * view.height / 10, 0.01) << "the collider's middle, not the position";
}

TEST_F(SceneDumpTest, WritesTheDumpAsAFileOrSaysWhyNot) {
    GameObject::Create("Bowl")->AddComponent<Counter>();
    testsupport::TempDir dir;
    ASSERT_TRUE(engine::WriteSceneDump(dir / "dump.json"));
    const auto text = engine::Files::ReadText(dir / "dump.json");
    ASSERT_TRUE(text);
    // Parsing the text again shows that the file is complete, valid JSON, not merely that
    // something was written.
    const auto parsed = engine::ParseJson(*text);
    ASSERT_TRUE(parsed);
    EXPECT_NE(Object(Room(*parsed)["objects"], "Bowl"), nullptr);

    failOnErrorLogs = false;
    // An ordinary file stands where the next path needs a folder, so the write has to fail. It
    // must return false and log one error, which is why failing on error logs is switched off
    // first.
    ASSERT_TRUE(engine::Files::WriteText(dir / "file", "x"));
    EXPECT_FALSE(engine::WriteSceneDump(dir / "file" / "dump.json"));
    EXPECT_EQ(CountLogs(engine::LogType::Error, "SceneDump: cannot write"), 1);
}

} // namespace
