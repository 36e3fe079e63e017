#pragma once
// The dressable characters' rigs for the tests and benchmarks, made in code with the slots of the dress
// table, and dress art in a temporary resources folder (".png.asset" beside its ".png.bytes" picture).

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ResourcesManager.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetData.h"
#include "minigames/Model.h"
#include "tables/DressConfig.h"
#include "world/TestRigs.h"

namespace modeltest {


// The '#'-separated slot lists joined.
inline std::vector<std::string> SlotsOf(std::initializer_list<std::string> rows) {
    std::vector<std::string> out;
    for (const std::string& text : rows) {
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('#', start);
            out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return out;
}

// The dress table's slots of a category.
inline std::string DressSlots(const char* category) {
    const DressConfig* row = DressConfig::Tem(std::string(category));
    return row ? row->slotNames : std::string();
}

// A rig with a "head" slot first (it shows the worn skin's picture), then the slots of the lists.
inline testrigs::RigSpec Spec(std::string name, std::initializer_list<std::string> slotRows, std::vector<std::string> skins,
                              std::vector<std::pair<std::string, float>> animations) {
    testrigs::RigSpec spec;
    spec.name = std::move(name);
    spec.slots = {"head"};
    for (auto& s : SlotsOf(slotRows)) spec.slots.push_back(s);
    spec.skins = std::move(skins);
    spec.animations = std::move(animations);
    return spec;
}

inline testrigs::RigSpec PersonSpec() {
    std::vector<std::string> faces;
    for (int i = 0; i <= 16; ++i) faces.push_back((i < 10 ? "face0" : "face") + std::to_string(i));
    std::vector<std::pair<std::string, float>> animations;
    for (const char* a : {"aniIdle", "aniClick", "aniShow001", "aniShow002", "aniShow003", "aniHeart", "aniInTheAir",
                          "aniNod", "aniSmile", "aniTalk", "aniWalk", "aniWave"})
        animations.push_back({a, 1.0f});
    return Spec("person", {DressSlots("bottoms"), DressSlots("cloth"), DressSlots("hair"), DressSlots("hat"), DressSlots("neck"), DressSlots("shoes")},
                faces, animations);
}

inline std::vector<std::string> PetSkins() {
    std::vector<std::string> skins;
    for (int i = 1; i <= 21; ++i) skins.push_back((i < 10 ? "pet00" : "pet0") + std::to_string(i));
    return skins;
}

// "ani" + the adult pet's animation list; aniLay lasts 2 s, the rest 1 s.
inline std::vector<std::pair<std::string, float>> PetAnimations() {
    std::vector<std::pair<std::string, float>> out;
    for (const char* a : {"Chew", "Eat", "EatEnd", "EatStart", "EyesClose", "FawnLeft", "FawnRight", "Happy", "HeadShake",
                          "HeadShakeLeft", "HeadShakeRight", "Idle", "IdleLeft", "IdleRight", "InLove", "InTheAir", "Lay",
                          "LookAround", "Neutral", "Nod", "NodLeft", "NodRight", "Sad", "Squat", "Surprise", "Talk",
                          "ToungeOut", "Walk", "WalkLeft", "WalkRight", "Wave", "WaveLeft", "WaveRight", "GalopRun",
                          "RunRight", "RunLeft", "TongueEyes", "PlayRight", "PlayLeft"})
        out.push_back({std::string("ani") + a, std::string(a) == "Lay" ? 2.0f : 1.0f});
    return out;
}

// The pet hat's slots with their twins and side slots.
const char* const kPetHatSlots = "hat#hath#hatq#hatqb#hat_X#hatq_X#hatqb_X#hatx_H#hatx_Q";

// Land pet, with lower-case pupils too for the eye component.
inline testrigs::RigSpec LandPetSpec() {
    return Spec("Adultpet", {DressSlots("poutfit"), DressSlots("pshoes"), DressSlots("peyes"), DressSlots("phair"), kPetHatSlots, "pupill_l#pupill_r"},
                PetSkins(), PetAnimations());
}

inline testrigs::RigSpec MermaidSpec() {
    return Spec("AdultMernaid", {DressSlots("pcloth"), DressSlots("ptail"), DressSlots("peyes"), DressSlots("phair"), kPetHatSlots},
                PetSkins(), PetAnimations());
}

// The picture a slot shows now: the art's file name ("cloth003_fah"), or the rig's own region name.
inline std::string ShownArt(Model* model, const std::string& slot) {
    auto* s = model->getSkeletonAnimation()->skeleton()->FindSlot(slot);
    if (!s) return "<no slot>";
    auto* region = dynamic_cast<engine::RegionAttachment*>(s->attachment().get());
    if (!region || !region->region()) return "<none>";
    std::string name = region->region()->name;
    for (const char* suffix : {".png.bytes", ".png"})
        if (name.size() > std::strlen(suffix) && name.ends_with(suffix)) name.resize(name.size() - std::strlen(suffix));
    return name.substr(name.find_last_of('/') + 1);
}

// The built-in resources have no loader of image descriptions; the tests read them as the packages do.
inline void RegisterArtLoader() {
    engine::Resources::RegisterLoader<DynamicAssetData>(
        {".asset"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<DynamicAssetData> {
            auto text = engine::Files::ReadText(file);
            auto json = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
            auto data = DynamicAssetData::FromJson(json, path);
            return data ? std::make_shared<DynamicAssetData>(std::move(*data)) : nullptr;
        });
}

// Writes the description of the art at a path relative to the dress root ("hair/fah/cloth003_fah")
// under `resources` and its picture into `pictures` (by the bytes path the description names).
inline bool WriteArt(const std::filesystem::path& resources, const std::string& relative,
                     std::map<std::string, std::vector<std::uint8_t>>& pictures, int size = 24) {
    const std::string asset = std::string(Model::kDressRoot) + relative + ".png.asset";
    const std::string bytesPath = ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + Model::kDressRoot + relative + ".png.bytes";
    const std::string file = relative.substr(relative.find_last_of('/') + 1) + ".png";
    engine::Json json = {{"name", file}, {"path", bytesPath}, {"sprites", engine::Json::array({{{"name", file}, {"rect", {{"x", 0}, {"y", 0}, {"width", size}, {"height", size}}}}})}};
    const auto on = resources / ResourcesManager::ResourcesPathOf(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + asset);
    if (!engine::Files::WriteText(on.string() + ".asset", json.dump())) return false;
    auto picture = engine::Texture2D::Create(size, size);
    picture->Fill(engine::Color{0.2f, 0.4f, 0.6f, 1});
    pictures[bytesPath] = picture->EncodeToPNG();
    return true;
}

} // namespace modeltest
