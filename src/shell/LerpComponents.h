#pragma once
// Two self-driven animators configured by the scene that carries them: LerpColor swings a UI image's
// and/or a sprite's colour between two colours a number of times; LerpScale pulses, wobbles randomly,
// eases to a target scale or plays a curve of the curve holder on the object's scale. Their own per-frame
// state machines run on scaled time; the start operations are for animation events and buttons.
#include <limits>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/AnimationCurve.h"
#include "world/AnimationCurvesPrefab.h"

namespace engine {
class Image;
class SpriteRenderer;
} // namespace engine

enum class LerpState {
    Neutral = 0,
    Lerp = 1,
    Delay = 2,
    RandomScale = 3,
    CustomScale = 4,
    ScaleToCurve = 5,
    LoopToCurve = 6
};

class LerpColor : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    engine::Color startColor = engine::Color::white();
    engine::Color endColor = engine::Color::red();
    engine::ComponentHandle<engine::Image> image;
    engine::ComponentHandle<engine::SpriteRenderer> sprite;
    int lerpCount = 1; // 0: endless
    float lerpSpeed = 5;
    float defaultTimer = -0.01f;
    float lerpDuration = 1;
    float lerpTimer = 0;
    int lerpCounter = 0;
    float lerpMultiplier = 1;
    static constexpr int pingPong = 2;
    LerpState lerpState = LerpState::Neutral;
    engine::Color lerpedColor = engine::Color::white();
    float delayTime = 0;
    float delayTimer = 0;

    void StartLerp();
    void StartLerp(float _delay);
    void StartCustomLerp(LerpState _lerpState, float _lerpSpeed, int _lerpCount);
    void EndLerp();

    void Start() override;
    void Update() override;

private:
    void Apply(engine::Color color);
};

class LerpScale : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    bool isComplete = false;
    engine::Vector3 customStartScale, customEndScale;
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 endScale;
    float scaleIncrease = 0.05f;
    int lerpCount = 1; // 0: endless
    float pulsateSpeed = 5;
    float defaultTimer = -0.01f;
    float lerpDuration = 1;
    float lerpTimer = 0;
    int lerpCounter = 0;
    static constexpr int pingPong = 2;
    LerpState lerpState = LerpState::Neutral;
    float delayTime = 0;
    float customSpeed = 0;
    float delayTimer = 0;
    engine::MulticastCallback<> onComplete;
    engine::ObjectHandle animationCurvePrefab;
    AnimationCurves curve = AnimationCurves::Spring;
    engine::AnimationCurve selectedCurve;
    float animationSpeed = 2;
    float amplitude = 1;
    float animationTime = 0;
    float lastScale = 0;
    float scaleVelocity = 0;
    float scale = 0;

    void StartLerp();
    void StartRandomScaleLerp();
    void StartLerp(float _delay);
    void StartCustomlerp(engine::Vector3 _start, engine::Vector3 _end, float _delay);
    void StartCustomLerp(LerpState _lerpState, float _pulsateSpeed, int _pulsateCount, float _scaleIncrease, float _delay);
    void EndLerp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EnterState();
    void ResetCurve();
    void SelectCurve();
    // False while the delay runs.
    bool Delayed(float dt);
    void CurveStep(float dt);
    bool m_awake = false;
};
