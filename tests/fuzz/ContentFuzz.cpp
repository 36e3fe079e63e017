// Content records from servers and old runs: the resources manifest, the download cache, the background
// task list, and the bundle manifest.
#include <fstream>

#include "FuzzSupport.h"
#include "content/BackgroundDownloadTask.h"
#include "content/DownloadCache.h"
#include "content/ResourcesManifest.h"
#include "engine/bundle/AssetBundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(fuzz::Text(data, size));
    if (auto manifest = ResourcesManifest::LoadContent(text)) {
        for (const auto& [name, bundle] : manifest->RawData.AssetBundles) (void)manifest->GetAssetBundleCrc(name);
    }
    (void)engine::AssetBundleManifest::Parse(engine::ByteView(data, size));
    (void)BGDTasks::FromJsonText(text);
    const auto file = fuzz::FreshFolder() / "DownloadCache.cfg";
    std::ofstream(file, std::ios::binary) << text;
    DownloadCache cache;
    cache.Load(file.string());
    return 0;
}
