#include "room_objects/SynthesizerToy.h"

#include "engine/core/Log.h"
#include "tables/PetConfigWrap.h"

std::vector<SynthesizerToy::AnimCompositeData> SynthesizerToy::CollectPairData() {
    std::vector<AnimCompositeData> datas;
    for (const PetConfig& row : PetConfigWrap::Dic()) {
        if (row.type != 3) continue;
        AnimCompositeData data;
        const std::size_t hash = row.value.find('#');
        if (hash == std::string::npos) engine::LogWarning("SynthesizerToy: recipe of " + row.key + " has no '#': " + row.value);
        data.SetParent(row.value.substr(0, hash), hash == std::string::npos ? std::string() : row.value.substr(hash + 1));
        data._result = row.key;
        datas.push_back(std::move(data));
    }
    return datas;
}
