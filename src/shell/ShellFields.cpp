// What templates set on the shell's components: each component's settings by their own names, read
// before the component's first creation hook (links included). Runtime state (timers, counters, the
// tweens a component runs) is left out.
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/FieldReflection.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/DelayComponents.h"
#include "shell/EffectWidgets.h"
#include "shell/FingerTips.h"
#include "shell/LerpComponents.h"
#include "shell/ParticleAutoDestruction.h"
#include "shell/PopupWindowBase.h"
#include "shell/RandomItemShake.h"

using engine::FieldTable;

// ---- effect widgets ----

const FieldTable& RandomInstance::Fields() {
    using T = RandomInstance;
    // The table is a function-local static, so it is built on the first call, once even if calls
    // race, and later calls get the same object. Each string is the name a template writes and
    // each member pointer is where its value goes. The compiler checks the pointer but not the
    // string: "templet" has to stay spelled as the templates spell it, or they no longer reach the
    // member.
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("templet", &T::templet)
                                    .Add("RandomTime", &T::RandomTime)
                                    .Add("Num", &T::Num)
                                    .Add("RandomPos1", &T::RandomPos1)
                                    .Add("RandomPos2", &T::RandomPos2)
                                    .Add("PosQuater", &T::PosQuater)
                                    .Add("RandomRot1", &T::RandomRot1)
                                    .Add("RandomRot2", &T::RandomRot2)
                                    .Add("RotQuater", &T::RotQuater);
    // Returning a reference is enough because the static lives until the process ends, so a caller
    // may keep it.
    return t;
}

// No type stands beside a name, because Add takes it from the member pointer. Changing the type of
// Str or FadeIn in the class therefore changes what a template value has to convert to, with no
// edit here to show it.
const FieldTable& SM_TransRimShaderInOut::Fields() {
    using T = SM_TransRimShaderInOut;
    static const FieldTable t = FieldTable::Of<T>().Add("Str", &T::Str).Add("FadeIn", &T::FadeIn).Add("Stay", &T::Stay).Add("FadeOut", &T::FadeOut);
    return t;
}

const FieldTable& ScaleByZ::Fields() {
    using T = ScaleByZ;
    static const FieldTable t = FieldTable::Of<T>().Add("scaleMultiplier", &T::scaleMultiplier).Add("incrementOffset", &T::incrementOffset);
    return t;
}

// Only a member with an Add can be set from a template through this table. A new setting on the
// class needs its own entry here as well as its declaration.
const FieldTable& GlobalMessage::Fields() {
    static const FieldTable t = FieldTable::Of<GlobalMessage>().Add("visibleTime", &GlobalMessage::visibleTime);
    return t;
}

const FieldTable& WguiAnchor::Fields() {
    static const FieldTable t = FieldTable::Of<WguiAnchor>().Add("side", &WguiAnchor::side);
    return t;
}

// There is no Inherit call here, unlike in the finger hint tables below, so the "side" entry of
// WguiAnchor is not brought in.
const FieldTable& WguiAnchorFitNotchScreen::Fields() {
    static const FieldTable t = FieldTable::Of<WguiAnchorFitNotchScreen>().Add("maxSafeAreaRatio", &WguiAnchorFitNotchScreen::maxSafeAreaRatio);
    return t;
}

const FieldTable& UIAnimatedButton::Fields() {
    using T = UIAnimatedButton;
    static const FieldTable t = FieldTable::Of<T>().Add("clickScale", &T::clickScale).Add("startScale", &T::startScale);
    return t;
}

const FieldTable& UIPulsate::Fields() {
    using T = UIPulsate;
    static const FieldTable t = FieldTable::Of<T>().Add("frequency", &T::frequency).Add("amplitude", &T::amplitude);
    return t;
}

const FieldTable& LoopScale::Fields() {
    static const FieldTable t = FieldTable::Of<LoopScale>().Add("targetScale", &LoopScale::targetScale);
    return t;
}

