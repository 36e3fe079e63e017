// The drawing page's gestures on the shipped scene, driven by recorded touches a frame at a time: when a
// finger starts painting, when two fingers zoom, the zoom limits and the board always covering the
// drawing area, lifting either finger, strokes that stay with the picture, the idle animation and a
// cancelled touch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawPageFixture.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

using engine::Vector2;

// Opens the page and plays the intro through, so each test starts with painting allowed and the
// board at its initial scale. The helpers then drive fingers frame by frame and watch the page's
// own state.
class DrawTouch : public drawtest::DrawPageFixture {
protected:
    void SetUp() override {
        DrawPageFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before a page is opened without a context.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(Open(), nullptr);
    }
    // Frames from a finger's first frame on the board until the page's stroke starts (0: none in 8).
    int FramesToPaint(int finger, Vector2 at) {
        // The touch is only queued here and arrives with the first Step, which is therefore frame
        // 1. The finger is still down on return, so the caller has to lift it.
        Down(finger, at);
        for (int frame = 1; frame <= 8; ++frame) {
            Step();
            if (page->isMouseDown) return frame;
        }
        return 0;
    }
    void Lift(int finger, Vector2 at) {
        // Two frames, because a lifted finger still shows during the first one and the page reacts
        // to its absence in the second.
        Up(finger, at);
        Step(2);
    }
    // The board still covers the drawing area on every side.
    void ExpectCovered() {
        // Works out the board's half extents in world units, at 100 pixels a unit, and requires
        // its edges to reach past the area's on all four sides. A canvas 1000 pixels wide at scale
        // 2 reaches 1000 * 0.01 * 2 / 2 = 10 units each way, so over an area 10 wide it may shift
        // by up to 5.
        const auto* b = page->board.Get();
        const Vector2 A = page->area->size();
        const engine::Vector3 s = b->transform()->localScale(), p = b->transform()->localPosition();
        const float hx = b->CanvasSize().x * 0.01f * s.x / 2, hy = b->CanvasSize().y * 0.01f * s.y / 2;
        EXPECT_LE(p.x - hx, -A.x / 2 + 1e-4f);
        EXPECT_GE(p.x + hx, A.x / 2 - 1e-4f);
        EXPECT_LE(p.y - hy, -A.y / 2 + 1e-4f);
        EXPECT_GE(p.y + hy, A.y / 2 - 1e-4f);
        EXPECT_GE(s.x, 1.0f);
        EXPECT_LE(s.x, 5.0f);
    }
};

TEST_F(DrawTouch, AFingerPaintsFromItsFourthFrameAndAShortTapShortensTheNextWait) {
    const int first = page->board->Cursor();
    // Taps of one and two frames paint nothing and leave the wait where they got it.
    struct Case {
        int tapFrames;
        int expected;
    };
    // The wait is four frames less those already counted by the tap: 4 - 0, 4 - 1 and 4 - 2.
    for (const Case c : {Case{0, 4}, Case{1, 3}, Case{2, 2}}) {
        SCOPED_TRACE(c.tapFrames);
        // The count outlives a touch, so without this reset a case would start from what the
        // previous one left.
        page->zdFrame = 0;
        const int records = page->board->Cursor();
        if (c.tapFrames > 0) {
            Down(0, OnBoard());
            Step(c.tapFrames);
            Lift(0, OnBoard());
            EXPECT_FALSE(page->isMouseDown);
            EXPECT_EQ(page->board->Cursor(), records) << "a tap records nothing";
        }
        EXPECT_EQ(FramesToPaint(0, OnBoard()), c.expected);
        Lift(0, OnBoard());
        EXPECT_FALSE(page->isMouseDown);
    }
    EXPECT_EQ(page->board->Cursor(), first + 3) << "each stroke one record";
    EXPECT_TRUE(ListenerOn(page->BtnUndo));
    EXPECT_FALSE(ListenerOn(page->BtnRedo));
}

