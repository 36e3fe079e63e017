// Skeleton data and atlases. The input is split at the first NUL: an atlas, then the skeleton that uses it.
#include "FuzzSupport.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    const auto split = text.find('\0');
    const std::string_view atlasText = split == std::string_view::npos ? text : text.substr(0, split);
    const std::string_view skeletonText = split == std::string_view::npos ? text : text.substr(split + 1);
    std::vector<std::shared_ptr<engine::Atlas>> atlases;
    if (auto atlas = engine::Atlas::LoadJson(atlasText, "fuzz.atlas.json")) atlases.push_back(atlas);
    (void)engine::SkeletonJson::Load(skeletonText, atlases, 1.0f, "fuzz.json");
    return 0;
}
