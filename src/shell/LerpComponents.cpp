/*
 * Animates a colour (LerpColor) or a transform's scale (LerpScale), one step per Update, with
 * lerpState choosing the kind of step. The start methods mostly store parameters and set the
 * state; Update does the moving and returns to Neutral through EndLerp when a counted run is over.
 * LerpScale takes its base scale in Awake, and its curve states are prepared in EnterState, which
 * runs from Awake and on enabling again.
 */
#include "shell/LerpComponents.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

using engine::Vector3;

namespace {

constexpr float kNoMaxSpeed = std::numeric_limits<float>::infinity();

Vector3 Plus(Vector3 v, float d) { return {v.x + d, v.y + d, v.z + d}; }

} // namespace

// ---- LerpColor ----

void LerpColor::StartLerp() {
    lerpState = LerpState::Lerp;
    lerpTimer = defaultTimer;
}

void LerpColor::StartLerp(float _delay) {
    delayTime = _delay;
    delayTimer = 0;
    lerpTimer = defaultTimer;
    lerpState = LerpState::Delay;
}

// Leaves lerpTimer and lerpCounter alone, so passes already counted go towards _lerpCount.
void LerpColor::StartCustomLerp(LerpState _lerpState, float _lerpSpeed, int _lerpCount) {
    lerpState = _lerpState;
    lerpSpeed = _lerpSpeed;
    lerpCount = _lerpCount;
}

// Puts the start colour back wherever the pass stood, and zeroes the counter so that the next run
// counts from the beginning.
void LerpColor::EndLerp() {
    lerpState = LerpState::Neutral;
    lerpedColor = startColor;
    Apply(lerpedColor);
    lerpTimer = defaultTimer;
    lerpCounter = 0;
}

void LerpColor::Apply(engine::Color color) {
    if (auto* i = image.Get()) i->color = color;
    if (auto* s = sprite.Get()) s->color = color;
}

void LerpColor::Start() {
    if (lerpState == LerpState::Lerp) lerpTimer = defaultTimer;
}

void LerpColor::Update() {
    const float dt = engine::Time::deltaTime();
    if (lerpState == LerpState::Lerp) {
        lerpTimer += dt * lerpSpeed;
        // One pass lasts until the timer exceeds this product. With lerpDuration 1, pingPong 2 and
        // defaultTimer 0, the timer runs from 0 to 2 and the colour goes to endColor and back
        // once.
        if (lerpTimer > lerpDuration * pingPong) {
            lerpTimer = defaultTimer;
            ++lerpCounter;
        }
        // A lerpCount of 0 means no limit. The return keeps the lerp below from painting over the
        // start colour that EndLerp has just applied.
        if (lerpCount != 0 && lerpCounter >= lerpCount) {
            EndLerp();
            return;
        }
        lerpedColor = engine::Color::Lerp(startColor, endColor, engine::Mathf::PingPong(lerpTimer, 1));
        Apply(lerpedColor);
    } else if (lerpState == LerpState::Delay) {
        delayTimer += dt;
        if (delayTimer >= delayTime) {
            lerpState = LerpState::Lerp;
            lerpTimer = defaultTimer;
        }
    }
}

// ---- LerpScale ----

void LerpScale::StartLerp() {
    lerpState = LerpState::Lerp;
    lerpTimer = defaultTimer;
}

void LerpScale::StartRandomScaleLerp() {
    lerpState = LerpState::RandomScale;
    lerpTimer = defaultTimer;
}

void LerpScale::StartLerp(float _delay) {
    // The Delay state writes no scale, so the object stays at zero size until the wait is over.
    transform()->SetLocalScale({0, 0, 0});
    delayTime = _delay;
    delayTimer = 0;
    lerpTimer = defaultTimer;
    lerpState = LerpState::Delay;
}

void LerpScale::StartCustomlerp(Vector3 _start, Vector3 _end, float _delay) {
    delayTime = _delay;
    startScale = _start;
    endScale = _end;
    lerpState = LerpState::CustomScale;
}

void LerpScale::StartCustomLerp(LerpState _lerpState, float _pulsateSpeed, int _pulsateCount, float _scaleIncrease,
                                float _delay) {
    pulsateSpeed = _pulsateSpeed;
    lerpState = _lerpState;
    lerpCount = _pulsateCount;
    scaleIncrease = _scaleIncrease;
    // The end scale follows from startScale, which Awake reads from the object: a start of 1 and
    // an increase of 0.2 give 1.2 on each axis.
    endScale = Plus(startScale, scaleIncrease);
    delayTime = _delay;
    delayTimer = 0;
}

void LerpScale::EndLerp() {
    lerpCounter = 0;
    lerpState = LerpState::Neutral;
    lerpTimer = defaultTimer;
}

void LerpScale::Awake() {
    // Both scales are taken before EnterState, which replaces them for some states. m_awake is set
    // last, so OnEnable does nothing until this has run.
    startScale = transform()->localScale();
    endScale = Plus(startScale, scaleIncrease);
    EnterState();
    m_awake = true;
}