TEST_F(DrawTouch, TwoFingersTooCloseOrOneOffTheAreaDoNotZoomAndTheFirstPaints) {
    const Vector2 a = OnBoard();
    const Vector2 offArea = ScreenOf({8.9f, 4.9f, 0});
    // Confirms that the chosen point really lies off the area; otherwise the second half of the
    // loop would test an ordinary pinch.
    ASSERT_FALSE(page->JudgePos({offArea.x, offArea.y, 0}));
    for (const Vector2 second : {Vector2{a.x + 10, a.y}, offArea}) {
        page->zdFrame = 0;
        Down(0, a);
        Step();
        Down(1, second);
        int painted = 0;
        // Starts at 2 because the first finger already had one frame alone. It must still paint in
        // its fourth, as if the second finger were not there.
        for (int frame = 2; frame <= 6 && !painted; ++frame) {
            Step();
            EXPECT_FALSE(page->m_touched);
            if (page->isMouseDown) painted = frame;
        }
        EXPECT_EQ(painted, 4);
        Up(1, second);
        Lift(0, a);
        EXPECT_FLOAT_EQ(BoardScale(), 1);
    }
}

TEST_F(DrawTouch, PinchingStopsAtFiveAndBelowOneSnapsBackToTheCentre) {
    const Vector2 c = OnBoard();
    Pinch({c.x + 200, c.y}, 40, 400);
    EXPECT_FLOAT_EQ(BoardScale(), 5) << "ten times apart stops at 5";
    EXPECT_TRUE(ListenerOn(page->BtnResetZoom));
    ExpectCovered();
    // Closing the gap from 400 to 20 is a twentieth, which would take scale 5 down to 0.25, so the
    // lower limit has to act.
    Pinch({c.x + 200, c.y}, 400, 20);
    EXPECT_FLOAT_EQ(BoardScale(), 1);
    const engine::Vector3 p = page->board->transform()->localPosition();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
}

TEST_F(DrawTouch, RandomPansAndPinchesNeverUncoverTheDrawingArea) {
    // A fixed seed repeats the same gestures on every run, so the gesture number in a failure
    // message is enough to find it again.
    engine::Random random(2026);
    const Vector2 c = ScreenOf(page->painterCanvas->transform()->position());
    for (int gesture = 0; gesture < 12; ++gesture) {
        SCOPED_TRACE(gesture);
        Vector2 p0{c.x + random.Range(-200.0f, 200.0f), c.y + random.Range(-150.0f, 150.0f)};
        Vector2 p1{p0.x + random.Range(40.0f, 120.0f), p0.y + random.Range(-30.0f, 30.0f)};
        Down(0, p0);
        Down(1, p1);
        Step(2);
        for (int frame = 0; frame < 8; ++frame) {
            const Vector2 pan{random.Range(-40.0f, 40.0f), random.Range(-40.0f, 40.0f)};
            const float spread = random.Range(0.8f, 1.3f);
            // Each frame shifts the fingers' midpoint by the pan and stretches their distance
            // about it: 100 pixels apart with a spread of 1.3 become 130.
            const Vector2 mid{(p0.x + p1.x) / 2 + pan.x, (p0.y + p1.y) / 2 + pan.y};
            const Vector2 half{(p1.x - p0.x) / 2 * spread, (p1.y - p0.y) / 2 * spread};
            p0 = {mid.x - half.x, mid.y - half.y};
            p1 = {mid.x + half.x, mid.y + half.y};
            Move(0, p0);
            Move(1, p1);
            Step();
            // Checked after every frame, since a gap that shows in the middle of a gesture could
            // be gone again by its end.
            ExpectCovered();
        }
        Up(1, p1);
        Step(2);
        EXPECT_FALSE(page->m_touched) << "one finger left ends the zoom";
        Up(0, p0);
        Step(2);
    }
}

