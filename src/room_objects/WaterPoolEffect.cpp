/*
 * Drives the water material from plain fields: drops, follows and the fade tween change the
 * fields, and Update copies them to the material once a frame. Only the "_Drop" switch is written
 * directly, off in Start and on with a drop or a follow. One tween id is shared by both, so a new
 * effect can stop the fade of the last one.
 */
#include "room_objects/WaterPoolEffect.h"

#include "engine/core/Time.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/json/FieldReflection.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"

const engine::FieldTable& WaterPoolEffect::Fields() {
    using T = WaterPoolEffect;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("TimeX", &T::TimeX)
                                            .Add("_material", &T::_material)
                                            .Add("WaveIntensity", &T::WaveIntensity)
                                            .Add("Distortion", &T::Distortion)
                                            .Add("DropWaveIntensity", &T::DropWaveIntensity)
                                            .Add("DropDistanceScale", &T::DropDistanceScale)
                                            .Add("DropNumberOfWaves", &T::DropNumberOfWaves)
                                            .Add("BaseDropWaveIntensity", &T::BaseDropWaveIntensity)
                                            .Add("attenuation", &T::attenuation)
                                            .Add("duration", &T::duration);
    return t;
}

void WaterPoolEffect::Awake() {
    waterGo = engine::ObjectHandle(gameObject());
    // A material from the template is kept. The fallback is found in Awake because Start already
    // writes to it.
    if (!_material)
        if (auto* renderer = GetComponent<engine::RendererComponent>()) _material = renderer->sharedMaterial();
}

void WaterPoolEffect::Start() {
    enableEffect = true;
    if (_material) _material->SetFloat("_Drop", 0);
}

void WaterPoolEffect::Update() {
    if (!enableEffect) return;
    TimeX += engine::Time::deltaTime();
    // The centre is refreshed before the values are sent, so the rings sit at the followed
    // object's place of this same frame.
    if (engine::GameObject* follow = followGo.Get()) CenterAt(follow->transform()->position());
    if (!_material) return;
    _material->SetFloat("_WaveIntensity", WaveIntensity);
    _material->SetFloat("_Distortion", Distortion);
    _material->SetFloat("_TimeX", TimeX);
    _material->SetFloat("_CenterX", CenterX);
    _material->SetFloat("_CenterY", CenterY);
    _material->SetFloat("_DropWaveIntensity", DropWaveIntensity);
    _material->SetFloat("_DropDistanceScale", DropDistanceScale);
    _material->SetFloat("_NumberOfWaves", float(DropNumberOfWaves));
}

void WaterPoolEffect::CenterAt(engine::Vector3 position) {
    engine::GameObject* water = waterGo.Get();
    const engine::Vector3 local = water ? water->transform()->InverseTransformPoint(position) : position;
    // Local coordinates are doubled and y is flipped: a point at (0.5, 0.5) becomes centre (1,
    // -1). Without the water object the room position is used as it is.
    CenterX = 2 * local.x;
    CenterY = -2 * local.y;
}

void WaterPoolEffect::WaterDrop(engine::Vector3 position) {
    // The switch stays on after the fade; the rings vanish because their intensity reaches 0.
    if (_material) _material->SetFloat("_Drop", 1);
    CenterAt(position);
    // The strength is put back before the fade starts, so a second drop during a fade begins at
    // full strength again.
    DropWaveIntensity = float(BaseDropWaveIntensity);
    if (attenuation) DropAttenuation();
}

void WaterPoolEffect::DropAttenuation() {
    engine::TweenManager& tweens = engine::Tweens();
    // An older fade has to end first, or two tweens would write the same field.
    tweens.Kill(kDropTweenId);
    // The tween changes only the field, and Update carries it to the material. Its functions hold
    // this component's pointer, so it must not run on after the component is gone.
    tweens.To([this] { return DropWaveIntensity; }, [this](float v) { DropWaveIntensity = v; }, 0.0f, duration)
        .SetId(kDropTweenId)
        .SetTarget(engine::TweenTargetOf(*this));
}

void WaterPoolEffect::WaterFollow(engine::GameObject* go) {
    // A fade still running from a drop would pull the followed rings down to 0.
    engine::Tweens().Kill(kDropTweenId);
    followGo = engine::ObjectHandle(go);
    DropWaveIntensity = float(BaseDropWaveIntensity);
    if (_material) _material->SetFloat("_Drop", 1);
}
