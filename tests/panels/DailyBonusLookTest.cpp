// How the daily bonus panel looks through the room's camera in both orientations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DailyBonusFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace {

using namespace dailybonustest;
using engine::GameObject;
using DailyBonusLookTest = DailyBonusFixture;

// How the panel looks through a camera, both orientations: the day row with day 1 taken, day 2 claimable
// and the finger on it, and the opened box. Compared loosely with pictures kept beside the test
// (particles and pulses move a little).
TEST_F(DailyBonusLookTest, ThePanelLooksAsDrawnInBothOrientations) {
    if (!rendertest::TryContext(64, 64)) GTEST_SKIP() << "no headless GL context on this machine";
    auto* camObject = GameObject::Create("Main Camera");
    camObject->transform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<engine::Camera>();
    camera = cam; // the room hands its UI camera over
    cam->orthographicSize = 3.6f;
    cam->backgroundColor = engine::Color(0.35f, 0.55f, 0.4f, 1);
    boxIcons = {Picture("gift_hearts")};
    for (bool landscape : {true, false}) {
        cam->targetTexture = landscape ? std::make_shared<engine::RenderTexture>(1280, 720)
                                       : std::make_shared<engine::RenderTexture>(720, 1280);
        for (bool box : {false, true}) {
            const std::string name =
                std::string("daily_bonus_") + (box ? "box_" : "days_") + (landscape ? "landscape" : "portrait");
            SCOPED_TRACE(name);
            Stored(box ? 4 : 0, "2024-3-6");
            DailyBonusMainScript* panel = Show(CoinList::Repeat(99999, 30), landscape);
            ASSERT_NE(panel, nullptr);
            Advance(box ? 2.5 : 5.0); // the finger's second blink is a shown one
            if (box) {
                Tap(panel->boxAnim->gameObject());
                Advance(3.0);
            }
            auto shot = rendertest::ReadBack(cam->targetTexture);
            ASSERT_TRUE(shot);
            rendertest::ExpectGoldenFile(*shot, testsupport::SourcePath("tests/panels/golden/" + name + ".png"), 24,
                                         shot->width() * shot->height() / 50);
            GameObject::DestroyImmediate(panel->gameObject());
            Step();
        }
    }
}

} // namespace
