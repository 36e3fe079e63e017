#include "world/World.h"

#include <set>

#include "engine/core/Log.h"
#include "tables/PetConfigWrap.h"

bool World::isNpcPet(AnimalTypes type) { return isNpcPet(AnimalTypeName(type)); }

bool World::isNpcPet(const std::string& petName) {
    if (const PetConfig* row = PetConfigWrap::Tem(petName)) return row->npc_type != "false";
    static std::set<std::string> logged;
    if (logged.insert(petName).second) engine::LogWarning("World.isNpcPet: no pet row for \"" + petName + "\"");
    return false;
}

void World::Awake() { s_instance = engine::ComponentHandle<World>(this); }

void World::OnDestroy() {
    if (s_instance.Get() == this) s_instance = {};
}
