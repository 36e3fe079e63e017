// The project's layers and sorting layers from their content file, and templates that name layers
// and masks by those names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/Camera.h"
#include "engine/platform/Folders.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Physics2DRaycaster.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Gives each test an empty resource folder. Layer and sorting layer names are set through static
// calls and outlive a test, so they are reset afterwards or one test's names would reach the next.
class ProjectLayersTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Folders::SetResources(dir.Path());
        Resources::ClearCache();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        LayerMask::ResetNames();
        SortingLayer::ResetNames();
        Resources::ClearCache();
        Folders::ResetToDefaults();
    }
    testsupport::TempDir dir;
};

// Templates and code refer to these layers by name, so a changed index or order in the content
// file should show up here.
TEST_F(ProjectLayersTest, TheShippedFileNamesTheGamesLayersInTheirOrder) {
    // The file the content build ships among the built-in resources.
    Folders::SetResources(testsupport::SourcePath("assets/resources"));
    ASSERT_TRUE(ProjectLayers::LoadFromResources());
    // The indices have gaps, so each name is checked against its own number and not its place in
    // the list. The name is added to the message because a failure inside the loop would not say
    // which pair was wrong.
    const std::pair<const char*, int> layers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}, {"Ground", 8}, {"Drawing", 9}, {"Background", 10}};
    for (const auto& [name, index] : layers) EXPECT_EQ(LayerMask::NameToLayer(name), index) << name;
    EXPECT_EQ(SortingLayer::names(), (std::vector<std::string>{"Default", "commonui", "pop", "pop02", "loading"}));
    EXPECT_LT(SortingLayer::IndexOf("pop"), SortingLayer::IndexOf("pop02"));
    EXPECT_LT(SortingLayer::IndexOf("pop02"), SortingLayer::IndexOf("loading"));
}

// A document with mistakes still applies what it can, and each rejected part gets a warning.
TEST_F(ProjectLayersTest, BadPartsAreLeftOutAndTheRestApplies) {
    failOnErrorLogs = false;
    // Only "8" is usable. Layer 5 belongs to the engine, 9 repeats the name of 8, 40 is beyond the
    // 32 bits of a mask, "x" is not a number, and 11 has an empty name. With the refused sorting
    // list that makes six bad parts.
    auto doc = ParseJson(R"({"layers": {"5": "Menus", "8": "Ground", "9": "Ground", "40": "Far", "x": "Y", "11": ""},
                            "sortingLayers": ["pop", "Default"]})");
    ASSERT_TRUE(doc);
    // Returns true although most entries are rejected. False is for a document of the wrong shape,
    // such as the array further down.
    EXPECT_TRUE(ProjectLayers::Apply(*doc, "test layers"));
    EXPECT_EQ(LayerMask::LayerToName(5), "UI") << "the engine's own layers keep their names";
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::LayerToName(9), "") << "a name used twice names one layer";
    EXPECT_EQ(LayerMask::NameToLayer("Far"), -1);
    EXPECT_EQ(SortingLayer::names().front(), "Default") << "a list that does not start with Default is refused";
    // The refused list changes nothing: the five names already in force stay, not the two offered.
    EXPECT_EQ(SortingLayer::names().size(), 5u);
    EXPECT_GE(CountLogs(LogType::Warning, "test layers"), 5);
    EXPECT_FALSE(ProjectLayers::Apply(Json::array(), "test layers"));
    EXPECT_FALSE(ProjectLayers::LoadFromResources()) << "no file in this folder";
}

// Layers and masks in a template may be written as names or numbers, and a mask also as a list of
// names.
TEST_F(ProjectLayersTest, TemplatesNameLayersAndMasksByName) {
    auto doc = ParseJson(R"({"layers": {"8": "Ground", "9": "Drawing", "10": "Background"}})");
    // The names have to be known before the template that uses them is built, otherwise "Drawing"
    // could not be turned into 9.
    ASSERT_TRUE(ProjectLayers::Apply(*doc));
    auto tmpl = ObjectTemplate::Parse(R"({"name": "Board", "layer": "Drawing", "components": [
        {"type": "Camera", "fields": {"cullingMask": ["Drawing", "Background"]}},
        {"type": "Physics2DRaycaster", "fields": {"eventMask": "Ground"}}],
      "children": [{"name": "Paper", "layer": "Background"}, {"name": "Old", "layer": 4}, {"name": "All",
        "components": [{"type": "Camera", "fields": {"cullingMask": -1}}]}]})");
    ASSERT_TRUE(tmpl);
    GameObject* board = tmpl->Instantiate();
    EXPECT_EQ(board->layer(), 9);
    EXPECT_EQ(board->transform()->Find("Paper")->gameObject()->layer(), 10);
    EXPECT_EQ(board->transform()->Find("Old")->gameObject()->layer(), 4) << "numbers still serve";
    // Each named layer sets the bit of its index: 512 for Drawing and 1024 for Background,
    // together 1536.
    EXPECT_EQ(board->GetComponent<Camera>()->cullingMask, (1u << 9) | (1u << 10));
    EXPECT_EQ(board->GetComponent<Physics2DRaycaster>()->eventMask, 1u << 8);
    // The number -1 has every bit set, so as an unsigned mask it selects all 32 layers.
    EXPECT_EQ(board->transform()->Find("All")->gameObject()->GetComponent<Camera>()->cullingMask, 0xFFFFFFFFu);
    // A copy writes masks as numbers and reads them back the same.
    GameObject* copy = ObjectTemplate::Clone(*board);
    EXPECT_EQ(copy->GetComponent<Camera>()->cullingMask, (1u << 9) | (1u << 10));

    failOnErrorLogs = false;
    auto typo = ObjectTemplate::Parse(R"({"name": "Typo", "layer": "Drawnig", "components": [
        {"type": "Camera", "fields": {"cullingMask": ["Drawing", "Backgorund"]}}]})");
    // Misspelt names do not stop the object from being built. The layer falls back to 0, and one
    // wrong name discards the whole list, so the correctly spelt Drawing is not applied on its own
    // either.
    GameObject* odd = typo->Instantiate();
    EXPECT_EQ(odd->layer(), 0);
    EXPECT_EQ(odd->GetComponent<Camera>()->cullingMask, 0xFFFFFFFFu) << "a misspelt name keeps the mask as it was";
    EXPECT_EQ(CountLogs(LogType::Warning, "has a bad layer"), 1);
}

} // namespace
