/*
 * Builds a small playable scene entirely in code, with pictures computed pixel by pixel.
 * BuildDemoScene makes the camera first, then the room with its floor, pets, walker and particles,
 * and last the screen UI, because the UI's buttons act on the camera and particle system made
 * before it. The helpers each create one game object, set it up and hand back the component the
 * caller still needs. After building, motion comes from the Spinner components and one endless
 * tween, while the button callbacks reach their targets through component handles.
 */
#include "DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/task/Task.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundCornerRawImage.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;

// Turns in place and pulses, so a run shows updates and tasks at work.
class Spinner : public engine::Component {
public:
    // The speed is in degrees for each second; the sign would set the direction of the turn.
    explicit Spinner(float degreesPerSecond) : m_speed(degreesPerSecond) {}

protected:
    // The pulse runs as a coroutine beside Update, so the turn and the scale change don't wait for
    // each other.
    void Start() override { StartCoroutine(Pulse()); }
    // Scaling by the frame time keeps the speed independent of the frame rate: at 30 degrees a
    // second, a frame of 0.1 s turns the object by 3 degrees.
    void Update() override { transform()->Rotate({0, 0, m_speed * engine::Time::deltaTime()}); }

private:
    // Loops without an exit; the two waits hand control back to the engine, and without them the
    // loop would block the frame. One full pulse lasts about a second. The scale is set outright,
    // not multiplied, so any other scale given to the object is overwritten.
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
            // The half-texel offset samples texel centres, which keeps the picture symmetric: for
            // n = 96, x = 0 gives about -0.495 and x = 95 gives about +0.495.
            float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            // Fades the last two texels before the rim. The factor is 96 * 0.5 = 48, so alpha
            // reaches 1 at r = 0.5 - 1/48, about 0.479, and is 0 from r = 0.5 outwards, which
            // clears the corners.
            float alpha = engine::Mathf::Clamp01((0.5f - r) * n * 0.5f);
            // Shades the body towards the rim: full colour at the centre, 80 percent at r = 0.5.
            Color c = body * (1.0f - 0.4f * r);
            // Two discs mirrored about the vertical axis, each with a radius of 0.06 of the width,
            // about 5.8 texels.
            bool eye = (std::hypot(dx - 0.14f, dy - 0.1f) < 0.06f) || (std::hypot(dx + 0.14f, dy - 0.1f) < 0.06f);
            if (eye) c = Color(0.1f, 0.1f, 0.15f, 1);
            // Alpha is set last because both the shading and the eye colour above write their own
            // alpha.
            c.a = alpha;
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return engine::Sprite::Create(t, engine::Rect(0, 0, n, n), {0.5f, 0.5f}, 100.0f);
}

// A checked floor, one texel a tile, stretched by the object's scale.
std::shared_ptr<engine::Sprite> FloorSprite() {
    auto t = engine::Texture2D::Create(8, 4);
    // Neighbouring tiles differ because x + y changes parity with each step; tile (0, 0) is even
    // and gets the darker colour.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            t->SetPixel(x, y, (x + y) % 2 ? Color(0.93f, 0.84f, 0.66f, 1) : Color(0.85f, 0.72f, 0.52f, 1));
    // Nearest-texel sampling keeps the tile edges sharp; smooth filtering would blur an 8 by 4
    // picture when it is stretched this far.
    t->SetFilterMode(engine::FilterMode::Point);
    t->Apply();
    return engine::Sprite::Create(t, engine::Rect(0, 0, 8, 4), {0.5f, 0.5f}, 1.0f);
}

// A soft round dot for sparkles.
std::shared_ptr<engine::Texture2D> SparkleTexture() {
    const int n = 32;
    auto t = engine::Texture2D::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
            // Falls in a straight line from 1 at the centre to 0 at r = 0.5; the clamp keeps the
            // corners, where the value goes negative, fully clear.
            float a = engine::Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f);
            // Squaring makes the dot fade faster away from its centre: halfway out, 0.5 becomes
            // 0.25.
            t->SetPixel(x, y, Color(1, 1, 1, a * a));
        }
    t->Apply();
    return t;
}

