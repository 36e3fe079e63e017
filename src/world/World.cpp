#include "world/World.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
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

float World::getScreenWidth() const {
    const engine::Camera* cam = gameCamera.Get();
    return cam ? 2.0f * cam->orthographicSize * cam->aspect() : 0.0f;
}

float World::getScreenMinx(float x) const {
    const float w = getScreenWidth() / 2.0f;
    const float low = w - roomWidthLeft;
    const float high = roomWidthRight - w;
    if (x < low) return low;
    if (x > high) return high;
    return x;
}