const FieldTable& TextTween::Fields() {
    using T = TextTween;
    static const FieldTable t = FieldTable::Of<T>().Add("scale", &T::scale).Add("duration", &T::duration);
    return t;
}

const FieldTable& MeshRenderedLayer::Fields() {
    static const FieldTable t = FieldTable::Of<MeshRenderedLayer>().Add("orderInLayer", &MeshRenderedLayer::orderInLayer);
    return t;
}

// RecycleDelay and SpawnDelay begin with capitals here, while Delay further down has recycleDelay
// and spawnDelay. The strings differ, so take the spelling from the table of the component being
// set.
const FieldTable& BaseEffectMono::Fields() {
    using T = BaseEffectMono;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("RecycleDelay", &T::RecycleDelay)
                                    .Add("SpawnDelay", &T::SpawnDelay)
                                    .Add("MiddleLevelHideObj", &T::MiddleLevelHideObj)
                                    .Add("LowLevelHideObj", &T::LowLevelHideObj);
    return t;
}

const FieldTable& ParticleController::Fields() {
    using T = ParticleController;
    static const FieldTable t = FieldTable::Of<T>().Add("particles", &T::particles).Add("delayBetweenActivation", &T::delayBetweenActivation);
    return t;
}

const FieldTable& Shadow::Fields() {
    using T = Shadow;
    static const FieldTable t =
        FieldTable::Of<T>().Add("offset", &T::offset).Add("target", &T::target).Add("sprite", &T::sprite).Add("IsShowShadow", &T::IsShowShadow);
    return t;
}

// ---- finger hints ----

const FieldTable& TipActionBase::Fields() {
    using T = TipActionBase;
    // These five entries are the shared part of the finger hints: FingerClickTip and FingerMoveTip
    // inherit them directly, and FingerZoomInTip gets them through FingerClickTip. An entry added,
    // renamed or dropped here changes what templates can set on all three. The name "repeatForver"
    // follows the member, and templates have to use that spelling.
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("startDelay", &T::startDelay)
                                    .Add("duration", &T::duration)
                                    .Add("tipCount", &T::tipCount)
                                    .Add("restartDelay", &T::restartDelay)
                                    .Add("repeatForver", &T::repeatForver);
    return t;
}

// Inherit adds the entries of TipActionBase to this class's own, so a template can set both groups
// on one component: five from the base and four here make nine. Without it, startDelay or tipCount
// would not be names this table knows.
const FieldTable& FingerClickTip::Fields() {
    using T = FingerClickTip;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Inherit<TipActionBase>()
                                    .Add("clickPos", &T::clickPos)
                                    .Add("FingerInterval", &T::FingerInterval)
                                    .Add("FingerClickInterval", &T::FingerClickInterval)
                                    .Add("ClickAnimName", &T::ClickAnimName);
    return t;
}

// The zoom hint adds no entry of its own and takes the nine of the click hint, which already
// include the five of TipActionBase. It still has its own table, since Of ties a table to one
// component type.
const FieldTable& FingerZoomInTip::Fields() {
    static const FieldTable t = FieldTable::Of<FingerZoomInTip>().Inherit<FingerClickTip>();
    return t;
}

// Five inherited entries and five of its own make ten. The base is TipActionBase and not
// FingerClickTip, so clickPos and ClickAnimName are not settings of a move hint.
const FieldTable& FingerMoveTip::Fields() {
    using T = FingerMoveTip;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Inherit<TipActionBase>()
                                    .Add("startGo", &T::startGo)
                                    .Add("endGo", &T::endGo)
                                    .Add("useFixedTime", &T::useFixedTime)
                                    .Add("moveSpeed", &T::moveSpeed)
                                    .Add("alphaTime", &T::alphaTime);
    return t;
}

// ---- colour and scale animators ----

