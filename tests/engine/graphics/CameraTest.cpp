/*
 * Checks how cameras turn points between screen, viewport and world space, and how the main camera
 * is chosen. The fixture sets an 800 x 600 device screen before a test and resets it afterwards,
 * so the expected numbers follow from that size without a window. Cameras are made as components
 * of named objects, moved through their transforms and then asked to convert points. The
 * renderer's bare camera is held against the scene's camera for the same view.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreen(800, 600, 96);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Reset comes after the base teardown, so the screen size still holds while the fixture
        // shuts down.
        Device::ResetForTests();
    }
    Camera* MakeCamera(const char* name, bool ortho) {
        auto* go = GameObject::Create(name);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = ortho;
        return cam;
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

} // namespace

TEST_F(CameraTest, ConversionsRoundTripForBothProjectionsAndViewports) {
    struct Case {
        bool ortho;
        Vector3 position;
        Vector3 euler;
        Rect rect;
    };
    // The part-screen rects matter: {0.25, 0.5, 0.5, 0.5} covers pixels 200 to 600 across and 300
    // to 600 up, so the point (10, 20) lies outside it and must still convert both ways.
    const Case cases[] = {
        {true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {true, {3, -2, -10}, {0, 0, 30}, {0.25f, 0.5f, 0.5f, 0.5f}},
        {false, {0, 1, -10}, {10, 20, 0}, {0, 0, 1, 1}},
        {false, {-4, 0, 5}, {0, 180, 0}, {0.5f, 0, 0.5f, 1}},
    };
    Camera* cam = MakeCamera("Cam", true);
    for (const Case& c : cases) {
        cam->orthographic = c.ortho;
        cam->rect = c.rect;
        cam->transform()->SetPosition(c.position);
        cam->transform()->SetEulerAngles(c.euler);
        // The z of a screen point is its depth in front of the camera in world units, not a pixel
        // value.
        for (Vector3 screen : {Vector3{10, 20, 5}, Vector3{400, 300, 1}, Vector3{799, 599, 50}}) {
            Vector3 world = cam->ScreenToWorldPoint(screen);
            ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-2f, "screen -> world -> screen");
            Vector3 vp = cam->ScreenToViewportPoint(screen);
            ExpectNear(cam->ViewportToWorldPoint(vp), world, 1e-3f, "viewport and screen agree");
            ExpectNear(cam->WorldToViewportPoint(world), vp, 1e-4f, "world -> viewport");
            Ray ray = cam->ScreenPointToRay(screen);
            Vector3 onRay = ray.GetPoint(3);
            Vector3 back = cam->WorldToScreenPoint(onRay);
            // Only x and y are compared, because the depth of a point 3 along the ray is not the
            // depth of the screen point.
            EXPECT_NEAR(back.x, screen.x, 2e-2f) << "a point on the ray lands on the same pixel";
            EXPECT_NEAR(back.y, screen.y, 2e-2f);
        }
    }
}

TEST_F(CameraTest, OrthographicScreenMatchesTheDeviceScreenWithoutAWindow) {
    Camera* cam = MakeCamera("Cam", true);
    cam->transform()->SetPosition({2, 0, -10});
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    // Size 5: 600 pixels span 10 units, so the centre pixel is the camera's x, y.
    ExpectNear(cam->ScreenToWorldPoint({400, 300, 10}), {2, 0, 0}, 1e-4f, "centre");
    // Half the height is 5 units, so half the width is 5 * 800 / 600 = 6.67 and the left edge lies
    // at 2 - 6.67 = -4.67.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {2 - 5 * 800.0f / 600.0f, -5, 0}, 1e-4f, "bottom left");
    // Five units above the camera is the top edge, viewport y 1; the depth is 0 - (-10) = 10.
    ExpectNear(cam->WorldToViewportPoint({2, 5, 0}), {0.5f, 1, 10}, 1e-5f, "top edge");
    EXPECT_LT(cam->WorldToViewportPoint({2, 0, -20}).z, 0) << "behind the camera";
}

// The bare camera the renderer takes must see the same screen as the scene's Camera, or a headless
// run would hit-test against a 1 x 1 screen.
TEST_F(CameraTest, RenderCameraFallsBackToTheDeviceScreenWithoutAContext) {
    if (GraphicsContext::Current()) GTEST_SKIP() << "a context is up; the fallback does not apply";
    RenderCamera rc;
    rc.position = {2, 0, -10};
    rc.rect = {0.5f, 0, 0.5f, 1};
    Rect px = rc.pixelRect();
    // The rect starts at 0.5 * 800 = 400 and is 400 wide.
    EXPECT_FLOAT_EQ(px.x, 400);
    EXPECT_FLOAT_EQ(px.width, 400);
    EXPECT_FLOAT_EQ(px.height, 600);
    EXPECT_FLOAT_EQ(rc.aspect(), 400.0f / 600.0f);
    ExpectNear(rc.ScreenToWorldPoint({600, 300, 10}), {2, 0, 0}, 1e-4f, "centre of the right half");

    Camera* cam = MakeCamera("Cam", true);
    cam->transform()->SetPosition(rc.position);
    cam->rect = rc.rect;
    // One unit is 600 / 10 = 60 pixels, so both should give about (660, 360, 10).
    ExpectNear(cam->WorldToScreenPoint({3, 1, 0}), rc.WorldToScreenPoint({3, 1, 0}), 1e-4f, "Camera agrees");
    Device::SetScreen(1024, 768, 96);
    EXPECT_FLOAT_EQ(rc.pixelRect().width, 512) << "follows the device as it changes";
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndAllCamerasFollowsEnabling) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* ui = MakeCamera("UICamera", true);
    Camera* room = MakeCamera("RoomCamera", true);
    Camera* other = MakeCamera("Other", true);
    room->gameObject()->SetTag("MainCamera");
    other->gameObject()->SetTag("MainCamera");
    // Both are tagged; room wins because it was made first, and ui is passed over for want of the
    // tag.
    EXPECT_EQ(Camera::Main(), room);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    room->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), other);
    // An inactive object takes its camera out just as disabling the component does.
    other->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{ui});
    room->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), room);
    GameObject::Destroy(room->gameObject());
    EXPECT_EQ(Camera::Main(), nullptr) << "a destroyed camera is gone at once";
    Step(1);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}
