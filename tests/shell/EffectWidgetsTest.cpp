// The effect widgets: random spawning, the rim fade, the timed message, the notch fit, the pressable
// button and the ground shadow.
#include <gtest/gtest.h>

#include <set>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "shell/EffectWidgets.h"
#include "support/GameFixture.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Keeps one test's fake screen from reaching the next and gives the spawner tests a way to count
// copies.
class Widgets : public testsupport::GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        // The screen set through Device::SetScreen is static state, so without this reset the size
        // from the notch test would still apply in whichever test runs next.
        engine::Device::ResetForTests();
    }
    // The template is itself a child of the spawner, so it is taken off the count. The parent must
    // still hold its template: a childless one would answer -1.
    static int Copies(GameObject* parent) { return int(parent->childCount()) - 1; }
};

TEST_F(Widgets, RandomInstanceSpawnsCountedSteppedCopiesWithFreshX) {
    // Created inactive so that the fields are all set before SetActive(true) lets the component
    // run.
    GameObject* spawner = GameObject::Create("Spawner", nullptr, false);
    GameObject* templet = GameObject::Create("T", spawner);
    auto* random = spawner->AddComponent<RandomInstance>();
    random->templet = templet->handle();
    random->RandomTime = 1;
    random->Num = 3;
    random->PosQuater = 1;
    random->RandomPos1 = {-5, 0, 0};
    random->RandomPos2 = {5, 0, 0};
    spawner->SetActive(true);
    Step();
    // Stops 0.1 s short of the first spawn. The one-second advances in the loop then end near 1.9,
    // 2.9 and 3.9 s, well away from the spawn moments, so a frame of rounding cannot change the
    // count.
    Advance(0.9);
    EXPECT_EQ(Copies(spawner), 0);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        Advance(1.0);
        ASSERT_EQ(Copies(spawner), i + 1);
        // Child 0 is the template, so copy i sits at index i + 1.
        const float x = spawner->GetChild(std::size_t(i) + 1)->transform()->localPosition().x;
        EXPECT_EQ(x, std::trunc(x)); // a multiple of the step
        EXPECT_LT(std::fabs(x), 5.0f);
        xs.push_back(x);
    }
    // Only neighbours have to differ; the first and third copies may share an x.
    EXPECT_NE(xs[0], xs[1]);
    EXPECT_NE(xs[1], xs[2]);
    // Three more intervals pass without a fourth copy, which shows that Num = 3 is a total.
    Advance(3);
    EXPECT_EQ(Copies(spawner), 3);

    // A span that allows only 0 is accepted instead of drawn for ever; Num 0 goes on until destroyed.
    GameObject* narrow = GameObject::Create("Narrow", nullptr, false);
    GameObject* t2 = GameObject::Create("T", narrow);
    auto* endless = narrow->AddComponent<RandomInstance>();
    endless->templet = t2->handle();
    endless->RandomTime = 0.5f;
    endless->PosQuater = 1;
    endless->RandomPos1 = {0.75f, 0, 0};
    endless->RandomPos2 = {-0.75f, 0, 0};
    narrow->SetActive(true);
    Step();
    // 5.1 s holds ten intervals of 0.5 s; the extra 0.1 s keeps the tenth spawn off the edge of
    // the window.
    Advance(5.1);
    EXPECT_EQ(Copies(narrow), 10);
    GameObject::Destroy(narrow);
    Step();

    // A template outside the spawner is refused.
    failOnErrorLogs = false;
    GameObject* stray = GameObject::Create("Stray");
    auto* refused = GameObject::Create("Other")->AddComponent<RandomInstance>();
    refused->templet = stray->handle();
    refused->RandomTime = 0.1f;
    refused->PosQuater = 1;
    Step();
    // The refusal shows in two ways: the handle is emptied and exactly one error is logged. The
    // fixture's failure on error logs is switched off above for that reason.
    EXPECT_FALSE(refused->templet);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "RandomInstance"), 1);
}

