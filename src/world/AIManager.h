#pragma once
// One per room scene: knows every meter component of the room (by handle, so a destroyed pet's meters
// read as absent and are skipped) and writes "ToiletTimeout" when the application quits.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}
class AnimalAI;
class TovraAI;

class AIManager : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static AIManager* instance() { return s_instance.Get(); }

    std::vector<engine::ComponentHandle<AnimalAI>> AIList;
    std::vector<engine::ComponentHandle<TovraAI>> TovraAIList;
    float toiletTimeout = 300;

    void AddAIToList(AnimalAI* ai);
    void AddAIToList(TovraAI* ai);
    // The live meter components, the destroyed ones pruned from the list.
    std::vector<AnimalAI*> LiveAIs();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    static inline engine::ComponentHandle<AIManager> s_instance;
};