// Enabling again re-enters the state without taking the start and end scales from the object anew.
void LerpScale::OnEnable() {
    if (m_awake) EnterState();
}

void LerpScale::OnDisable() { transform()->SetLocalScale({1, 1, 1}); }

void LerpScale::SelectCurve() {
    engine::GameObject* holder = animationCurvePrefab.Get();
    const auto* curves = holder ? holder->GetComponent<AnimationCurvesPrefab>() : nullptr;
    const engine::AnimationCurve* chosen = curves ? curves->GetCurveByType(curve) : nullptr;
    // Keeps a copy of the curve; a missing holder, component or curve gives a default-constructed
    // one.
    selectedCurve = chosen ? *chosen : engine::AnimationCurve();
}

void LerpScale::EnterState() {
    switch (lerpState) {
    case LerpState::LoopToCurve:
        SelectCurve();
        // Read again on each entry; after a disable this is (1, 1, 1), as OnDisable has set it.
        startScale = transform()->localScale();
        delayTimer = 0;
        ResetCurve();
        break;
    case LerpState::ScaleToCurve:
        SelectCurve();
        startScale = {0, 0, 0};
        transform()->SetLocalScale({0, 0, 0});
        delayTimer = 0;
        isComplete = false;
        ResetCurve();
        break;
    case LerpState::CustomScale:
        startScale = customStartScale;
        endScale = customEndScale;
        transform()->SetLocalScale(startScale);
        break;
    default:
        break;
    }
}

// lastScale is the offset CurveStep believes is in the transform. It has to be zero when a curve
// starts, or the first step would subtract an amount that was not added.
void LerpScale::ResetCurve() {
    animationTime = 0;
    lastScale = 0;
    scaleVelocity = 0;
    scale = 0;
}

// The timer is not reset when the wait ends, so later calls keep returning false. A delay of 0
// passes on the first call.
bool LerpScale::Delayed(float dt) {
    delayTimer += dt;
    return delayTimer < delayTime;
}

// Swaps last frame's offset for a new one instead of setting the scale outright, so the base scale
// underneath is kept. With a base of 1 and an old offset of 0.2, the scale goes from 1.2 to 1 and,
// for a new offset of 0.3, to 1.3. SmoothDamp needs scaleVelocity carried over between frames.
void LerpScale::CurveStep(float dt) {
    animationTime = engine::Mathf::Clamp01(animationTime + dt * animationSpeed);
    const float c = selectedCurve.Evaluate(animationTime);
    engine::Transform* t = transform();
    t->SetLocalScale(Plus(t->localScale(), -lastScale));
    scale = engine::Mathf::SmoothDamp(scale, c * amplitude, scaleVelocity, 0.02f, kNoMaxSpeed, dt);
    t->SetLocalScale(Plus(t->localScale(), scale));
    lastScale = scale;
}

void LerpScale::Update() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    switch (lerpState) {
    case LerpState::Lerp:
    case LerpState::RandomScale: {
        if (lerpState == LerpState::Lerp && Delayed(dt)) return;
        const bool random = lerpState == LerpState::RandomScale;
        lerpTimer += dt * pulsateSpeed;
        if (lerpTimer > lerpDuration * pingPong) {
            lerpTimer = defaultTimer;
            // One random factor is used for all three axes. A start of 1 and an increase of 0.5
            // put the new end scale between -0.3 and 0.3, and it holds for the whole next pass.
            if (random) endScale = Plus(startScale, scaleIncrease) * engine::Random::Shared().Range(-0.2f, 0.2f);
            ++lerpCounter;
        }
        if (lerpCount != 0 && lerpCounter >= lerpCount) {
            EndLerp();
            return;
        }
        t->SetLocalScale(Vector3::Lerp(startScale, endScale, engine::Mathf::PingPong(lerpTimer, 1)));
        break;
    }
    case LerpState::Delay:
        delayTimer += dt;
        if (delayTimer >= delayTime) {
            lerpState = LerpState::RandomScale;
            lerpTimer = defaultTimer;
        }
        break;
    case LerpState::CustomScale: {
        if (Delayed(dt)) return;
        Vector3 velocity = Vector3{1, 1, 1} * customSpeed;
        t->SetLocalScale(Vector3::SmoothDamp(t->localScale(), endScale, velocity, customSpeed, kNoMaxSpeed, dt));
        if (t->localScale() == endScale) EndLerp();
        break;
    }
    case LerpState::ScaleToCurve:
        if (Delayed(dt)) return;
        CurveStep(dt);
        // isComplete limits the event to once per entry into the state, though CurveStep goes on
        // running. With no listener it stays false, so one added later is still called.
        if (animationTime >= 1 && !onComplete.empty() && !isComplete) {
            isComplete = true;
            onComplete.Raise();
        }
        break;
    case LerpState::LoopToCurve:
        if (Delayed(dt)) return;
        CurveStep(dt);
        // Only the time restarts; the offset and its velocity carry on, so smoothing continues
        // across the seam of the loop.
        if (animationTime >= 1) animationTime = 0;
        break;
    default:
        break;
    }
}
