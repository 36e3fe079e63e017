// Templates set the shell's components' settings by their own names, links into the copy included, before
// the components' first hooks; a copy of a live object keeps them. The animated button's child trigger and
// the skeleton's completion event helper.
#include <string>

#include "ShellFixture.h"
#include "engine/json/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "shell/DelayComponents.h"
#include "shell/EffectWidgets.h"
#include "shell/Extensions.h"
#include "shell/FingerTips.h"
#include "shell/LerpComponents.h"
#include "shell/PopupWindowBase.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;

// One JSON tree serves the settings test: it is parsed, instantiated and checked by
// ExpectSettings, then the live result is cloned and put through the same checks, so template and
// clone answer to one list of values. The other two tests build their objects in code. One calls
// the trigger's pointer handlers directly and reads the parent's state and scale; the other plays
// a looping animation from the content folder and counts completions. Both let time pass with
// Advance before they read anything that changes over time.
class TemplateFieldsTest : public shelltest::ShellFixture {};

// A "ref" is a path below the root, so the close button is "Window/close", not
// "Root/Window/close". "Move" names "A" and "B" before they appear in the list, so links can only
// be resolved once the whole tree exists. Adding "type" to a ref links to that component instead
// of the object, as "Colour" does for its own Image.
constexpr const char* kDocument = R"({"name": "Root", "children": [
  {"name": "Hint", "active": false, "components": [{"type": "FingerClickTip", "fields":
     {"tipCount": 2, "restartDelay": 1.5, "startDelay": 0.25, "repeatForver": false, "ClickAnimName": "aniTips2",
      "clickPos": {"x": 1, "y": 2, "z": 0}}}]},
  {"name": "Move", "active": false, "components": [{"type": "FingerMoveTip", "fields":
     {"startGo": {"ref": "A"}, "endGo": {"ref": "B"}, "moveSpeed": 6, "useFixedTime": true, "duration": 0.75}}]},
  {"name": "A"}, {"name": "B"},
  {"name": "Anchor", "components": [{"type": "RectTransform"}, {"type": "WguiAnchor", "fields": {"side": 4}}]},
  {"name": "Button", "components": [{"type": "UIAnimatedButton", "fields": {"clickScale": 0.8, "startScale": 1.1}}]},
  {"name": "Colour", "components": [{"type": "RectTransform"}, {"type": "Image"},
     {"type": "LerpColor", "fields": {"startColor": {"r": 0, "g": 0, "b": 1, "a": 1}, "lerpCount": 4, "image": {"ref": "Colour", "type": "Image"}}}]},
  {"name": "Later", "components": [{"type": "Delay", "fields": {"obj": {"ref": "A"}, "spawnDelay": 2, "recycleDelay": 3}}]},
  {"name": "Window", "active": false, "components": [{"type": "NetworkTip", "fields":
     {"CloseButton": {"ref": "Window/close"}, "playCloseBtnSound": true, "_autoDestroy": false, "delayHideTime": 0.4}}],
   "children": [{"name": "close"}]}]})";

// Checks the settings on a made tree; links point into that tree.
void ExpectSettings(GameObject* root) {
    // Each path is looked up under the root passed in, so the expected objects belong to the tree
    // being checked.
    auto find = [root](const char* path) { return root->transform()->Find(path)->gameObject(); };
    auto* hint = find("Hint")->GetComponent<FingerClickTip>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->tipCount, 2);
    EXPECT_FLOAT_EQ(hint->restartDelay, 1.5f);
    EXPECT_FLOAT_EQ(hint->startDelay, 0.25f);
    EXPECT_FALSE(hint->repeatForver);
    EXPECT_EQ(hint->ClickAnimName, "aniTips2");
    EXPECT_FLOAT_EQ(hint->clickPos.y, 2);
    auto* move = find("Move")->GetComponent<FingerMoveTip>();
    ASSERT_NE(move, nullptr);
    // Compares object identity, not names: a clone whose link still pointed at the first tree's
    // "A" would fail here.
    EXPECT_EQ(move->startGo.Get(), find("A"));
    EXPECT_EQ(move->endGo.Get(), find("B"));
    EXPECT_FLOAT_EQ(move->moveSpeed, 6);
    EXPECT_TRUE(move->useFixedTime);
    EXPECT_FLOAT_EQ(move->duration, 0.75f);
    // The side was there before the anchor's creation hook placed the element.
    auto* anchor = find("Anchor")->GetComponent<WguiAnchor>();
    EXPECT_EQ(anchor->side, WguiAnchor::Side::TopRight);
    // Side 4 is TopRight, and placing by it gives an anchorMin of (1, 1). Reading the side alone
    // would pass even if it had been set too late; the anchor shows which side the placement used.
    EXPECT_EQ(find("Anchor")->GetComponent<engine::RectTransform>()->anchorMin(), (engine::Vector2{1, 1}));
    auto* button = find("Button")->GetComponent<UIAnimatedButton>();
    EXPECT_FLOAT_EQ(button->clickScale, 0.8f);
    EXPECT_FLOAT_EQ(button->startScale, 1.1f);
    auto* colour = find("Colour")->GetComponent<LerpColor>();
    EXPECT_EQ(colour->startColor, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(colour->lerpCount, 4);
    EXPECT_EQ(colour->image.Get(), find("Colour")->GetComponent<engine::Image>());
    auto* later = find("Later")->GetComponent<Delay>();
    EXPECT_EQ(later->obj.Get(), find("A"));
    EXPECT_FLOAT_EQ(later->spawnDelay, 2);
    EXPECT_FLOAT_EQ(later->recycleDelay, 3);
    // The document makes a NetworkTip, but it is looked up through its base class, where these
    // settings are read.
    auto* window = find("Window")->GetComponent<PopupWindowBase>();
    EXPECT_EQ(window->CloseButton.Get(), find("Window/close"));
    EXPECT_TRUE(window->playCloseBtnSound);
    EXPECT_FALSE(window->_autoDestroy);
    EXPECT_FLOAT_EQ(window->delayHideTime, 0.4f);
}

