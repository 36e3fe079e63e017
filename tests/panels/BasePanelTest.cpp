// The panel base on a panel made in code: the glide from the origin while the body grows, the mask over
// the whole opening and closing, the close button's sound and shake, and one OnClosed per panel.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "panels/BasePanel.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Samples the mask inside the ready hook itself, since a test that looks after the frame finds the
// mask already down. Counting the calls, instead of setting a flag, also shows a hook that runs
// twice.
class TestPanel : public BasePanel {
public:
    int readyCalls = 0;
    bool maskUpAtReady = false;

protected:
    void OnOpenReady() override {
        ++readyCalls;
        maskUpAtReady = maskLayer.Get() && maskLayer->gameObject()->activeSelf();
    }
};

class BasePanelTest : public paneltest::PanelFixture {
protected:
    // root (panel, audio source) > body, mask, close button
    TestPanel* Make() {
        GameObject* root = GameObject::Create("TestPanel", popupUI);
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        GameObject* body = GameObject::Create("body", root);
        body->AddComponent<engine::RectTransform>();
        GameObject* mask = GameObject::Create("mask", root);
        mask->AddComponent<engine::RectTransform>();
        mask->AddComponent<engine::Image>()->raycastTarget = true;
        GameObject* close = GameObject::Create("close", body);
        close->AddComponent<engine::RectTransform>();
        auto* panel = root->AddComponent<TestPanel>();
        panel->container = body->GetComponent<engine::RectTransform>();
        panel->maskLayer = mask->GetComponent<engine::RectTransform>();
        panel->closeBtn = close->AddComponent<engine::Image>();
        // The count lives in the fixture, not in the panel, so it can still be read after the
        // panel has been destroyed.
        panel->OnClosed = [this] { ++closed; };
        return panel;
    }
    bool MaskUp(BasePanel* p) const { return p->maskLayer->gameObject()->activeSelf(); }
    // Gives the empty string both when the source is silent and when it has no clip. The source
    // itself must exist, so this can't be called once a test has destroyed it.
    std::string Playing(BasePanel* p) const {
        auto* source = p->mAudioSource();
        return source->isPlaying() && source->clip() ? source->clip()->name() : "";
    }
    int closed = 0;
};

TEST_F(BasePanelTest, OpenedFromAnOriginItGlidesToItsPlaceWhileTheBodyGrowsUnderTheMask) {
    GameObject* origin = GameObject::Create("origin", popupUI);
    origin->transform()->SetPosition({300, -150, 0});
    TestPanel* panel = Make();
    int opened = 0;
    panel->OnOpened = [&] { ++opened; };
    // The coroutine runs up to its first wait inside this call. The mask, the start at the origin
    // and the zero scale are therefore checked before a single frame has passed, while OnOpened
    // has not been raised yet.
    panel->StartCoroutine(panel->Open(origin->handle()));
    EXPECT_TRUE(MaskUp(panel));
    EXPECT_EQ(panel->transform()->position(), (Vector3{300, -150, 0}));
    EXPECT_EQ(panel->container->localScale(), (Vector3{0, 0, 0}));
    EXPECT_EQ(opened, 0);

    Step();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Playing(panel), "popup");
    // Touches stay swallowed every frame until the panel says it is ready.
    int frames = 0;
    // The cap turns a panel that never gets ready into a failed check instead of an endless loop.
    // The mask is read before each Step, so the frame that raises the hook is not seen here;
    // maskUpAtReady covers that one.
    while (panel->readyCalls == 0 && frames < 120) {
        EXPECT_TRUE(MaskUp(panel)) << "frame " << frames;
        Step();
        ++frames;
    }
    EXPECT_EQ(panel->readyCalls, 1);
    EXPECT_TRUE(panel->maskUpAtReady);
    EXPECT_FALSE(MaskUp(panel));
    // The Step before the loop is not counted. At 60 frames a second the growth alone takes 0.5 x
    // 60 = 30 frames.
    EXPECT_GE(frames, 30); // the 0.5 s growth and the buttons' frame
    EXPECT_EQ(panel->mRectTransform()->anchoredPosition(), (engine::Vector2{0, 20}));
    EXPECT_NEAR(panel->container->localScale().x, 1, 1e-5);
    // A further second shows that the hook is not raised again once the panel is at rest.
    Advance(1);
    EXPECT_EQ(panel->readyCalls, 1);
}