TEST_F(DrawTouch, LiftingTheFirstFingerLeavesTheOtherIdleAndLiftingTheSecondLetsTheFirstPaint) {
    const Vector2 c = OnBoard();
    const Vector2 a{c.x + 100, c.y + 40}, b{c.x + 300, c.y + 40};
    // The first finger goes: the second never paints; a new touch then paints at once.
    Down(0, a);
    Down(1, b);
    Step(3);
    ASSERT_TRUE(page->m_touched);
    Lift(0, a);
    for (int frame = 0; frame < 6; ++frame) {
        // The remaining finger keeps moving, so it has every chance to start a stroke by mistake.
        Move(1, {b.x + frame, b.y});
        Step();
        EXPECT_FALSE(page->isMouseDown);
    }
    Lift(1, b);
    // The wait count is deliberately not reset before this touch, which is why it paints in its
    // first frame; the second half sets the count to 0.
    EXPECT_EQ(FramesToPaint(0, a), 1);
    Lift(0, a);
    // The second finger goes: the first paints from its fourth frame after the zoom ended.
    page->zdFrame = 0;
    Down(0, a);
    Down(1, b);
    Step(3);
    ASSERT_TRUE(page->m_touched);
    Up(1, b);
    int painted = 0;
    for (int frame = 1; frame <= 8 && !painted; ++frame) {
        Step();
        if (page->isMouseDown) painted = frame;
    }
    // The lifted finger still shows for a frame, the next ends the zoom, then four more.
    EXPECT_EQ(painted, 6);
    Lift(0, a);
}

TEST_F(DrawTouch, AStrokeThatStartsOnThePictureStaysWithItOffThePicture) {
    const auto& nodes = page->targetAnim->Painters();
    ASSERT_FALSE(nodes.empty());
    const int boardRecords = page->board->Cursor();
    Down(0, OnPicture(-50, 40));
    Step(4);
    ASSERT_TRUE(page->isMouseDown);
    EXPECT_EQ(page->curLevel, 1) << "the head";
    for (int i = 1; i <= 6; ++i) {
        // Each step moves 60 screen pixels further left, 360 in all, which takes the finger off
        // the picture while curLevel has to stay the same.
        Move(0, {OnPicture(-50, 40).x - 60.0f * i, OnPicture(-50, 40).y});
        Step();
        EXPECT_EQ(page->curLevel, 1);
    }
    Lift(0, OnBoard());
    // -1 means that no stroke owns a surface.
    EXPECT_EQ(page->curLevel, -1);
    // The board gains a record though only the picture was painted, which keeps the two histories
    // in step so that one undo fits both.
    EXPECT_EQ(page->board->Cursor(), boardRecords + 1) << "the record goes to both";
}

TEST_F(DrawTouch, FourIdleSecondsHideThePaintersAndTheNextStrokeBringsThemBack) {
    // Just past the four seconds without a touch after which the page starts its idle animation.
    Advance(4.1);
    EXPECT_EQ(page->anim->animationName(), P005Draw::kDoneAnimation);
    EXPECT_FALSE(page->targetAnim->Painters().front().painter->gameObject()->activeInHierarchy());
    Down(0, OnPicture(-50, 40));
    // Four frames is the full wait of a new touch, so the stroke has begun when the painters are
    // checked.
    Step(4);
    EXPECT_NE(page->anim->animationName(), P005Draw::kDoneAnimation) << "the idle loop stopped";
    EXPECT_TRUE(page->targetAnim->Painters().front().painter->gameObject()->activeInHierarchy());
    Lift(0, OnPicture(-50, 40));
}

TEST_F(DrawTouch, ACancelledTouchEndsItsStrokeSoTheNextStartsClean) {
    const int records = page->board->Cursor();
    Down(0, OnBoard());
    // One frame more than the wait, so a stroke is under way when the cancel arrives.
    Step(5);
    ASSERT_TRUE(page->isMouseDown);
    Cancel(0, OnBoard());
    Step(2);
    EXPECT_FALSE(page->isMouseDown);
    EXPECT_EQ(page->curLevel, -1);
    EXPECT_EQ(page->board->Cursor(), records + 1) << "the stroke was recorded";
    // A full wait of four frames without zdFrame being reset by the test: the cancelled stroke
    // leaves nothing that shortens the next one.
    EXPECT_EQ(FramesToPaint(0, OnBoard()), 4);
    Lift(0, OnBoard());
}

} // namespace
