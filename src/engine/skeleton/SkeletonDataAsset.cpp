/*
 * Holds one of three sources (JSON text, a file path or ready data) and turns it into skeleton
 * data on first request. The factories only store their inputs, so a bad file shows up at
 * GetSkeletonData, not at creation. The result and the mix table are cached together until Clear.
 */
#include "engine/skeleton/SkeletonDataAsset.h"

namespace engine {

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromJson(std::string json, std::vector<std::shared_ptr<Atlas>> atlases,
                                                               float scale, std::string name) {
    auto a = std::make_shared<SkeletonDataAsset>();
    a->m_json = std::move(json);
    a->m_atlases = std::move(atlases);
    a->m_scale = scale;
    a->m_name = name.empty() ? std::string("skeleton") : std::move(name);
    return a;
}

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromFile(const std::filesystem::path& path,
                                                               std::vector<std::shared_ptr<Atlas>> atlases, float scale) {
    auto a = std::make_shared<SkeletonDataAsset>();
    a->m_path = path;
    a->m_atlases = std::move(atlases);
    a->m_scale = scale;
    a->m_name = path.filename().string();
    return a;
}

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromData(std::shared_ptr<SkeletonData> data) {
    auto a = std::make_shared<SkeletonDataAsset>();
    if (data) {
        a->m_name = data->name;
        a->m_atlases = data->atlases;
        a->m_scale = data->scale;
    }
    // Null data leaves this empty, and GetSkeletonData then falls through to the empty JSON text.
    a->m_fixed = std::move(data);
    return a;
}

std::shared_ptr<const SkeletonData> SkeletonDataAsset::GetSkeletonData() {
    // A failed load also ends here and returns null, so callers asking every frame do not parse
    // again.
    if (m_loaded || m_failed) return m_loaded;
    if (m_fixed) {
        m_loaded = m_fixed;
    } else if (!m_path.empty()) {
        m_loaded = SkeletonJson::LoadFile(m_path, m_atlases, m_scale);
    } else {
        m_loaded = SkeletonJson::Load(m_json, m_atlases, m_scale, m_name);
    }
    m_failed = !m_loaded;
    return m_loaded;
}

std::shared_ptr<AnimationStateData> SkeletonDataAsset::GetAnimationStateData() {
    auto data = GetSkeletonData();
    // The mix table belongs to one data object and is rebuilt when that object changes. defaultMix
    // is copied only at that moment, so set it before the first call.
    if (!m_mixes || m_mixes->data() != data) {
        m_mixes = std::make_shared<AnimationStateData>(data);
        m_mixes->defaultMix = defaultMix;
    }
    return m_mixes;
}

void SkeletonDataAsset::Clear() {
    // The source fields stay, which is what makes the next load possible.
    m_loaded.reset();
    m_mixes.reset();
    m_failed = false;
}

} // namespace engine
