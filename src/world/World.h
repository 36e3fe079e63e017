#pragma once
// The room of the main scene. So far only its class-wide questions about pets, which read the pet table
// and so answer outside the room too (the dress-up page, the mini games).

#include <string>

#include "world/WorldTypes.h"

class World {
public:
    // True when the pet's table row has a body type other than "false" (the mermaid pets are
    // "false"). A pet without a row answers false, logged once per pet.
    static bool isNpcPet(AnimalTypes type);
    static bool isNpcPet(const std::string& petName);
};
