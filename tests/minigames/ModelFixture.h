#pragma once
// A dressable model on small rigs made in code, with dress art served from a temporary resources
// folder: every art path added with AddArt exists as a dynamic image (".png.asset" beside its
// ".png.bytes" picture), everything else does not load. Preferences live in memory, the persistent
// folder (drawn hats) is temporary, and the wall clock moves with the frames.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "content/LoadPattern.h"
#include "content/ResourcesManager.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/Resources.h"
#include "foundation/DynamicAssetData.h"
#include "foundation/DynamicAssetManager.h"
#include "minigames/Model.h"
#include "painting/Texture2DIO.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "world/TestRigs.h"

namespace modeltest {

inline std::vector<std::string> SlotsOf(std::initializer_list<const char*> rows) {
    std::vector<std::string> out;
    for (const char* row : rows) {
        std::string text = row;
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

// Person: a head slot first (it shows the face skin's picture), then every dress slot.
inline testrigs::RigSpec PersonSpec() {
    testrigs::RigSpec spec;
    spec.name = "person";
    spec.slots = {"head"};
    for (auto& s : SlotsOf({"leg#legl#legr#skirt#skirtb#skirtbc#skirtbch#skirtbh#skirtk#skirtkh",
                            "armlb#armlbh#armlp#armlq#armls#armlsh#armlx#armrb#armrbh#armrp#armrq#armrs#armrsh#armrx#body#bodyh#bodyk#bodyx#bodyz",
                            "fading#fael#faer#faerp#fah#fahding#fahk#fahl#fahmwl#fahmwr#fahr#fal#falhq#far#farhq",
                            "hat#hath#hatx#hatz", "neck", "shoesl#shoeslh#shoeslq#shoesr#shoesrh#shoesrq"}))
        spec.slots.push_back(s);
    for (int i = 0; i <= 16; ++i) spec.skins.push_back((i < 10 ? "face0" : "face") + std::to_string(i));
    for (const char* a : {"aniIdle", "aniClick", "aniShow001", "aniShow002", "aniShow003", "aniHeart", "aniInTheAir",
                          "aniNod", "aniSmile", "aniTalk", "aniWalk", "aniWave"})
        spec.animations.push_back({a, 1.0f});
    return spec;
}

inline std::vector<std::string> PetSkins() {
    std::vector<std::string> skins;
    for (int i = 1; i <= 21; ++i) skins.push_back((i < 10 ? "pet00" : "pet0") + std::to_string(i));
    return skins;
}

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

const char* const kPetHatSlots = "hat#hath#hatq#hatqb#hat_X#hatq_X#hatqb_X#hatx_H#hatx_Q";

// Land pet: a head slot (the pet skin's picture), then poutfit, pshoes, peyes, phair and phat with
// its twins and side slots; also lower-case pupils for the eye component.
inline testrigs::RigSpec LandPetSpec() {
    testrigs::RigSpec spec;
    spec.name = "Adultpet";
    spec.slots = {"head"};
    for (auto& s : SlotsOf({"arml#armr#body#neck#neckz#skirts#skirtx", "shoes_a#shoes_b#shoes_c#shoes_d", "pupill_L#pupill_R",
                            "bian#ding#fah#faq#ji#jiq#jis_L#jis_R#jix_L#jix_R#maoq#maweil#maweiq#maweir#maweiz_R#maweiz_L",
                            kPetHatSlots, "pupill_l#pupill_r"}))
        spec.slots.push_back(s);
    spec.skins = PetSkins();
    spec.animations = PetAnimations();
    return spec;
}

inline testrigs::RigSpec MermaidSpec() {
    testrigs::RigSpec spec;
    spec.name = "AdultMernaid";
    spec.slots = {"head"};
    for (auto& s : SlotsOf({"armL#armR#body",
                            "wei#weibai#weibaia#weibaib#weibaic#weibaishi#weibaishix#weik#wsaa#wsab#yao#yaoshi#yaoshihL#yaoshihR#yaoshiL",
                            "pupill_L#pupill_R",
                            "bian#ding#fah#faq#ji#jiq#jis_L#jis_R#jix_L#jix_R#maoq#maweil#maweiq#maweir#maweiz_R#maweiz_L",
                            kPetHatSlots}))
        spec.slots.push_back(s);
    spec.skins = PetSkins();
    spec.animations = PetAnimations();
    return spec;
}

class ModelFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterGameTypes();
        engine::Folders::SetResources(resources.Path());
        engine::Folders::SetPersistent(persistent.Path());
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        ResourcesManager::LoadPattern = std::make_shared<OriginalResourcesLoadPattern>();
        ResourcesManager::SetGameFolderName("PetHouse");
        engine::Resources::ClearCache();
        engine::Resources::RegisterLoader<DynamicAssetData>(
            {".asset"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<DynamicAssetData> {
                auto text = engine::Files::ReadText(file);
                auto json = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
                auto data = DynamicAssetData::FromJson(json, path);
                return data ? std::make_shared<DynamicAssetData>(std::move(*data)) : nullptr;
            });
        DynamicAssetManager::LoadTextureDelegate = nullptr;
        DynamicAssetManager::LoadTextureBytesDelegate = [this](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            ++fetches[path];
            auto it = pictures.find(path);
            if (it == pictures.end()) return std::nullopt;
            return it->second;
        };
        persons = testrigs::MakeRig(PersonSpec());
        landPets = testrigs::MakeRig(LandPetSpec());
        mermaids = testrigs::MakeRig(MermaidSpec());
    }

    void TearDown() override {
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("");
        Texture2DIO::Clear();
        EngineFixture::TearDown();
        engine::Resources::ClearCache();
        engine::Prefs::SetShared(nullptr);
        engine::Folders::ResetToDefaults();
    }

    // Makes the art at a path relative to the dress root ("hair/fah/cloth003_fah") loadable.
    void AddArt(const std::string& relative, int size = 24) {
        const std::string asset = std::string(Model::kDressRoot) + relative + ".png.asset";
        const std::string bytesPath = ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + Model::kDressRoot + relative + ".png.bytes";
        const std::string file = relative.substr(relative.find_last_of('/') + 1) + ".png";
        engine::Json json = {{"name", file}, {"path", bytesPath},
                             {"sprites", engine::Json::array({{{"name", file},
                                                               {"rect", {{"x", 0}, {"y", 0}, {"width", size}, {"height", size}}}}})}};
        const auto on = resources.Path() / ResourcesManager::ResourcesPathOf(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + asset);
        ASSERT_TRUE(engine::Files::WriteText(on.string() + ".asset", json.dump()));
        auto picture = engine::Texture2D::Create(size, size);
        picture->Fill(engine::Color{0.2f, 0.4f, 0.6f, 1});
        pictures[bytesPath] = picture->EncodeToPNG();
    }

    // A model object as the character templates make it: skeleton, mesh renderer, the inactive
    // "phatNode" with "phatImg", then the model itself.
    Model* Make(const std::shared_ptr<engine::SkeletonData>& rig, const std::string& objectName) {
        auto* skeleton = testrigs::Spawn(rig, objectName);
        auto* go = skeleton->gameObject();
        auto* renderer = go->AddComponent<engine::SkeletonRenderer>();
        renderer->SetSortingOrder(7);
        auto* node = engine::GameObject::Create("phatNode", go, false);
        engine::GameObject::Create("phatImg", node)->AddComponent<engine::SpriteRenderer>();
        return go->AddComponent<Model>();
    }

    // The picture a slot shows now: the art's file name ("cloth003_fah"), or the rig's own region name.
    std::string Shown(Model* model, const std::string& slot) {
        auto* s = model->getSkeletonAnimation()->skeleton()->FindSlot(slot);
        if (!s) return "<no slot>";
        auto* region = dynamic_cast<engine::RegionAttachment*>(s->GetAttachment().get());
        if (!region || !region->Region()) return "<none>";
        std::string name = region->Region()->name;
        for (const char* suffix : {".png.bytes", ".png"})
            if (name.size() > std::strlen(suffix) && name.ends_with(suffix)) name.resize(name.size() - std::strlen(suffix));
        return name;
    }

    // Frames that also move the wall clock, so the model's "now" follows play time.
    void Play(double seconds) {
        const auto startUs = clock().NowMicros();
        while (clock().NowMicros() - startUs < std::int64_t(seconds * 1e6)) {
            const auto before = clock().NowMicros();
            Step();
            wallClock().Advance(engine::TimeSpan::FromSeconds(double(clock().NowMicros() - before) / 1e6));
        }
    }

    std::string Track0(Model* model) { return model->getSkeletonAnimation()->state()->CurrentAnimationName(0); }

    testsupport::TempDir resources{"model-res"};
    testsupport::TempDir persistent{"model-data"};
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    std::map<std::string, int> fetches;
    std::shared_ptr<engine::SkeletonData> persons, landPets, mermaids;
};

} // namespace modeltest
