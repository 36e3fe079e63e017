// Bundles as they arrive over the network: the archive, its index, and every asset and scene it lists.
#include "FuzzSupport.h"
#include "engine/bundle/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    auto bundle = engine::AssetBundle::LoadFromMemory(engine::Bytes(data, data + size), "fuzz");
    if (!bundle) return 0;
    for (const auto& name : bundle->allAssetNames()) {
        (void)bundle->TypeOf(name);
        (void)bundle->LoadAssetBytes(name);
    }
    for (const auto& scene : bundle->allScenePaths()) (void)bundle->LoadSceneBytes(scene);
    bundle->Unload(true);
    return 0;
}
