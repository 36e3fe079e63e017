#include "RigSynth.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "ImageSynth.h"

namespace content {
namespace {

// One pixel of clear space around each picture, so linear filtering never bleeds a neighbour in.
constexpr int kPadding = 1;

float Num(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

std::string Text(const nlohmann::json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        throw std::runtime_error(std::string("needs a \"") + key + "\" text");
    return j[key].get<std::string>();
}

const nlohmann::json& List(const nlohmann::json& d, const char* key, const nlohmann::json& empty) {
    if (!d.contains(key)) return empty;
    if (!d[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list");
    return d[key];
}

} // namespace

RigFiles SynthesizeRig(const nlohmann::json& d, const std::string& name) {
    if (!d.is_object()) throw std::runtime_error("a rig description must be an object");
    const nlohmann::json empty = nlohmann::json::array();
    const auto& bones = List(d, "bones", empty);
    if (bones.empty()) throw std::runtime_error("a rig needs at least one bone");
    std::set<std::string> boneNames;
    for (const auto& b : bones) {
        if (!b.is_object()) throw std::runtime_error("a bone must be an object");
        boneNames.insert(Text(b, "name"));
    }

    struct Piece {
        std::string slot;
        Image image;
        int x = 0;
    };
    std::vector<Piece> pieces;
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
    std::set<std::string> slotNames;
    int pageWidth = kPadding, pageHeight = 0;
    for (const auto& s : List(d, "slots", empty)) {
        if (!s.is_object()) throw std::runtime_error("a slot must be an object");
        const std::string slot = Text(s, "name");
        const std::string bone = Text(s, "bone");
        if (!slotNames.insert(slot).second) throw std::runtime_error("two slots are named \"" + slot + "\"");
        if (!boneNames.count(bone)) throw std::runtime_error("slot \"" + slot + "\" names a missing bone \"" + bone + "\"");
        nlohmann::json picture = {{"width", Num(s, "width", 32)},
                                  {"height", Num(s, "height", 32)},
                                  {"background", "#00000000"},
                                  {"shapes", s.contains("shapes") ? s["shapes"] : empty}};
        Piece piece{slot, SynthesizeImage(picture), pageWidth};
        pageWidth += piece.image.width + kPadding;
        pageHeight = std::max(pageHeight, piece.image.height + 2 * kPadding);
        slots.push_back({{"name", slot}, {"bone", bone}, {"attachment", slot}});
        attachments.push_back({{"slot", slot}, {"name", slot}, {"x", Num(s, "x", 0)}, {"y", Num(s, "y", 0)},
                               {"rotation", Num(s, "rotation", 0)}, {"width", piece.image.width},
                               {"height", piece.image.height}});
        pieces.push_back(std::move(piece));
    }
    if (pageHeight == 0) pageHeight = 1;

    Image page;
    page.width = pageWidth;
    page.height = pageHeight;
    page.rgba.assign(std::size_t(page.width) * page.height * 4, 0);
    nlohmann::ordered_json regions = nlohmann::ordered_json::array();
    for (const auto& p : pieces) {
        for (int row = 0; row < p.image.height; ++row)
            std::copy_n(&p.image.rgba[std::size_t(row) * p.image.width * 4], std::size_t(p.image.width) * 4,
                        &page.rgba[(std::size_t(row + kPadding) * page.width + p.x) * 4]);
        regions.push_back({{"name", p.slot}, {"x", p.x}, {"y", kPadding}, {"width", p.image.width},
                           {"height", p.image.height}});
    }

    nlohmann::ordered_json skeleton = {{"skeleton", {{"name", name}}},
                                       {"bones", bones},
                                       {"slots", slots},
                                       {"skins", {{{"name", "default"}, {"attachments", attachments}}}},
                                       {"animations", List(d, "animations", empty)}};
    nlohmann::ordered_json atlas = {
        {"pages", {{{"name", name + ".png"}, {"width", page.width}, {"height", page.height}, {"regions", regions}}}}};
    RigFiles files;
    files.skeletonJson = skeleton.dump(1);
    files.atlasJson = atlas.dump(1);
    files.pagePng = EncodeImagePng(page);
    if (files.pagePng.empty()) throw std::runtime_error("PNG encoding failed");
    return files;
}

} // namespace content