TEST_F(TemplateFieldsTest, TemplatesSetTheSettingsAndACopyKeepsThem) {
    auto document = engine::ParseJson(kDocument);
    ASSERT_TRUE(document);
    GameObject* root = engine::ObjectTemplate(*document).Instantiate();
    ASSERT_NE(root, nullptr);
    {
        // The braces end the trace with this pass, so a failure names the right tree. A failed
        // ASSERT inside ExpectSettings leaves only that helper, and the clone is still checked.
        SCOPED_TRACE("from the template");
        ExpectSettings(root);
    }
    // The first tree stays alive beside the copy, so both hold objects of the same names.
    GameObject* copy = engine::ObjectTemplate::Clone(*root);
    ASSERT_NE(copy, nullptr);
    {
        SCOPED_TRACE("a copy of the live tree");
        ExpectSettings(copy);
    }
    // Counted after both passes, so it covers the instantiation as well as the clone.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "ObjectTemplate"), 0);
}

// Pressing the trigger squeezes its parent button, releasing lets it go; a tap reaches the parent's button
// and flips its toggle. A trigger whose parent has none of them does nothing.
TEST_F(TemplateFieldsTest, TheAnimatedButtonsTriggerActsOnItsParent) {
    GameObject* parent = GameObject::Create("Button");
    auto* animated = parent->AddComponent<UIAnimatedButton>();
    auto* button = parent->AddComponent<engine::Button>();
    auto* toggle = parent->AddComponent<engine::Toggle>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    // Starts on, so the first click must turn the toggle off and the second on again.
    toggle->SetIsOn(true);
    auto* trigger = GameObject::Create("Hit", parent)->AddComponent<UIAnimatedButtonEventTrigger>();

    // The handlers are called with no event data, so they have to work from the parent alone.
    trigger->OnPointerDown(nullptr);
    EXPECT_TRUE(animated->clicked);
    Advance(0.3);
    EXPECT_NEAR(parent->transform()->localScale().x, animated->clickScale, 1e-4);
    // The flag drops at once, while the scale needs the following 0.6 s to return to startScale.
    trigger->OnPointerUp(nullptr);
    EXPECT_FALSE(animated->clicked);
    Advance(0.6);
    EXPECT_NEAR(parent->transform()->localScale().x, animated->startScale, 1e-3);

    trigger->OnPointerClick(nullptr);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(toggle->isOn());
    trigger->OnPointerClick(nullptr);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(toggle->isOn());

    // "Lone" has a parent without the three components, "Orphan" has no parent at all; getting
    // through the calls is the whole check.
    auto* lone = GameObject::Create("Lone", GameObject::Create("Plain"))->AddComponent<UIAnimatedButtonEventTrigger>();
    lone->OnPointerDown(nullptr);
    lone->OnPointerUp(nullptr);
    lone->OnPointerClick(nullptr);
    auto* orphan = GameObject::Create("Orphan")->AddComponent<UIAnimatedButtonEventTrigger>();
    orphan->OnPointerClick(nullptr);
}

// The completion event fires once per finished cycle of a looping animation, until taken off.
TEST_F(TemplateFieldsTest, RegisterEventHearsEachCompletedCycleUntilTakenOff) {
    // Switches to the real content and empties the cache, so the rig is loaded from there; the end
    // of the test undoes both.
    engine::Folders::SetResources(testsupport::ContentPath("resources"));
    engine::Resources::ClearCache();
    auto* skeleton = GameObject::Create("Pet")->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = engine::Resources::Load<engine::SkeletonDataAsset>("Rig/Pet");
    ASSERT_TRUE(skeleton->skeletonDataAsset);
    std::vector<std::string> completed;
    const auto id = Ex::Extensions::RegisterEvent(skeleton, [&completed](engine::TrackEntry entry) { completed.push_back(entry.animationName()); });
    ASSERT_TRUE(skeleton->valid()) << "registering initialises the skeleton";
    Ex::Extensions::Play(skeleton, "idle", true, 0); // a 2-second loop
    // With a 2-second loop the cycles end at 2.0, 4.0 and 6.0 s. The checks fall at 1.9 s (none),
    // 2.1 s (one) and 4.1 s (two).
    Advance(1.9);
    EXPECT_TRUE(completed.empty());
    Advance(0.2);
    EXPECT_EQ(completed, (std::vector<std::string>{"idle"}));
    Advance(2.0);
    EXPECT_EQ(completed.size(), 2u);
    Ex::Extensions::UnRegisterEvent(skeleton, id);
    // Runs from 4.1 to 6.1 s, past the third cycle's end, so a callback still registered would
    // make the count 3.
    Advance(2.0);
    EXPECT_EQ(completed.size(), 2u);
    // Without a skeleton nothing is registered and the returned id is 0.
    EXPECT_EQ(Ex::Extensions::RegisterEvent(nullptr, [](engine::TrackEntry) {}), 0u);
    engine::Resources::ClearCache();
    engine::Folders::ResetToDefaults();
}

} // namespace