// Sparkles rising from a point: a steady stream with a burst at the start, so even the first
// half second shows some.
engine::ParticleSystem* AddSparkles(engine::GameObject* parent, engine::Vector3 at, Color colour) {
    auto* go = engine::GameObject::Create("Sparkles", parent);
    go->transform()->SetLocalPosition(at);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // With 30 new particles a second living 1.2 to 2 seconds, the stream settles at roughly 36 to
    // 60 alive. The 25 from the burst outlive the first half second, since the shortest life is
    // 1.2 s.
    ps->main.startLifetime = engine::ParticleRange(1.2f, 2.0f);
    ps->main.startSpeed = engine::ParticleRange(1.0f, 2.0f);
    ps->main.startSize = engine::ParticleRange(0.2f, 0.45f);
    ps->main.startColor = colour;
    // A negative factor turns gravity round, so the particles drift upwards slightly faster with
    // age.
    ps->main.gravityModifier = -0.05f;
    ps->main.randomSeed = 7; // the same sparkles every run, so screenshots compare
    ps->emission.rateOverTime = 30;
    engine::ParticleBurst burst;
    burst.count = 25;
    ps->emission.bursts.push_back(burst);
    ps->shape.shapeType = engine::ParticleShapeType::Circle;
    ps->shape.radius = 0.4f;
    auto* r = go->AddComponent<engine::ParticleSystemRenderer>();
    r->texture = SparkleTexture();
    r->blend = engine::ParticleBlend::Additive;
    // Above the pets (10 to 12) and the walker (20), so the glow is drawn over them.
    r->SetSortingOrder(30);
    return ps;
}

// A labelled button anchored to the bottom of the screen.
engine::Button* AddButton(engine::GameObject* canvas, const std::string& label, float x, Color colour) {
    // The label also names the object, so "Sky" gives "SkyButton".
    auto* go = engine::GameObject::Create(label + "Button", canvas);
    auto* image = go->AddComponent<engine::RoundCornerRawImage>();
    image->Radius = 18;
    image->color = colour;
    auto* rt = image->rectTransform();
    // Both anchors sit on the same bottom-centre point, so the size delta is the button's real
    // size and x is an offset from the middle of the screen. The callers' -130 and 130 leave a gap
    // of 260 - 200 = 60 between the two buttons.
    rt->SetAnchorMin({0.5f, 0});
    rt->SetAnchorMax({0.5f, 0});
    rt->SetSizeDelta({200, 64});
    rt->SetAnchoredPosition({x, 60});
    auto* button = go->AddComponent<engine::Button>();
    auto* text = engine::GameObject::Create("Text", go)->AddComponent<engine::Text>();
    text->text = label;
    text->fontSize = 28;
    text->color = Color(0.2f, 0.15f, 0.3f, 1);
    text->alignment = engine::TextAnchor::MiddleCenter;
    // The label covers the whole button, so it must not take the pointer hit meant for the button
    // under it.
    text->raycastTarget = false;
    auto* trt = text->rectTransform();
    // Anchors on opposite corners with a zero size delta make the label follow the button's size.
    trt->SetAnchorMin({0, 0});
    trt->SetAnchorMax({1, 1});
    trt->SetSizeDelta({0, 0});
    return button;
}

