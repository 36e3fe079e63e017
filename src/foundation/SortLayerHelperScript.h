#pragma once
// Puts one sorting layer and order on every renderer under an object (a popup drawn above the room).
// With `autoSet` it gathers and applies when created and when it starts. Main thread.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class RendererComponent;
}

class SortLayerHelperScript : public engine::Component {
public:
    // The renderers gathered last (those on active objects under this one).
    std::vector<engine::ComponentHandle<engine::RendererComponent>> renderers;
    bool autoSet = false;
    std::string layerName;
    int layerValue = 0;
    // The fields object templates set (see FoundationTypes).
    static const engine::FieldTable& Fields();

    const std::string& LayerName() const { return layerName; }
    // Stores the name, gathers the renderers again and applies layer and order to them.
    void SetLayerName(std::string name);
    int LayerValue() const { return layerValue; }
    // Stores the order and applies it to the renderers gathered last (none gathered: nothing).
    void SetLayerValue(int value);

    void Gather();
    void Apply();

protected:
    void Awake() override { AutoSet(); }
    void Start() override { AutoSet(); }

private:
    void AutoSet() {
        if (!autoSet) return;
        Gather();
        Apply();
    }
};
