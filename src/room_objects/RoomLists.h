#pragma once
// The room's saved lists of gift boxes and trash ("GiftList" and "TrashList" in the save store), their
// records and their JSON form: the saved fields in declaration order, the object links left out.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}

// The kind of a gift box.
enum class GiftboxType : std::uint8_t {
    Coins = 0,
    Bed = 1,
    ItemLevel = 2,
    MatchingMachine = 3,
    Tovra = 4,
    TovraDress = 5,
    PetDress = 6
};

struct GiftData {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::uint8_t type = 0;
    std::uint8_t coinAmount = 0;
    std::string giftName;
    engine::ObjectHandle go; // not saved

    GiftData() = default;
    GiftData(float x_, float y_, float z_, GiftboxType type_, std::uint8_t coins, std::string name)
        : x(x_), y(y_), z(z_), type(std::uint8_t(type_)), coinAmount(coins), giftName(std::move(name)) {}
    static const engine::FieldTable& Fields();
};

struct GiftList {
    std::vector<GiftData> list;
    static const engine::FieldTable& Fields();
};

struct TrashData {
    float x = 0.0f, z = 0.0f;
    std::uint8_t type = 0;
    std::uint8_t coinAmount = 0;
    // Seconds since 1970-01-01 00:00 counted in local time.
    std::int64_t addStartTime = 0;
    engine::ObjectHandle go; // not saved

    TrashData() = default;
    TrashData(float x_, float z_, std::uint8_t type_, std::uint8_t coins, std::int64_t start)
        : x(x_), z(z_), type(type_), coinAmount(coins), addStartTime(start) {}
    static const engine::FieldTable& Fields();

    // Trash lies this long before the room clears it away.
    static constexpr std::int64_t kLifeSeconds = 600;
    // The trash has lain kLifeSeconds or more by the local clock now.
    bool isToDeleteTime() const;
};

struct TrashList {
    std::vector<TrashData> list;
    static const engine::FieldTable& Fields();
};
