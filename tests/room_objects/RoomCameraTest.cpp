// The room camera: its clamp under finger pans, edge pans and direct moves (the sound carrier follows),
// the finger pan's gate, the edge pan's speeds, a pan's last movement, and the two edge placers.
#include "RoomTouchFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "foundation/GameViewLayerScalar.h"
#include "room_objects/PositionAtCameraEdge.h"
#include "room_objects/WorldBorder.h"

namespace {

using namespace roomtouch;

class RoomCamera : public RoomTouchFixture {
protected:
    void SetUp() override {
        RoomTouchFixture::SetUp();
        Step();
    }
    void ExpectCarrierFollows() {
        const engine::Vector3 s = sound->transform()->position();
        EXPECT_FLOAT_EQ(s.x, CameraX());
        EXPECT_FLOAT_EQ(s.y, 0.0f) << "the carrier takes the camera's height";
        EXPECT_FLOAT_EQ(s.z, -7.0f) << "and keeps its own depth";
    }
    // Frames of an edge pan with the finger at screen x `sx`.
    void EdgePanFor(float sx, int frames) {
        for (int i = 0; i < frames; ++i) {
            mover->EdgePan(sx, engine::Time::deltaTime());
            Step();
        }
    }
};

// View half-width 9.6 (size 5.4 at 16:9); room 22 left, 23 right: the camera stays in [-12.4, 13.4].
TEST_F(RoomCamera, NoPanLeavesTheRoomsClamp) {
    struct Pan {
        const char* name;
        std::function<void()> run;
        float x;
    };
    const Pan pans[] = {
        {"direct right", [this] { mover->MovePosition(100); }, 13.4f},
        {"direct left", [this] { mover->MovePosition(-100); }, -12.4f},
        {"edge pan right for 3 s", [this] { EdgePanFor(kWidth, 180); }, 13.4f},
        {"edge pan left for 3 s", [this] { EdgePanFor(0, 180); }, -12.4f},
        // Fourteen sweeps of the finger from the right edge to the left: 19 units a sweep.
        {"finger pans right",
         [this] {
             for (int sweep = 0; sweep < 14; ++sweep) {
                 Play("1 touch 0 1910 300\n2 drag 0 960 300\n3 drag 0 10 300\n4 lift 0 10 300\n");
                 Step(6);
             }
         },
         13.4f},
    };
    for (const Pan& p : pans) {
        SCOPED_TRACE(p.name);
        mover->MovePosition(-CameraX());
        p.run();
        EXPECT_NEAR(CameraX(), p.x, 1e-4f);
        ExpectCarrierFollows();
    }
    // In a room narrower than the view, values below the lower end take it, all others the upper end.
    room->roomWidthLeft = 5;
    room->roomWidthRight = 5;
    EXPECT_NEAR(mover->MovePosition(-CameraX() - 1), 4.6f, 1e-4f);
    EXPECT_NEAR(mover->MovePosition(0), -4.6f, 1e-4f);
    EXPECT_NEAR(mover->MovePosition(0), 4.6f, 1e-4f);
}

// 8 units a second 64 pixels from an edge, 16 at the edge, nothing from 128 pixels in; the gate of the
// finger pan does not stop it.
TEST_F(RoomCamera, EdgePanSpeeds) {
    mover->isMoveCamera = false;
    struct Edge {
        float sx, perSecond;
    };
    for (const Edge e : {Edge{kWidth - 64.0f, 8}, Edge{float(kWidth), 16}, Edge{64, -8}, Edge{0, -16},
                         Edge{128, 0}, Edge{kWidth - 128.0f, 0}, Edge{960, 0}}) {
        SCOPED_TRACE(e.sx);
        mover->MovePosition(-CameraX());
        EdgePanFor(e.sx, 30);
        EXPECT_NEAR(CameraX(), e.perSecond * 0.5f, 1e-3f);
    }
}

// Before the room holds an adult pet a finger on the floor is tracked but moves nothing.
TEST_F(RoomCamera, TheFingerPanWaitsForTheGate) {
    mover->isMoveCamera = false;
    Play("1 touch 0 960 300\n2 drag 0 760 300\n");
    Step(2);
    EXPECT_TRUE(mover->dragging);
    EXPECT_EQ(router->touches.size(), 1u);
    EXPECT_FLOAT_EQ(CameraX(), 0.0f);
    Play("1 lift 0 760 300\n");
    Step(2);
    EXPECT_FALSE(mover->dragging);
    EXPECT_TRUE(router->touches.empty());
    EXPECT_FLOAT_EQ(CameraX(), 0.0f);
}

// A touch of the mover's own (as the dress stations make) that ends applies that frame's movement, then
// the pan stops.
TEST_F(RoomCamera, ATouchEndingMidPanAppliesItsLastMovement) {
    auto touch = std::make_shared<DarnTouch>(engine::Vector2{960, 300}, cam);
    mover->BeginDragging(touch);
    touch->touch.position = {860, 300};
    touch->updatePos();
    Step();
    EXPECT_NEAR(CameraX(), 1.0f, 1e-4f);
    touch->touch.position = {760, 300};
    touch->touch.phase = engine::TouchPhase::Ended;
    touch->updatePos();
    Step();
    EXPECT_NEAR(CameraX(), 2.0f, 1e-4f) << "the room moves by the finger's last step";
    EXPECT_FALSE(mover->dragging);
    touch->touch.position = {660, 300};
    touch->updatePos();
    Step();
    EXPECT_NEAR(CameraX(), 2.0f, 1e-4f);
}

// The borders sit at the reference canvas's edges (width / 200 = 9.6 beyond the offset), the camera-edge
// placers at the camera's view edges, wherever the camera is.
TEST_F(RoomCamera, EdgePlacers) {
    engine::GameObject* canvasObj = engine::GameObject::Create("GameView");
    canvasObj->AddComponent<engine::Canvas>();
    auto* scaler = canvasObj->AddComponent<engine::CanvasScaler>();
    engine::GameObject* layer = engine::GameObject::Create("Layer");
    layer->AddComponent<GameViewLayerScalar>()->referenceCanvas = scaler;
    Step();
    struct Border {
        WorldBorder::Position position;
        float offset;
        engine::Vector3 at;
    };
    for (const Border b : {Border{WorldBorder::Position::RIGHT, 0.5f, {10.1f, 0, 0}},
                           Border{WorldBorder::Position::LEFT, 0.5f, {-10.1f, 0, 0}},
                           Border{WorldBorder::Position::UP, 0.5f, {1, 2, 3}}}) {
        engine::GameObject* go = engine::GameObject::Create("Border", layer, false);
        go->transform()->SetPosition({1, 2, 3});
        auto* border = go->AddComponent<WorldBorder>();
        border->position = b.position;
        border->offset = {b.offset, 7};
        go->SetActive(true);
        EXPECT_FLOAT_EQ(border->_screenWidth, 1920.0f);
        const engine::Vector3 p = go->transform()->position();
        EXPECT_NEAR(p.x, b.at.x, 1e-4f);
        EXPECT_NEAR(p.y, b.at.y, 1e-4f);
        EXPECT_NEAR(p.z, b.at.z, 1e-4f);
    }
    EXPECT_EQ(CountLogs(engine::LogType::Log, "WorldBorder Border at (10.10, 0.00, 0.00)"), 1);

    mover->MovePosition(3 - CameraX());
    for (const auto& [side, x] : {std::pair{Direction::Left, 3 - 9.6f}, {Direction::Right, 3 + 9.6f}}) {
        engine::GameObject* go = engine::GameObject::Create("Edge");
        go->transform()->SetPosition({0, 2, 4});
        go->AddComponent<PositionAtCameraEdge>()->side = side;
        Step();
        EXPECT_NEAR(go->transform()->position().x, x, 1e-4f);
        EXPECT_FLOAT_EQ(go->transform()->position().y, 2.0f);
        EXPECT_FLOAT_EQ(go->transform()->position().z, 4.0f);
    }
}

} // namespace
