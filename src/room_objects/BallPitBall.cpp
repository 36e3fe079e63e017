/*
 * Steers one ball with two independent loops: FixedUpdate applies the ball's own pull at each
 * physics step, while Update watches the distance to the pit and brings a stray ball back. Without
 * a live pit the ball is never returned, but the pull goes on.
 */
#include "room_objects/BallPitBall.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"

const engine::FieldTable& BallPitBall::Fields() {
    using T = BallPitBall;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("forceRatio", &T::forceRatio)
                                            .Add("rb", &T::rb)
                                            .Add("mr", &T::mr)
                                            .Add("mats", &T::mats)
                                            .Add("returnTime", &T::returnTime)
                                            .Add("returnDistance", &T::returnDistance)
                                            .Add("myDriSize", &T::myDriSize);
    return t;
}

void BallPitBall::Awake() {
    if (!rb.Get()) rb = engine::ComponentHandle<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!mr.Get()) mr = engine::ComponentHandle<engine::RendererComponent>(GetComponent<engine::RendererComponent>());
}

void BallPitBall::Start() {
    engine::Random& random = engine::Random::Shared();
    // The spread changes returnTime itself, so a ball keeps its offset for every return: 3 s
    // becomes a value between 2.75 and 3.25.
    returnTime += random.Range(-kReturnSpread, kReturnSpread);
    returnTimer = returnTime;
    if (engine::RendererComponent* renderer = mr.Get(); renderer && !mats.empty())
        renderer->SetSharedMaterial(random.Element(mats));
}

void BallPitBall::Update() {
    engine::Transform* home = pit.Get();
    if (home == nullptr) return;
    const engine::Vector3 at = home->position();
    if ((transform()->position() - at).magnitude() <= returnDistance) return;
    // The timer runs only while the ball is outside and is not reset when it comes back by itself.
    returnTimer -= engine::Time::deltaTime();
    if (returnTimer > 0) return;
    returnTimer = returnTime;
    const engine::Vector2 c = engine::Random::Shared().InsideUnitCircle();
    // Adding 1 to y keeps the drop point from lying below the pit's position: (0.5, -0.5) gives
    // the offset (0.5, 0.5, 0.75).
    const engine::Vector3 back = at + engine::Vector3{c.x, c.y + 1, 0.75f};
    transform()->SetPosition(back);
    if (engine::Rigidbody* body = rb.Get()) {
        // The body is moved along with the transform, and its velocity is cleared so that the
        // throw does not continue from the new place.
        body->SetPosition(back);
        body->SetVelocity({0, 0, 0});
    }
}

void BallPitBall::FixedUpdate() {
    myGravity = {0, -9.8f, myDriSize};
    // By default the acceleration is (0, -0.098, 0.03), whatever the ball's mass.
    if (engine::Rigidbody* body = rb.Get()) body->AddForce(myGravity * forceRatio, engine::ForceMode::Acceleration);
}
