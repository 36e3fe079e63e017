#pragma once
// A named text pair as the settings asset keeps its promoted games.
#include <string>

#include "engine/json/FieldReflection.h"

struct keyValuePair {
    std::string key;
    std::string value;

    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table =
            engine::FieldTable::Of<keyValuePair>().Add("key", &keyValuePair::key).Add("value", &keyValuePair::value);
        return table;
    }
};
