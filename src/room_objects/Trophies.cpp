/*
 * Turns the saved trophy level into a set of active objects and a room width. InitTrophies must
 * read the level first, since the shelf and trophy steps depend on it, and it hides everything
 * before showing the older trophies. The newest one stays hidden until DisplayNewTrophy is called.
 */
#include "room_objects/Trophies.h"

#include <algorithm>

#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "shell/GameDataManager.h"
#include "world/World.h"

const engine::FieldTable& Trophies::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<Trophies>().Add("trophies", &Trophies::trophies);
    return t;
}

int Trophies::NewTrophyIndex() const {
    if (trophieLevel <= 0 || trophies.empty()) return -1;
    // On a shelf of 5, level 3 gives index 2 and level 9 gives 4, the last trophy.
    return std::min(trophieLevel - 1, int(trophies.size()) - 1);
}

void Trophies::InitTrophies() {
    trophieLevel = GameDataManager::GetP004TrophyIndex();
    HideAll();
    DisplayShelf();
    DisplayTrophies();
}

void Trophies::HideAll() {
    for (const engine::ObjectHandle& trophy : trophies)
        if (engine::GameObject* go = trophy.Get()) go->SetActive(false);
}

void Trophies::DisplayShelf() {
    if (trophieLevel <= 0 || trophies.empty()) return;
    // The width follows the last trophy's place even while that trophy is hidden, so it does not
    // change with later wins.
    const engine::GameObject* last = trophies.back().Get();
    World* room = World::instance();
    if (last != nullptr && room != nullptr) room->ExtendRoomWidth(last->transform()->position().x);
}

void Trophies::DisplayTrophies() {
    const int newest = NewTrophyIndex();
    // The newest index itself is left out: at 2, trophies 0 and 1 appear, and at -1 the loop does
    // not run.
    for (int i = 0; i < newest; ++i)
        if (engine::GameObject* go = trophies[std::size_t(i)].Get()) go->SetActive(true);
}

void Trophies::DisplayNewTrophy() {
    if (engine::GameObject* go = getNewTrophy()) go->SetActive(true);
}

engine::GameObject* Trophies::getNewTrophy() const {
    const int newest = NewTrophyIndex();
    return newest < 0 ? nullptr : trophies[std::size_t(newest)].Get();
}

Trophies::MinMax Trophies::GetMinMax() const {
    // Starting from zero keeps x = 0 inside the result: trophies at 2 and 5 give (0, 5), and no
    // visible trophy gives (0, 0).
    MinMax range{0.0f, 0.0f};
    for (const engine::ObjectHandle& trophy : trophies) {
        const engine::GameObject* go = trophy.Get();
        if (go == nullptr || !go->activeSelf()) continue;
        const float x = go->transform()->position().x;
        range.first = std::min(range.first, x);
        range.second = std::max(range.second, x);
    }
    return range;
}
