/*
 * Converts pet and person kinds to and from their numbered names, and fills the data records with
 * an id from the room. Both directions rely on each enum value being the number in its name, so a
 * kind inserted in the middle would change the names and saved keys of those after it.
 */
#include "world/WorldTypes.h"

#include "world/World.h"

#include <cstdio>

namespace {

std::string Numbered(const char* stem, int value) {
    // The longest name, "tovra003", needs 9 bytes with its terminator; snprintf would cut a longer
    // one.
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", stem, value);
    return text;
}

// The value of "<stem>NNN" (exactly three digits) when it lies in 1..count, else 0.
int ParseNumbered(std::string_view name, std::string_view stem, int count) {
    // Checking the exact length first rejects "pet21" and "pet0021". "pet021" gives 21, while
    // "pet022" fails the count test.
    if (name.size() != stem.size() + 3 || name.substr(0, stem.size()) != stem) return 0;
    int value = 0;
    for (char c : name.substr(stem.size())) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= count ? value : 0;
}

} // namespace

std::string AnimalTypeName(AnimalTypes type) {
    const int v = int(type);
    if (v == 0) return "None";
    return v >= 1 && v <= kAnimalTypeCount ? Numbered("pet", v) : std::string();
}

std::string TovraTypeName(TovraTypes type) {
    const int v = int(type);
    if (v == 0) return "None";
    return v >= 1 && v <= kTovraTypeCount ? Numbered("tovra", v) : std::string();
}

AnimalTypes AnimalTypeFromName(std::string_view name) {
    return AnimalTypes(ParseNumbered(name, "pet", kAnimalTypeCount));
}

TovraTypes TovraTypeFromName(std::string_view name) {
    return TovraTypes(ParseNumbered(name, "tovra", kTovraTypeCount));
}

void AnimalData::Init(AnimalTypes t, AnimalLifeTypes life) {
    type = t;
    lifeType = life;
    id = 0;
    if (const World* room = World::instance()) {
        const std::size_t i = std::size_t(t);
        // The kind is the index into the id table, None included at 0.
        if (i < room->animalIds.size()) id = room->animalIds[i];
    }
}

void TovraData::Init(TovraTypes t, TovraLifeTypes life) {
    type = t;
    lifeType = life;
    id = 0;
    if (const World* room = World::instance()) {
        const std::size_t i = std::size_t(t);
        if (i < room->tovraIds.size()) id = room->tovraIds[i];
    }
}