TEST_F(BasePanelTest, WithoutAnOriginItGrowsInPlace) {
    TestPanel* panel = Make();
    // An unusual resting place: a panel that glided or was reset to {0, 20}, as in the test above,
    // would no longer be at {5, 7} at the end.
    panel->mRectTransform()->SetAnchoredPosition({5, 7});
    panel->StartCoroutine(panel->Open({}));
    // 0.3 s falls inside the 0.5 s growth. The wide band only asks that the body is on its way,
    // and its top above 1 leaves room for a curve that overshoots.
    Advance(0.3);
    const float midway = panel->container->localScale().x;
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 1.2f);
    Advance(0.4);
    EXPECT_EQ(panel->mRectTransform()->anchoredPosition(), (engine::Vector2{5, 7}));
    EXPECT_EQ(panel->readyCalls, 1);
}

TEST_F(BasePanelTest, ACloseTapPlaysCloseShakesTheButtonAndADoubleTapClosesOnce) {
    TestPanel* panel = Make();
    panel->StartCoroutine(panel->Open({}));
    Advance(0.7);
    ASSERT_EQ(panel->readyCalls, 1);
    Advance(0.5); // the "popup" clip has ended
    GameObject* close = panel->closeBtn->gameObject();
    // Taken before the close, because the panel pointer can't be used after the object is
    // destroyed. The handle gives null from then on, and the loop below asks it before each read
    // of the panel.
    engine::ObjectHandle handle = panel->gameObject()->handle();

    // The listener is called directly, without event data, so the second click below reaches it
    // although the mask is already up by then.
    close->GetComponent<Quova::MODULE::EventTriggerListener>()->OnPointerClick(nullptr);
    EXPECT_EQ(Playing(panel), "close");
    EXPECT_TRUE(MaskUp(panel));
    Step(3);
    EXPECT_NE(close->transform()->localScale(), (Vector3{1, 1, 1})); // shaking
    close->GetComponent<Quova::MODULE::EventTriggerListener>()->OnPointerClick(nullptr);
    // The close sequence's own "popup" was dropped: "close" still plays.
    EXPECT_EQ(Playing(panel), "close");
    // The panel may go at any frame of this loop; as long as it exists the mask has to stay up.
    // The half second afterwards lets the sequence finish before the count of closes is read.
    for (int i = 0; i < 10 && handle.Get(); ++i) {
        EXPECT_TRUE(MaskUp(panel));
        Step();
    }
    Advance(0.5);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(BasePanelTest, AClosingAskedForWhileOpeningEndsThePanelWithoutEverBeingReady) {
    TestPanel* panel = Make();
    engine::ObjectHandle handle = panel->gameObject()->handle();
    panel->StartCoroutine(panel->Open({}));
    // 0.2 s is well inside the 0.5 s growth, so Close has to overtake an opening that is still
    // running.
    Advance(0.2);
    panel->Close();
    // The ready count is checked on each frame the panel lives, not just at the end, as the panel
    // can't be read once it is gone. If 60 frames are not enough, the null check after the loop
    // fails.
    for (int i = 0; i < 60 && handle.Get(); ++i) {
        EXPECT_TRUE(MaskUp(panel));
        EXPECT_EQ(panel->readyCalls, 0);
        Step();
    }
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(BasePanelTest, AMissingClipOrSourcePlaysNothingAndThePanelGoesOn) {
    failOnErrorLogs = false; // the missing clip is logged
    TestPanel* panel = Make();
    panel->PlaySound("no_such_clip");
    EXPECT_EQ(Playing(panel), "");
    // Removed at once, not at the end of the frame, so the PlaySound on the next line already runs
    // without a source, and so does the opening.
    GameObject::DestroyImmediate(panel->mAudioSource());
    panel->PlaySound("popup");
    panel->StartCoroutine(panel->Open({}));
    Advance(0.7);
    EXPECT_EQ(panel->readyCalls, 1);
    panel->ChangeMask(true, true); // no loading layer: only the mask
    EXPECT_TRUE(MaskUp(panel));
}

} // namespace
