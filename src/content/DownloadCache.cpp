/*
 * Maps the resume record to and from JSON through field tables, which are built once and tie each
 * JSON name to its member.
 */
#include "content/DownloadCache.h"

#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"
#include "engine/platform/Files.h"

const engine::FieldTable& DownloadCacheData::AssetBundle::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<AssetBundle>()
                                                .Add("AssetBundleName", &AssetBundle::AssetBundleName)
                                                .Add("Hash", &AssetBundle::Hash);
    return table;
}

const engine::FieldTable& DownloadCacheData::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<DownloadCacheData>().Add("AssetBundles", &DownloadCacheData::AssetBundles);
    return table;
}

// A missing, unreadable or unparsable file leaves Data as it was, so a caller with a fresh object
// goes on with an empty record.
void DownloadCache::Load(const std::string& file) {
    if (!engine::Files::IsFile(file)) return;
    auto text = engine::Files::ReadText(file);
    if (!text) return;
    if (auto data = engine::JsonMapper::FromText<DownloadCacheData>(*text)) {
        Data = std::move(*data);
    } else {
        engine::LogError("DownloadCache: cannot read " + file);
    }
}

bool DownloadCache::Save(const std::string& file) const {
    return engine::Files::AtomicWriteText(file, engine::JsonMapper::ToText(Data));
}

// None means the bundle is not recorded; an entry with an empty hash still returns that empty
// string.
std::optional<std::string> DownloadCache::GetHash(const std::string& name) const {
    auto it = Data.AssetBundles.find(name);
    if (it == Data.AssetBundles.end()) return std::nullopt;
    return it->second.Hash;
}
