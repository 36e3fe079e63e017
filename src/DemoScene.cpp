#include "DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/task/Task.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"

namespace {

using engine::Color;

// Turns in place and pulses, so a run shows updates and tasks at work.
class Spinner : public engine::Component {
public:
    explicit Spinner(float degreesPerSecond) : m_speed(degreesPerSecond) {}

protected:
    void Start() override { StartCoroutine(Pulse()); }
    void Update() override { transform()->Rotate({0, 0, m_speed * engine::Time::deltaTime()}); }

private:
    engine::Task Pulse() {
        for (;;) {
            transform()->SetLocalScale({1.2f, 1.2f, 1});
            co_await engine::WaitForSeconds(0.5f);
            transform()->SetLocalScale({1, 1, 1});
            co_await engine::WaitForSeconds(0.5f);
        }
    }
    float m_speed;
};

// A round body with a soft rim and two eyes: enough of a pet to tell apart.
std::shared_ptr<engine::Sprite> PetSprite(Color body) {
    const int n = 96;
    auto t = engine::Texture2D::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            float alpha = engine::Mathf::Clamp01((0.5f - r) * n * 0.5f);
            Color c = body * (1.0f - 0.4f * r);
            bool eye = (std::hypot(dx - 0.14f, dy - 0.1f) < 0.06f) || (std::hypot(dx + 0.14f, dy - 0.1f) < 0.06f);
            if (eye) c = Color(0.1f, 0.1f, 0.15f, 1);
            c.a = alpha;
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return engine::Sprite::Create(t, engine::Rect(0, 0, n, n), {0.5f, 0.5f}, 100.0f);
}

// A checked floor, one texel a tile, stretched by the object's scale.
std::shared_ptr<engine::Sprite> FloorSprite() {
    auto t = engine::Texture2D::Create(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            t->SetPixel(x, y, (x + y) % 2 ? Color(0.93f, 0.84f, 0.66f, 1) : Color(0.85f, 0.72f, 0.52f, 1));
    t->SetFilterMode(engine::FilterMode::Point);
    t->Apply();
    return engine::Sprite::Create(t, engine::Rect(0, 0, 8, 4), {0.5f, 0.5f}, 1.0f);
}

engine::SpriteRenderer* AddSprite(const std::string& name, engine::GameObject* parent, std::shared_ptr<engine::Sprite> sprite,
                                  engine::Vector3 at, int order) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->SetSortingOrder(order);
    return r;
}

} // namespace

void BuildDemoScene(engine::Scene& scene) {
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color(0.55f, 0.78f, 0.95f, 1);

    engine::GameObject* room = scene.CreateObject("Room");
    auto* floor = AddSprite("Floor", room, FloorSprite(), {0, -3, 0}, 0);
    floor->transform()->SetLocalScale({2.4f, 1.0f, 1});

    const Color colours[] = {Color(1.0f, 0.6f, 0.7f, 1), Color(0.6f, 0.9f, 0.5f, 1), Color(0.7f, 0.7f, 1.0f, 1)};
    for (int i = 0; i < 3; ++i) {
        auto* pet = AddSprite("Pet" + std::to_string(i), room, PetSprite(colours[i]), {float(i) * 3.0f - 3.0f, -1.5f, 0},
                              10 + i);
        pet->gameObject()->AddComponent<Spinner>(30.0f * float(i + 1));
    }

    // The walker crosses the room in front of the others and back, again and again.
    auto* walker = AddSprite("Walker", room, PetSprite(Color(1.0f, 0.85f, 0.3f, 1)), {-6, 1.5f, 0}, 20);
    walker->transform()->SetLocalScale({1.4f, 1.4f, 1});
    engine::TweenLocalPositionX(engine::Tweens(), *walker->transform(), 6.0f, 2.0)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