const FieldTable& LerpColor::Fields() {
    using T = LerpColor;
    // image and sprite are independent entries. Nothing in the table ties them together or checks
    // that either one is set.
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("startColor", &T::startColor)
                                    .Add("endColor", &T::endColor)
                                    .Add("image", &T::image)
                                    .Add("sprite", &T::sprite)
                                    .Add("lerpCount", &T::lerpCount)
                                    .Add("lerpSpeed", &T::lerpSpeed)
                                    .Add("lerpDuration", &T::lerpDuration)
                                    .Add("delayTime", &T::delayTime);
    return t;
}

// lerpCount, lerpDuration and delayTime are spelled as in LerpColor, but lerpSpeed has no entry
// here; the speed names are pulsateSpeed, customSpeed and animationSpeed.
const FieldTable& LerpScale::Fields() {
    using T = LerpScale;
    // customStartScale and startScale are two entries, and so are customEndScale and endScale. The
    // table sets one of a pair without touching the other, so a template that needs both has to
    // name both.
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("customStartScale", &T::customStartScale)
                                    .Add("customEndScale", &T::customEndScale)
                                    .Add("startScale", &T::startScale)
                                    .Add("endScale", &T::endScale)
                                    .Add("scaleIncrease", &T::scaleIncrease)
                                    .Add("lerpCount", &T::lerpCount)
                                    .Add("pulsateSpeed", &T::pulsateSpeed)
                                    .Add("lerpDuration", &T::lerpDuration)
                                    .Add("delayTime", &T::delayTime)
                                    .Add("customSpeed", &T::customSpeed)
                                    .Add("animationCurvePrefab", &T::animationCurvePrefab)
                                    .Add("curve", &T::curve)
                                    .Add("animationSpeed", &T::animationSpeed)
                                    .Add("amplitude", &T::amplitude);
    return t;
}

// ---- delays, self-removal, sway, popups ----

const FieldTable& Delay::Fields() {
    using T = Delay;
    static const FieldTable t = FieldTable::Of<T>().Add("obj", &T::obj).Add("recycleDelay", &T::recycleDelay).Add("spawnDelay", &T::spawnDelay);
    return t;
}

// The key is "timer" here but "time" in DestroyTimer, so swapping one component for the other in a
// template means renaming the setting too.
const FieldTable& DestroySelf::Fields() {
    static const FieldTable t = FieldTable::Of<DestroySelf>().Add("timer", &DestroySelf::timer);
    return t;
}

const FieldTable& DestroyTimer::Fields() {
    static const FieldTable t = FieldTable::Of<DestroyTimer>().Add("time", &DestroyTimer::time);
    return t;
}

// Values go in one by one, with no check here that minTime is at most maxTime; keeping them in
// order is up to the template.
const FieldTable& RandomItemShake::Fields() {
    using T = RandomItemShake;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("objList", &T::objList)
                                    .Add("speed", &T::speed)
                                    .Add("amount", &T::amount)
                                    .Add("minTime", &T::minTime)
                                    .Add("maxTime", &T::maxTime);
    return t;
}

// The key is "particleSystems" here and "particles" in ParticleController.
const FieldTable& ParticleAutoDestruction::Fields() {
    static const FieldTable t = FieldTable::Of<ParticleAutoDestruction>().Add("particleSystems", &ParticleAutoDestruction::particleSystems);
    return t;
}

// Keys follow the members exactly, down to the underscore in _autoDestroy and the capital in
// CloseButton. A derived popup that defines its own Fields hides this one, so its table needs
// Inherit of PopupWindowBase, as the finger hints do with their base, to keep these six settings.
const FieldTable& PopupWindowBase::Fields() {
    using T = PopupWindowBase;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Add("_autoDestroy", &T::_autoDestroy)
                                    .Add("CloseButton", &T::CloseButton)
                                    .Add("showCloseBtnNeedDelay", &T::showCloseBtnNeedDelay)
                                    .Add("closeBtnFitNotchScreen", &T::closeBtnFitNotchScreen)
                                    .Add("playCloseBtnSound", &T::playCloseBtnSound)
                                    .Add("delayHideTime", &T::delayHideTime);
    return t;
}
