#pragma once
// Kinds shared by the room, its characters and the pages that dress them.

#include <string>
#include <string_view>

// The side a character looks or turns to.
enum class Direction : int {
    Right = 0,
    Left = 1
};

// The kind of a pet; the value's name ("pet001") is the stem of the pet's save keys and its pet-table key.
enum class AnimalTypes : int {
    None = 0,
    pet001,
    pet002,
    pet003,
    pet004,
    pet005,
    pet006,
    pet007,
    pet008,
    pet009,
    pet010,
    pet011,
    pet012,
    pet013,
    pet014,
    pet015,
    pet016,
    pet017,
    pet018,
    pet019,
    pet020,
    pet021,
};

// The kind of a person character ("tovra001" to "tovra003").
enum class TovraTypes : int {
    None = 0,
    tovra001,
    tovra002,
    tovra003
};

inline constexpr int kAnimalTypeCount = 21;
inline constexpr int kTovraTypeCount = 3;

// "pet001" ... "pet021", "None" for None, "" outside the enumeration.
std::string AnimalTypeName(AnimalTypes type);
std::string TovraTypeName(TovraTypes type);
// The kind named so; None for any other text.
AnimalTypes AnimalTypeFromName(std::string_view name);
TovraTypes TovraTypeFromName(std::string_view name);

// A pet's stage, saved as an integer under its type name.
enum class AnimalLifeTypes : int {
    Egg = 0,
    Newborn = 1,
    Baby = 2,
    Adult = 3,
    Null = 4
};

// A person character's stage, saved the same way.
enum class TovraLifeTypes : int {
    None = 0,
    Newborn = 1,
    Baby = 2,
    Adult = 3,
    Null = 4
};

// The record that a pet's egg or newborn and its grown form share.
struct AnimalData {
    int id = 0;
    AnimalTypes type = AnimalTypes::None;
    AnimalLifeTypes lifeType = AnimalLifeTypes::Egg;

    AnimalData() = default;
    AnimalData(AnimalTypes t, AnimalLifeTypes life) : type(t), lifeType(life) {}
    // Stores both and takes the id from the room's id table (0 without a room or an entry); callers
    // that know the saved id overwrite it afterwards.
    void Init(AnimalTypes t, AnimalLifeTypes life);
};

struct TovraData {
    int id = 0;
    TovraTypes type = TovraTypes::None;
    TovraLifeTypes lifeType = TovraLifeTypes::None;

    TovraData() = default;
    TovraData(TovraTypes t, TovraLifeTypes life) : type(t), lifeType(life) {}
    void Init(TovraTypes t, TovraLifeTypes life);
};