TEST_F(Widgets, RimFadeAndTimedMessage) {
    auto* rim = GameObject::Create("Rim")->AddComponent<SM_TransRimShaderInOut>();
    Step();
    const struct {
        double at;
        float want;
    } points[] = {{0.5, 0.5f}, {1.5, 1.0f}, {2.5, 0.5f}, {4.0, -1.0f}};
    double now = 0;
    for (const auto& p : points) {
        // The table holds absolute times while Advance takes a difference, so the steps are 0.5,
        // 1, 1 and 1.5 s.
        Advance(p.at - now);
        now = p.at;
        EXPECT_NEAR(rim->mCurrStr, p.want, 0.03f) << p.at;
    }

    GameObject* box = GameObject::Create("Message");
    box->AddComponent<GlobalMessage>();
    EXPECT_FALSE(GlobalMessage::IsActive());
    GlobalMessage::Show("hello");
    Advance(2);
    GlobalMessage::Show("again");
    // This is 4.9 s after the first Show but 2.9 s after the second. The message is still up, and
    // gone at 3.1 s, so the second Show restarted its time.
    Advance(2.9);
    EXPECT_TRUE(GlobalMessage::IsActive());
    Advance(0.2);
    EXPECT_FALSE(GlobalMessage::IsActive());
}

TEST_F(Widgets, NotchFitMovesEdgeElementsOnly) {
    engine::Device::SetScreen(1080, 2340, 320);
    auto make = [](WguiAnchor::Side side) {
        GameObject* go = GameObject::Create("E", nullptr, false);
        go->AddComponent<engine::RectTransform>();
        // The side is chosen while the object is still inactive, so the fit component first runs
        // with the final value.
        go->AddComponent<WguiAnchor>()->side = side;
        go->AddComponent<WguiAnchorFitNotchScreen>();
        go->SetActive(true);
        return go->GetComponent<engine::RectTransform>();
    };
    auto* top = make(WguiAnchor::Side::Top);
    auto* centre = make(WguiAnchor::Side::Center);
    Step();
    EXPECT_EQ(top->anchorMin(), (engine::Vector2{0.5f, 1}));
    EXPECT_NEAR(top->anchoredPosition().y, -90, 0.1);
    EXPECT_NEAR(centre->anchoredPosition().y, 0, 1e-4);
}

TEST_F(Widgets, AnimatedButtonFinishesAQuickPressThenSpringsBack) {
    auto* button = GameObject::Create("Button")->AddComponent<UIAnimatedButton>();
    button->ClickEvent();
    Advance(0.1);
    button->ReleaseEvent(); // during the shrink: finished by it
    EXPECT_GT(button->transform()->localScale().x, 0.6f);
    // The release came at 0.1 s, yet the shrink still runs to its end; by 0.25 s it is done, and
    // the scale returns to 1 afterwards.
    Advance(0.15);
    EXPECT_TRUE(button->animationDone);
    Advance(0.6);
    EXPECT_NEAR(button->transform()->localScale().x, 1, 0.01);
}

TEST_F(Widgets, ShadowLivesUnderTheRoomsHolderAndFollowsItsTarget) {
    auto* world = GameObject::Create("Room")->AddComponent<World>();
    GameObject* holder = GameObject::Create("Shadows");
    world->shadowParent = holder->handle();
    GameObject* pet = GameObject::Create("Pet");
    GameObject* shadowGo = GameObject::Create("Shadow", pet);
    auto* renderer = shadowGo->AddComponent<engine::SpriteRenderer>();
    auto* shadow = shadowGo->AddComponent<Shadow>();
    shadow->offset = 0.5f;
    // The numbers make the sum easy: 5.495 / 2.7475 is 2, plus the offset 0.5 gives y = 2.5. The
    // pet's own height of 7 plays no part, and the shadow's z ends 0.01 beyond the pet's.
    pet->transform()->SetPosition({2, 7, 5.495f});
    Step();
    EXPECT_EQ(shadowGo->parent(), holder);
    Step();
    const Vector3 p = shadowGo->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.y, 5.495f / 2.7475f + 0.5f, 1e-4);
    EXPECT_NEAR(p.z, 5.505f, 1e-4);
    // The shadow now hangs under the holder, so hiding the pet does not hide it through the
    // hierarchy; it has to switch its own renderer off.
    pet->SetActive(false);
    Step();
    EXPECT_FALSE(renderer->enabled());
    GameObject::Destroy(pet);
    Step(2);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_NE(shadowGo->handle().Get(), nullptr); // with a sprite it stays, switched off
}

} // namespace
