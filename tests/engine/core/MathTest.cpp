/*
 * Pins the conventions of the maths types: the order of Euler rotations, angles in degrees from 0
 * up to but not including 360, signed angle differences and approximate equality. Results are
 * compared with tolerances because the values are floats.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // 90 about z takes right to up; then 90 about x takes up to forward.
    Quaternion q = Quaternion::Euler(90, 0, 90);
    ExpectNear(q * Vector3::right(), Vector3::forward());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 270}, {350, 45, 5}, {80, 200, 100}, {0, 180, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        // Different Euler triples can describe one rotation, so the round trip compares
        // quaternions and not the angles themselves.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_TRUE(q == back) << e.x << "," << e.y << "," << e.z;
        Vector3 angles = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(angles[i], 0.0f);
            EXPECT_LT(angles[i], 360.0f);
        }
    }
}

TEST(Matrix4x4, TrsInverseRoundTripsPoints) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 40, 70), {2, 0.5f, 3});
    Vector3 p{0.3f, -4, 9};
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // A direction has no position, so moving by 1 along x leaves it unchanged.
    ExpectNear(Matrix4x4::Translate({1, 0, 0}).MultiplyVector({0, 1, 0}), {0, 1, 0});
}

TEST(Mathf, AnglesAndDamping) {
    // The shortest turn is signed: from 350 up to 10 passes 360 and gives 20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    float v = 0, x = 0;
    // v carries the velocity from call to call. 600 steps of 1/60 s make 10 s, a hundred times the
    // smoothing time.
    for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.1f, 1e9f, 1.0f / 60);
    EXPECT_NEAR(x, 10, 1e-3);
}

TEST(Vector3, EqualityIsApproximate) {
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000001f}));
    EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 3.001f}));
}

} // namespace
