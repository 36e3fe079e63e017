/*
 * Keeps the room's lists of meter components, which join through AddAIToList after Awake has
 * published the instance and emptied both lists; an earlier entry would be lost.
 */
#include "world/AIManager.h"

#include <algorithm>

#include "engine/json/FieldReflection.h"
#include "shell/SavedData.h"
#include "world/AnimalAI.h"
#include "world/TovraAI.h"

const engine::FieldTable& AIManager::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<AIManager>();
    return t;
}

void AIManager::Awake() {
    s_instance = engine::ComponentHandle<AIManager>(this);
    AIList.clear();
    TovraAIList.clear();
}

void AIManager::OnDestroy() {
    // If a newer manager has already taken s_instance in its Awake, destroying this one must not
    // clear it.
    if (s_instance.Get() == this) s_instance = {};
}

void AIManager::AddAIToList(AnimalAI* ai) { AIList.emplace_back(ai); }

void AIManager::AddAIToList(TovraAI* ai) { TovraAIList.emplace_back(ai); }

std::vector<AnimalAI*> AIManager::LiveAIs() {
    std::erase_if(AIList, [](const engine::ComponentHandle<AnimalAI>& h) { return h.Get() == nullptr; });
    std::vector<AnimalAI*> live;
    for (const auto& h : AIList) live.push_back(h.Get());
    return live;
}

void AIManager::OnApplicationQuit() {
    SavedData::SetDouble("ToiletTimeout", double(toiletTimeout));
    SavedData::Save();
}