// A screen canvas over the room: a title and two buttons that work in a window.
void BuildDemoUI(engine::Scene& scene, engine::ParticleSystem* sparkles, engine::Camera* camera) {
    // The buttons and the name box need an event system to receive input, so one is made along
    // with the canvas.
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* ui = scene.CreateObject("GameUI");
    ui->AddComponent<engine::Canvas>()->SetSortingOrder(10);
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Layout numbers below are in units of a 1280 by 720 screen; at 2560 by 1440 both ratios are
    // 2, so everything doubles. On other shapes the 0.5 match weighs width and height equally.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    ui->AddComponent<engine::GraphicRaycaster>();

    auto* title = engine::GameObject::Create("Title", ui)->AddComponent<engine::Text>();
    title->text = "<b>Pet Care</b> <color=#ff7090>demo</color>";
    title->fontSize = 44;
    title->color = Color(1, 1, 1, 1);
    title->alignment = engine::TextAnchor::UpperCenter;
    title->raycastTarget = false;
    auto* trt = title->rectTransform();
    // Stretches across the full width with its pivot on the top edge, so the strip is 80 high and
    // begins 20 below the top of the screen.
    trt->SetAnchorMin({0, 1});
    trt->SetAnchorMax({1, 1});
    trt->SetPivot({0.5f, 1});
    trt->SetSizeDelta({0, 80});
    trt->SetAnchoredPosition({0, -20});

    // A name box: click it in a window and type.
    auto* box = engine::GameObject::Create("PetName", ui);
    auto* boxImage = box->AddComponent<engine::RoundCornerRawImage>();
    boxImage->Radius = 10;
    boxImage->color = Color(1, 1, 1, 0.9f);
    auto* brt = boxImage->rectTransform();
    brt->SetAnchorMin({0, 1});
    brt->SetAnchorMax({0, 1});
    brt->SetSizeDelta({280, 48});
    brt->SetAnchoredPosition({170, -130});
    auto* field = box->AddComponent<engine::InputField>();
    field->characterLimit = 16;
    // Makes one text child filling the box. The typed text and the placeholder share this layout
    // so that they line up exactly.
    auto inner = [box](const char* name, const std::string& s, Color c) {
        auto* t = engine::GameObject::Create(name, box)->AddComponent<engine::Text>();
        t->text = s;
        t->fontSize = 24;
        t->color = c;
        t->alignment = engine::TextAnchor::MiddleLeft;
        t->raycastTarget = false;
        auto* rt = t->rectTransform();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        // Leaves 24 units of the width free as a margin: 280 - 24 = 256 for the text.
        rt->SetSizeDelta({-24, 0});
        return t;
    };
    field->textComponent = engine::ComponentHandle<engine::Text>(inner("Text", "", Color(0.2f, 0.15f, 0.3f, 1)));
    field->placeholder = engine::ComponentHandle<engine::Graphic>(inner("Placeholder", "Name your pet", Color(0.5f, 0.5f, 0.55f, 1)));

    // The callbacks outlive this function, so they hold handles and test the result of Get on each
    // click instead of keeping raw pointers.
    engine::ComponentHandle<engine::ParticleSystem> fx(sparkles);
    AddButton(ui, "Sparkle", -130, Color(1.0f, 0.85f, 0.4f, 1))->onClick.AddListener([fx] {
        if (auto* ps = fx.Get()) ps->Play();
    });
    engine::ComponentHandle<engine::Camera> cam(camera);
    // Toggles on the current red value, so no separate flag is needed: the starting 0.55 is above
    // 0.5 and goes to 0.15, and the next click goes back.
    AddButton(ui, "Sky", 130, Color(0.6f, 0.85f, 1.0f, 1))->onClick.AddListener([cam] {
        if (auto* c = cam.Get())
            c->backgroundColor = c->backgroundColor.r > 0.5f ? Color(0.15f, 0.2f, 0.4f, 1) : Color(0.55f, 0.78f, 0.95f, 1);
    });
}

// The position is relative to the parent, and a higher order draws in front. The renderer is
// returned so that callers can go on to scale the object or add components to it.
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
    // Set back along z from the sprites, which lie at z = 0.
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color(0.55f, 0.78f, 0.95f, 1);

    engine::GameObject* room = scene.CreateObject("Room");
    auto* floor = AddSprite("Floor", room, FloorSprite(), {0, -3, 0}, 0);
    floor->transform()->SetLocalScale({2.4f, 1.0f, 1});

    const Color colours[] = {Color(1.0f, 0.6f, 0.7f, 1), Color(0.6f, 0.9f, 0.5f, 1), Color(0.7f, 0.7f, 1.0f, 1)};
    // Yields x = -3, 0 and 3, drawing orders 10, 11 and 12, and turning speeds of 30, 60 and 90
    // degrees a second.
    for (int i = 0; i < 3; ++i) {
        auto* pet = AddSprite("Pet" + std::to_string(i), room, PetSprite(colours[i]), {float(i) * 3.0f - 3.0f, -1.5f, 0},
                              10 + i);
        pet->gameObject()->AddComponent<Spinner>(30.0f * float(i + 1));
    }

    // The walker crosses the room in front of the others and back, again and again.
    auto* walker = AddSprite("Walker", room, PetSprite(Color(1.0f, 0.85f, 0.3f, 1)), {-6, 1.5f, 0}, 20);
    // This scale lasts because the walker has no Spinner, whose pulse would reset it to 1.
    walker->transform()->SetLocalScale({1.4f, 1.4f, 1});
    // Runs from the starting x of -6 to 6 in 2 seconds. Yoyo plays every second pass backwards, so
    // a round trip takes 4 seconds, -1 repeats it without end, and the easing slows the walker at
    // each turn.
    engine::TweenLocalPositionX(engine::Tweens(), *walker->transform(), 6.0f, 2.0)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);

    auto* sparkles = AddSparkles(room, {0, -1.0f, 0}, Color(1.0f, 0.8f, 0.4f, 1));
    BuildDemoUI(scene, sparkles, camera);
}
