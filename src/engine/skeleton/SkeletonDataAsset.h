#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

// A character's skeleton as content: its JSON, its atlases and a load scale, read into shared
// skeleton data on first use and kept until Clear (the next use then reads again, which is how
// painted atlas pages get picked up). Shared by every skeleton component of the character; main thread.
class SkeletonDataAsset {
public:
    // The caller owns (and shares) the answers.
    static std::shared_ptr<SkeletonDataAsset> FromJson(std::string json, std::vector<std::shared_ptr<Atlas>> atlases,
                                                       float scale = SkeletonJson::kDefaultScale, std::string name = {});
    static std::shared_ptr<SkeletonDataAsset> FromFile(const std::filesystem::path& path,
                                                       std::vector<std::shared_ptr<Atlas>> atlases,
                                                       float scale = SkeletonJson::kDefaultScale);
    // Data built in code; Clear keeps it.
    static std::shared_ptr<SkeletonDataAsset> FromData(std::shared_ptr<SkeletonData> data);

    const std::string& name() const { return m_name; }
    const std::vector<std::shared_ptr<Atlas>>& atlasAssets() const { return m_atlases; }
    float scale() const { return m_scale; }

    // Loads on first use. None when the JSON is broken (logged once until Clear).
    std::shared_ptr<const SkeletonData> GetSkeletonData();
    // Mix durations for the data (default mix `defaultMix`), made with the data.
    std::shared_ptr<AnimationStateData> GetAnimationStateData();
    void Clear();

    float defaultMix = 0;

private:
    std::string m_name;
    std::string m_json;
    std::filesystem::path m_path;
    std::vector<std::shared_ptr<Atlas>> m_atlases;
    float m_scale = SkeletonJson::kDefaultScale;
    std::shared_ptr<SkeletonData> m_fixed;
    std::shared_ptr<const SkeletonData> m_loaded;
    std::shared_ptr<AnimationStateData> m_mixes;
    bool m_failed = false;
};

} // namespace engine
