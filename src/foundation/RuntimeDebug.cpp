/*
 * Recognises a sequence of taps and turns it into an on/off state. Each frame Update compares a
 * new press with the point PointOf gives for the current step, then moves currentInx on or back to
 * zero. Listeners hear of a finished sequence through OnEnableStateChanged. Start has to run
 * first, because the tap radius is zero until it sets areaInPixel.
 */
#include "foundation/RuntimeDebug.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"

RuntimeDebug* RuntimeDebug::CreateRuntimeCommand(const std::string& cmdName, std::vector<CommandPosEnum> cmds,
                                                 std::function<void(bool)> onEnableStateChanged) {
    engine::GameObject* object = engine::GameObject::Create(cmdName);
    auto* debug = object->AddComponent<RuntimeDebug>();
    debug->CommandPositions = std::move(cmds);
    // Calling an empty std::function throws, so one is not registered.
    if (onEnableStateChanged) debug->OnEnableStateChanged.Add(std::move(onEnableStateChanged));
    return debug;
}

void RuntimeDebug::SetOnEnableStateChangedCallback(std::function<void(bool)> callback) {
    if (callback) OnEnableStateChanged.Add(std::move(callback));
}

std::optional<engine::Vector2> RuntimeDebug::PointOf(CommandPosEnum position, float width, float height) {
    switch (position) {
    case CommandPosEnum::LeftTop: return engine::Vector2{0, height};
    case CommandPosEnum::Top: return engine::Vector2{width / 2, height};
    case CommandPosEnum::RightTop: return engine::Vector2{width, height};
    case CommandPosEnum::Right: return engine::Vector2{width, height / 2};
    case CommandPosEnum::RightBottom: return engine::Vector2{width, 0};
    case CommandPosEnum::Bottom: return engine::Vector2{width / 2, 0};
    case CommandPosEnum::LeftBottom: return engine::Vector2{0, 0};
    case CommandPosEnum::Left: return engine::Vector2{0, height / 2};
    }
    return std::nullopt;
}

void RuntimeDebug::Start() {
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // The width is used for both axes, so the tap zone is a circle: 0.2 of a 1920 px wide screen
    // gives a radius of 384 px.
    areaInPixel = static_cast<int>(areaRatio * static_cast<float>(engine::Device::screenWidth()));
}

void RuntimeDebug::Update() {
    if (CommandPositions.empty()) return;
    // This must come before the lookup below, which would otherwise index past the end after the
    // last step. A press in this same frame already counts towards step 0 of the next round.
    if (currentInx >= static_cast<int>(CommandPositions.size())) {
        currentInx = 0;
        IsSomethingEnabled = !IsSomethingEnabled;
        OnEnableStateChanged.Raise(IsSomethingEnabled);
        engine::LogWarning("Succeed: " + name() + "enabled " + (IsSomethingEnabled ? "True" : "False"));
    }
    if (!engine::Input::GetMouseButtonDown(0)) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const CommandPosEnum expected = CommandPositions[static_cast<std::size_t>(currentInx)];
    const auto point = PointOf(expected, static_cast<float>(engine::Device::screenWidth()),
                               static_cast<float>(engine::Device::screenHeight()));
    const float dx = pointer.x - (point ? point->x : 0), dy = pointer.y - (point ? point->y : 0);
    // Compares squares, which saves the root. With a radius of 384 the limit is 147456: a tap 300
    // and 200 px off gives 130000 and passes, one 300 and 300 px off gives 180000 and fails. A
    // step without a point never passes.
    if (point && dx * dx + dy * dy <= static_cast<float>(areaInPixel) * static_cast<float>(areaInPixel)) {
        engine::LogInfo("Passed: " + name() + "     " + CommandPosEnumName(expected) + "    <----" +
                        std::to_string(currentInx));
        ++currentInx;
    } else {
        // The failing tap is not tried again as step 0, so the first point has to be tapped anew.
        currentInx = 0;
    }
}
