#pragma once
// The trophy shelf: its trophies in the order the basketball game awards them, and how many are won
// ("P004TrophyIndex"). At level n the shelf shows trophies 0 to n - 2 when the room starts and the newest
// once the room has shown or flown it in. The newest's index is kept inside the shelf, so wins beyond
// its last trophy show the shelf full rather than read past it. From level 1 on the room reaches at
// least to the shelf's last trophy. Main thread.
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class GameObject;
} // namespace engine

class Trophies : public engine::Component {
public:
    using MinMax = std::pair<float, float>;

    static const engine::FieldTable& Fields();

    std::vector<engine::ObjectHandle> trophies;
    int trophieLevel = 0;

    // Reads the level, hides every trophy, widens the room for the shelf and shows the older trophies.
    void InitTrophies();
    void HideAll();
    void DisplayShelf();
    void DisplayTrophies();
    void DisplayNewTrophy();
    // The newest trophy; none at level 0 or on an empty shelf.
    engine::GameObject* getNewTrophy() const;
    // The x extent of the trophies now shown, starting from (0, 0).
    MinMax GetMinMax() const;
    // The newest trophy's place on the shelf: trophieLevel - 1 kept inside the shelf; -1 for none.
    int NewTrophyIndex() const;
};
