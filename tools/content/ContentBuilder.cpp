#include "ContentBuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "ImageSynth.h"
#include "RigSynth.h"
#include "SoundSynth.h"
#include "engine/bundle/AssetBundleBuilder.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/crypto/Crc32.h"
#include "engine/crypto/Md5.h"

namespace fs = std::filesystem;

namespace content {
namespace {

constexpr const char* kImageSuffix = ".image.json";
constexpr const char* kSoundSuffix = ".sound.json";
constexpr const char* kRigSuffix = ".rig.json";

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.generic_string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.generic_string());
}

nlohmann::json ReadJson(const fs::path& p) {
    auto bytes = ReadFile(p);
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(p.generic_string() + " is not valid JSON");
    return j;
}

// The engine type an asset path names when its description does not say.
std::string TypeFromPath(const std::string& lowerPath) {
    if (EndsWith(lowerPath, ".prefab")) return "GameObject";
    if (EndsWith(lowerPath, ".png") || EndsWith(lowerPath, ".jpg")) return "Texture2D";
    if (EndsWith(lowerPath, ".wav") || EndsWith(lowerPath, ".ogg") || EndsWith(lowerPath, ".mp3")) return "AudioClip";
    if (EndsWith(lowerPath, ".mat")) return "Material";
    if (EndsWith(lowerPath, ".asset")) return "ScriptableObject";
    if (EndsWith(lowerPath, ".ttf") || EndsWith(lowerPath, ".otf")) return "Font";
    return "TextAsset"; // .bytes, .json, .txt and the rest
}

// A bundle name is folders of plain names joined by "/", so it can never leave the package folder.
bool IsSafeBundleName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
        start = end + 1;
    }
    return true;
}

} // namespace

ContentBuilder::ContentBuilder(fs::path assetsRoot, fs::path outRoot) : m_assets(std::move(assetsRoot)), m_out(std::move(outRoot)) {}

void ContentBuilder::Error(const std::string& message) { m_errors.push_back(message); }

bool ContentBuilder::Produce(const fs::path& source, std::vector<std::uint8_t>& bytes, std::string& outName) {
    std::string name = source.filename().string();
    try {
        if (EndsWith(name, kImageSuffix)) {
            bytes = EncodeImagePng(SynthesizeImage(ReadJson(source)));
            if (bytes.empty()) throw std::runtime_error("PNG encoding failed");
            outName = name.substr(0, name.size() - std::string(kImageSuffix).size()) + ".png";
            ++m_images;
        } else if (EndsWith(name, kSoundSuffix)) {
            int rate = 0;
            auto samples = SynthesizeSound(ReadJson(source), rate);
            bytes = EncodeWav(samples, rate);
            outName = name.substr(0, name.size() - std::string(kSoundSuffix).size()) + ".wav";
            ++m_sounds;
        } else {
            bytes = ReadFile(source);
            outName = name;
        }
        return true;
    } catch (const std::exception& e) {
        Error(source.generic_string() + ": " + e.what());
        return false;
    }
}

bool ContentBuilder::ProduceRig(const fs::path& source, std::vector<Output>& outputs) {
    const std::string file = source.filename().string();
    const std::string name = file.substr(0, file.size() - std::string(kRigSuffix).size());
    try {
        RigFiles rig = SynthesizeRig(ReadJson(source), name);
        outputs.push_back({name + ".json", std::vector<std::uint8_t>(rig.skeletonJson.begin(), rig.skeletonJson.end())});
        outputs.push_back({name + ".atlas.json", std::vector<std::uint8_t>(rig.atlasJson.begin(), rig.atlasJson.end())});
        outputs.push_back({name + ".png", std::move(rig.pagePng)});
        ++m_rigs;
        return true;
    } catch (const std::exception& e) {
        Error(source.generic_string() + ": " + e.what());
        return false;
    }
}

void ContentBuilder::CopyTree(const fs::path& from, const fs::path& to) {
    if (!fs::is_directory(from)) return;
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(from))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::vector<Output> outputs;
        if (EndsWith(file.filename().string(), kRigSuffix)) {
            if (!ProduceRig(file, outputs)) continue;
        } else {
            Output one;
            if (!Produce(file, one.bytes, one.name)) continue;
            outputs.push_back(std::move(one));
        }
        for (const auto& out : outputs) {
            fs::path target = to / fs::relative(file.parent_path(), from) / out.name;
            try {
                WriteFile(target.lexically_normal(), out.bytes);
            } catch (const std::exception& e) {
                Error(e.what());
            }
        }
    }
}

