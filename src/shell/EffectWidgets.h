#pragma once
// Small components scenes and templates carry to animate, place or decorate things: random spawning, a
// rim-light fade, depth scale, a timed message, screen anchors with a notch fit, a pressable button's
// bounce, pulsing and looping scales, draw order, self-removing effects, particle sequencing and a
// character's ground shadow. Their settings are the carrying template's. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class ParticleSystem;
class RectTransform;
class SpriteRenderer;
class Transform;
} // namespace engine

// Spawns copies of a child template every RandomTime seconds at stepped random places and angles.
class RandomInstance : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    engine::ObjectHandle templet;
    float RandomTime = 0;
    int Num = 0; // 0 or less: without end
    int timeNow = 0;
    engine::Vector3 RandomPos1, RandomPos2;
    float PosQuater = 0;
    engine::Vector3 lastPos;
    engine::Vector3 RandomRot1, RandomRot2;
    float RotQuater = 0;
    engine::Vector3 lastRot;
    // Redraws of a value equal to the last one before it is taken anyway.
    static constexpr int kMaxRedraws = 8;

    void Start() override;
    void OnDestroy() override;

private:
    void Schedule();
    void Spawn();
    static engine::Vector3 Draw(engine::Vector3 a, engine::Vector3 b, float step, engine::Vector3 last);
    engine::Sequence m_next;
};

class BaseRecycleAbleEffect : public engine::Component {
public:
    virtual void doEffect() {}
    virtual void reset() {}
    void Start() override { doEffect(); }
    void OnDestroy() override { reset(); }
};

// Fades the material's "_AllPower" in, holds it and fades it out.
class SM_TransRimShaderInOut : public BaseRecycleAbleEffect {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float Str = 1, FadeIn = 1, Stay = 1, FadeOut = 1;
    float mTimeGoes = 0, mCurrStr = 0;
    float values[4] = {};

    void Awake() override;
    void Update() override;
    void doEffect() override;
    void reset() override;

private:
    void Apply();
};

class ScaleByZ : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float scaleMultiplier = 1;
    bool incrementOffset = false;
    static inline int offs = 0;
    static float ScaleAtZ(float) { return 1; }

    void Awake() override { Apply(); }
    void Start() override;
    void Update() override { Apply(); }

private:
    void Apply();
};

// One message shown for visibleTime seconds; the text is the template's.
class GlobalMessage : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float visibleTime = 3;
    float visibleTimer = 0;
    static GlobalMessage* instance() { return s_instance.Get(); }

    static void Show(const std::string& message);
    static void Hide();
    void HideOnClick();
    static bool IsActive();

    void Awake() override;
    void Update() override;

private:
    static inline engine::ComponentHandle<GlobalMessage> s_instance;
};

class WguiAnchor : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    enum class Side {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8
    };
    Side side = Side::Center;

    void SetSide(Side value);
    void Awake() override { SetSide(side); }
};

// Moves an anchored element off the notch of a long screen; runs after the WguiAnchor placed it.
class WguiAnchorFitNotchScreen : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float maxSafeAreaRatio = 2;
    void Fit();
    void Start() override { Fit(); }
};

class UIAnimatedButton : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    bool clicked = false;
    float clickScale = 0.6f;
    float startScale = 1;
    bool animationDone = false;
    bool animationStarted = false;

    void ClickEvent();
    void ReleaseEvent();
    void MarkAsDone();
};

// On a child of an animated button: a press squeezes the parent button, a release lets it spring back,
// and a tap reaches the parent's button and toggle (each only when the parent has one).
class UIAnimatedButtonEventTrigger : public engine::Component, public engine::EventTrigger {
public:
    void OnPointerDown(engine::PointerEventData* eventData) override;
    void OnPointerUp(engine::PointerEventData* eventData) override;
    void OnPointerClick(engine::PointerEventData* eventData) override;

private:
    engine::GameObject* Parent() const;
};

class UIPulsate : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float frequency = 0, amplitude = 0;
    void Update() override;
};

class LoopScale : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float targetScale = 0.6f;
    engine::Tween loopTween;
    void Start() override;
    void OnDestroy() override;
};

class TextTween : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float scale = 1.3f;
    float duration = 0.8f;
    engine::Tween textTween;
    void Awake() override;
    void OnDisable() override;
};

class MeshRenderedLayer : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    int orderInLayer = 0;
    void Start() override;
};

// Shows its object after SpawnDelay and removes it RecycleDelay later (-1: never).
class BaseEffectMono : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float RecycleDelay = 1;
    float SpawnDelay = 0;
    std::vector<engine::ObjectHandle> MiddleLevelHideObj, LowLevelHideObj;
    void DealLevel(int) {}
    void Start() override;

private:
    void Recycle();
};

class ParticleController : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    std::vector<engine::ComponentHandle<engine::ParticleSystem>> particles;
    float delayBetweenActivation = 0.3f;
    void PlayParticlesAtOnce();
    void PlayParticlesWithDelay();
};

// A character's ground shadow, kept under the room's shadow holder and following its target.
class Shadow : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    float offset = 0;
    engine::ComponentHandle<engine::Transform> target;
    engine::ComponentHandle<engine::SpriteRenderer> sprite;
    bool spriteExists = false;
    bool IsShowShadow = true;

    void ShowShadow();
    void HideShadow();
    void Awake() override;
    void Start() override;
    void Update() override;
};
