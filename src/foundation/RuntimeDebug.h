#pragma once
// A hidden switch: an invisible component that flips a debug feature when the screen's corners and
// edge midpoints are tapped in a set order. Each tap must land within 0.2 x the screen width (fixed
// when the switch starts) of the next point; a wrong tap starts the sequence over. The whole sequence
// flips the state on the next frame and tells the listeners. The switch object is kept across scenes.
// Main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MulticastCallback.h"
#include "foundation/CommandPosEnum.h"

class RuntimeDebug : public engine::Component {
public:
    using CommandPosEnum = ::CommandPosEnum;

    float areaRatio = 0.2f;
    std::vector<CommandPosEnum> CommandPositions;
    engine::MulticastCallback<bool> OnEnableStateChanged;
    int areaInPixel = 0;
    int currentInx = 0;
    bool IsSomethingEnabled = false;

    // A new object named `cmdName` carrying a switch for `cmds`, with `onEnableStateChanged` listening.
    // The scene owns it.
    static RuntimeDebug* CreateRuntimeCommand(const std::string& cmdName, std::vector<CommandPosEnum> cmds,
                                              std::function<void(bool)> onEnableStateChanged);
    void SetOnEnableStateChangedCallback(std::function<void(bool)> callback);

    // The tap point of a position on a width x height screen (origin bottom-left); none for a value
    // outside the eight.
    static std::optional<engine::Vector2> PointOf(CommandPosEnum position, float width, float height);

protected:
    void Start() override;
    void Update() override;
};