void ContentBuilder::BuildPackage(const fs::path& dir) {
    const std::string package = Lower(dir.filename().string());
    const fs::path out = m_out / "streaming" / "AssetBundle" / package;
    nlohmann::json spec;
    try {
        spec = ReadJson(dir / "package.json");
    } catch (const std::exception& e) {
        Error(e.what());
        return;
    }
    if (!spec.is_object() || !spec.contains("bundles") || !spec["bundles"].is_array()) {
        Error((dir / "package.json").generic_string() + ": needs a \"bundles\" list");
        return;
    }
    engine::AssetBundleManifest manifest;
    nlohmann::ordered_json bundlesOut = nlohmann::ordered_json::object();
    nlohmann::ordered_json scenesOut = nlohmann::ordered_json::object();
    for (const auto& b : spec["bundles"]) {
        std::string name = b.value("name", "");
        if (!IsSafeBundleName(name)) {
            Error(package + ": bundle name \"" + name + "\" must be plain names joined by \"/\"");
            continue;
        }
        // The package's loaders only take bundles whose name contains the package's name.
        if (Lower(name).find(package) == std::string::npos) {
            Error(package + ": bundle \"" + name + "\" must contain the package name");
            continue;
        }
        engine::AssetBundleBuilder builder;
        std::vector<std::string> assetPaths, scenePaths;
        for (const auto& a : b.value("assets", nlohmann::json::array())) {
            std::string path = Lower(a.value("path", ""));
            std::string source = a.value("source", "");
            if (path.empty() || source.empty()) {
                Error(package + "/" + name + ": an asset needs \"path\" and \"source\"");
                continue;
            }
            std::vector<std::uint8_t> bytes;
            std::string ignored;
            if (!Produce(dir / source, bytes, ignored)) continue;
            std::string type = a.value("type", TypeFromPath(path));
            builder.AddAsset(path, type, std::move(bytes));
            assetPaths.push_back(path);
        }
        for (const auto& s : b.value("scenes", nlohmann::json::array())) {
            std::string level = s.value("level", ""), path = s.value("path", ""), source = s.value("source", "");
            if (level.empty() || path.empty() || source.empty()) {
                Error(package + "/" + name + ": a scene needs \"level\", \"path\" and \"source\"");
                continue;
            }
            std::vector<std::uint8_t> bytes;
            std::string ignored;
            if (!Produce(dir / source, bytes, ignored)) continue;
            builder.AddScene(path, std::move(bytes));
            scenePaths.push_back(path);
            scenesOut[level] = {{"SceneLevelName", level}, {"ScenePath", path}, {"SceneConfigPath", path + "Config.txt"}};
        }
        fs::path file = out / name;
        if (!builder.Write(file)) {
            Error(package + ": cannot write bundle " + file.generic_string());
            continue;
        }
        auto crc = engine::Crc32OfFile(file);
        auto md5 = engine::Md5UpperOfFile(file);
        std::vector<std::string> deps;
        for (const auto& d : b.value("dependencies", nlohmann::json::array()))
            if (d.is_string()) deps.push_back(d.get<std::string>());
        manifest.AddBundle(name, engine::Hash128{md5 ? Lower(*md5) : std::string()}, deps);
        bundlesOut[name] = {{"AssetBundleName", name},
                            {"Assets", assetPaths},
                            {"Scenes", scenePaths},
                            {"Size", std::int64_t(fs::file_size(file))},
                            {"LoadOrder", b.value("loadOrder", 255)},
                            {"IsEmbeded", b.value("embedded", false)},
                            {"CompressSize", 0},
                            {"IsCompress", false},
                            {"Crc", crc.value_or(0)}};
        ++m_bundles;
    }
    // The bundle manifest travels as a bundle of its own, named "AssetBundle".
    engine::AssetBundleBuilder manifestBundle;
    std::string manifestJson = manifest.ToJson();
    manifestBundle.AddAsset(engine::AssetBundleManifest::kAssetName, "AssetBundleManifest",
                            std::vector<std::uint8_t>(manifestJson.begin(), manifestJson.end()));
    if (!manifestBundle.Write(out / "AssetBundle")) Error(package + ": cannot write the bundle manifest");
    nlohmann::ordered_json resources = {{"Version", spec.value("version", 1u)}, {"AssetBundles", bundlesOut}, {"Scenes", scenesOut}};
    std::string text = resources.dump(1, '\t');
    try {
        WriteFile(out / "ResourcesManifest.cfg", std::vector<std::uint8_t>(text.begin(), text.end()));
        if (spec.contains("packages") && spec["packages"].is_object()) {
            nlohmann::ordered_json packages = nlohmann::ordered_json::object();
            for (auto& [pname, list] : spec["packages"].items()) {
                std::vector<std::string> assets;
                for (const auto& a : list)
                    if (a.is_string()) assets.push_back(Lower(a.get<std::string>()));
                packages[pname] = {{"Name", pname}, {"AssetList", assets}};
            }
            std::string ptext = nlohmann::ordered_json{{"Packages", packages}}.dump(1, '\t');
            WriteFile(out / "ResourcesPackage.cfg", std::vector<std::uint8_t>(ptext.begin(), ptext.end()));
        }
    } catch (const std::exception& e) {
        Error(e.what());
    }
}

bool ContentBuilder::Build() {
    m_errors.clear();
    m_images = m_sounds = m_rigs = m_bundles = 0;
    std::error_code ec;
    // Start clean, so a removed source never lingers in the built content.
    fs::remove_all(m_out / "resources", ec);
    fs::remove_all(m_out / "streaming", ec);
    fs::create_directories(m_out / "resources", ec);
    fs::create_directories(m_out / "streaming", ec);
    CopyTree(m_assets / "resources", m_out / "resources");
    CopyTree(m_assets / "streaming", m_out / "streaming");
    fs::path packages = m_assets / "packages";
    if (fs::is_directory(packages)) {
        std::vector<fs::path> dirs;
        for (auto& entry : fs::directory_iterator(packages))
            if (entry.is_directory() && fs::exists(entry.path() / "package.json")) dirs.push_back(entry.path());
        std::sort(dirs.begin(), dirs.end());
        for (const auto& d : dirs) BuildPackage(d);
    }
    return m_errors.empty();
}

} // namespace content
