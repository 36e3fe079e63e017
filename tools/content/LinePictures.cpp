/*
 * Turns part lists into colouring pictures: a skeleton with a pale fill and an ink outline per
 * part, its animations, textures, materials and a prefab. LinePictureJobs reads each list while
 * collecting jobs, and a job's make later runs LinePictureRig, hands the result to SynthesizeRig
 * and adds the files that refer to one another by path. ReadParts checks the list for both the rig
 * and the template, which build the level animation names separately from the same levels and must
 * go on spelling them alike.
 */
#include "LinePictures.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "ContentHash.h"
#include "ImageSynth.h"
#include "RigSynth.h"

namespace content {
namespace {

constexpr const char* kInk = "#303030ff";
// Half of this is also the margin ShapeOf leaves round a shape, so a wider line shrinks the shapes
// instead of running off the picture.
constexpr float kInkWidth = 3;

// A missing key, a value that is not text and an empty text all fail with the same message, so
// callers can use the result without checking it.
std::string Need(const nlohmann::json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        throw std::runtime_error(std::string("needs a \"") + key + "\" text");
    return j[key].get<std::string>();
}

float Num(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

// Parses without exceptions so that the error can name the file. Only the outer object is checked
// here; the parts are checked in ReadParts.
nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the part list " + file.generic_string());
    std::stringstream text;
    text << in.rdbuf();
    auto d = nlohmann::json::parse(text.str(), nullptr, false);
    if (d.is_discarded() || !d.is_object()) throw std::runtime_error(file.generic_string() + " is not a part list");
    return d;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A pale fill of its own for every part, from its name, so the unpainted parts differ at a glance.
std::string PaleOf(const std::string& part) {
    // FNV-1a, written out because std::hash may differ between libraries, while this gives a part
    // the same colour on each build. The cast to an unsigned byte keeps characters above 127 from
    // being sign-extended.
    std::uint32_t h = 2166136261u;
    for (char c : part) h = (h ^ std::uint8_t(c)) * 16777619u;
    // The hue runs from 0 to just under 6, one unit per sector of the colour circle, and x is the
    // channel that rises or falls within the sector. A remainder of 90 gives hue 1.5 and x 0.5, so
    // case 1 sets r 0.5, g 1, b 0, which prints as "#f0ffe1ff".
    const float hue = float(h % 360) / 60.0f;
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    // Only sector 5 gets here, as the hue stays below 6.
    default: r = 1, b = x; break;
    }
    char text[16];
    // Maps 0..1 to 225..255, so each channel prints as exactly two hex digits and the text, nine
    // characters and its end mark, fits the buffer.
    auto pale = [](float v) { return int(std::lround(225 + 30 * v)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02xff", pale(r), pale(g), pale(b));
    return text;
}

// Holds the same shape twice: fill as drawable shapes for the coloured part, points as the path
// InkOf strokes. The two have to agree or the ink leaves the edge of the fill.
struct Outline {
    nlohmann::json fill = nlohmann::json::array();
    std::vector<std::pair<float, float>> points; // closed outline, picture pixels from the top-left
};

Outline ShapeOf(const std::string& shape, float w, float h, const std::string& color) {
    Outline o;
    // The ink is centred on the outline, so the outline is moved in by half its width. For w 40 a
    // rect runs from 1.5 to 38.5, and its 3-pixel lines cover 0..3 and 37..40, just reaching the
    // picture's edge.
    const float m = kInkWidth / 2;
    auto triangle = [&](std::vector<std::pair<float, float>> p) {
        o.fill.push_back({{"type", "triangle"},
                          {"points", {{p[0].first, p[0].second}, {p[1].first, p[1].second}, {p[2].first, p[2].second}}},
                          {"color", color}});
    };
    if (shape == "ellipse") {
        o.fill.push_back({{"type", "ellipse"}, {"cx", w / 2}, {"cy", h / 2}, {"rx", w / 2 - m}, {"ry", h / 2 - m}, {"color", color}});
        // The first point is not repeated at the end, since InkOf closes the path. With 32 steps
        // and a radius of 18.5 the straight pieces stray less than 0.1 pixel from the true curve,
        // well under the ink's half width.
        for (int i = 0; i < 32; ++i) {
            const float a = float(i) / 32 * 6.2831853f;
            o.points.emplace_back(w / 2 + (w / 2 - m) * std::cos(a), h / 2 + (h / 2 - m) * std::sin(a));
        }
    } else if (shape == "rect") {
        o.fill.push_back({{"type", "rect"}, {"x", m}, {"y", m}, {"w", w - 2 * m}, {"h", h - 2 * m}, {"color", color}});
        o.points = {{m, m}, {w - m, m}, {w - m, h - m}, {m, h - m}};
    } else if (shape == "triangle" || shape == "triangleDown") {
        // y grows downwards, so the point at y = m is the tip of "triangle", while "triangleDown"
        // has its flat side there.
        o.points = shape == "triangle" ? std::vector<std::pair<float, float>>{{w / 2, m}, {w - m, h - m}, {m, h - m}}
                                       : std::vector<std::pair<float, float>>{{m, m}, {w - m, m}, {w / 2, h - m}};
        triangle(o.points);
    } else if (shape == "diamond") {
        o.points = {{w / 2, m}, {w - m, h / 2}, {w / 2, h - m}, {m, h / 2}};
        // There is no four-sided shape type other than the upright rect, so the diamond is cut
        // from top to bottom into a right and a left triangle.
        triangle({o.points[0], o.points[1], o.points[2]});
        triangle({o.points[2], o.points[3], o.points[0]});
    } else {
        throw std::runtime_error("unknown shape \"" + shape + "\" (ellipse, rect, triangle, triangleDown, diamond)");
    }
    return o;
}

nlohmann::json InkOf(const Outline& o) {
    nlohmann::json lines = nlohmann::json::array();
    for (std::size_t i = 0; i < o.points.size(); ++i) {
        const auto& a = o.points[i];
        // The modulo joins the last point back to the first. DrawShape gives lines round ends,
        // which fill the corners where two strokes meet.
        const auto& b = o.points[(i + 1) % o.points.size()];
        lines.push_back({{"type", "line"}, {"x1", a.first}, {"y1", a.second}, {"x2", b.first}, {"y2", b.second}, {"width", kInkWidth}, {"color", kInk}});
    }
    return lines;
}

// x and y start out as the list gives them; LinePictureRig shifts its own copies when it has to
// make the bone. Draw gives the name shared by the slot, the mesh attachment and its picture path,
// such as "leaf_draw_2" for part leaf at level 2, so a change to it reaches all of them.
struct PartInfo {
    std::string part, bone, shape;
    int level;
    float x, y, w, h;
    bool mesh;
    std::string Draw() const { return part + "_draw_" + std::to_string(level); }
};

std::vector<PartInfo> ReadParts(const nlohmann::json& list) {
    if (!list.contains("parts") || !list["parts"].is_array() || list["parts"].empty())
        throw std::runtime_error("a part list needs \"parts\"");
    std::vector<PartInfo> parts;
    std::set<std::string> names;
    for (const auto& p : list["parts"]) {
        if (!p.is_object()) throw std::runtime_error("a part is an object");
        // Part, bone and shape are required; the rest default to level 0 and a 40 x 40 box at 0,
        // 0. A "mesh" that is not a flag throws from the JSON library.
        PartInfo info{Need(p, "part"), Need(p, "bone"), Need(p, "shape"), int(Num(p, "level", 0)),
                      Num(p, "x", 0), Num(p, "y", 0), Num(p, "w", 40), Num(p, "h", 40), p.value("mesh", false)};
        // The part's name is the first "_" field of its painted names, and the level their third.
        if (info.part.find('_') != std::string::npos) throw std::runtime_error("part \"" + info.part + "\" may not hold \"_\"");
        if (info.level < 0) throw std::runtime_error("part \"" + info.part + "\" needs a level of 0 or more");
        // Names must be unique across levels too, because the ink slot is called part + "Line"
        // with no level in it. Several parts may share a level.
        if (!names.insert(info.part).second) throw std::runtime_error("two parts are named \"" + info.part + "\"");
        parts.push_back(info);
    }
    return parts;
}

nlohmann::json Motion(const std::string& bone, const char* kind, float amount, float duration) {
    nlohmann::json keys = nlohmann::json::array();
    for (int i = 0; i <= 2; ++i) {
        const float t = duration * float(i) / 2, v = i == 1 ? amount : 0;
        if (std::string(kind) == "rotate") keys.push_back({{"time", t}, {"angle", v}});
        else if (std::string(kind) == "translate") keys.push_back({{"time", t}, {"x", 0}, {"y", v}});
        else keys.push_back({{"time", t}, {"x", 1 + v}, {"y", 1 + v}});
    }
    return {{"bone", bone}, {kind, keys}};
}

} // namespace

// Builds bones first, then slots and skin entries part by part, then animations. An unusable part
// list throws before anything is built.
nlohmann::json LinePictureRig(const nlohmann::json& list) {
    const std::vector<PartInfo> parts = ReadParts(list);
    nlohmann::json bones = nlohmann::json::array({{{"name", "root"}}});
    std::set<std::string> boneNames{"root"};
    for (const auto& b : list.value("bones", nlohmann::json::array())) {
        nlohmann::json bone = b;
        // A listed bone without a parent hangs from the root, which is why "root" is put in first.
        if (!bone.contains("parent")) bone["parent"] = "root";
        boneNames.insert(Need(bone, "name"));
        bones.push_back(bone);
    }
    nlohmann::json slots = nlohmann::json::array(), lines = nlohmann::json::array(), skin = nlohmann::json::array();
    std::set<int> levels;
    // A bone the list does not name stands under the root where its first part is; its parts are placed
    // from there.
    std::map<std::string, std::pair<float, float>> madeBones;
    // Taken by value because x and y are rewritten below, while parts stays as read for the
    // animation loop.
    for (PartInfo p : parts) {
        if (!boneNames.count(p.bone)) {
            boneNames.insert(p.bone);
            madeBones[p.bone] = {p.x, p.y};
            bones.push_back({{"name", p.bone}, {"parent", "root"}, {"x", p.x}, {"y", p.y}});
        }
        // This applies to each part on a made bone, the first included. With parts at (30, 50) and
        // (45, 50) on an unlisted bone, the bone goes to (30, 50) and the parts to (0, 0) and (15,
        // 0). Parts on a listed bone keep their numbers, which already count from that bone.
        if (auto made = madeBones.find(p.bone); made != madeBones.end()) {
            p.x -= made->second.first;
            p.y -= made->second.second;
        }
        levels.insert(p.level);
        const Outline shape = ShapeOf(p.shape, p.w, p.h, PaleOf(p.part));
        nlohmann::json slot = {{"name", p.Draw()}, {"bone", p.bone}, {"x", p.x}, {"y", p.y}, {"width", int(p.w)}, {"height", int(p.h)}, {"shapes", shape.fill}};
        if (p.mesh) slot["attachment"] = "";
        slots.push_back(slot);
        // A mesh part gets a second slot directly after its own, showing a mesh attachment whose
        // "path" is the part's picture. The plain slot is still needed, since it carries the
        // shapes that picture is drawn from.
        if (p.mesh) {
            slots.push_back({{"name", p.Draw() + "_mesh"}, {"bone", p.bone}, {"attachment", p.Draw()}});
            skin.push_back({{"slot", p.Draw() + "_mesh"}, {"name", p.Draw()}, {"type", "mesh"}, {"path", p.Draw()}, {"x", p.x}, {"y", p.y}, {"width", int(p.w)}, {"height", int(p.h)}, {"grid", {3, 3}}});
        }
        // Each part, mesh or not, gets a bounding box in its plain slot, at the same place and
        // size as the picture; it is the full rectangle even for an ellipse or a triangle.
        skin.push_back({{"slot", p.Draw()}, {"name", p.part + "_box_" + std::to_string(p.level)}, {"type", "boundingbox"}, {"x", p.x}, {"y", p.y}, {"width", int(p.w)}, {"height", int(p.h)}});
        // The ink above every fill, so a stroke never covers a line.
        lines.push_back({{"name", p.part + "Line"}, {"bone", p.bone}, {"x", p.x}, {"y", p.y}, {"width", int(p.w)}, {"height", int(p.h)}, {"shapes", InkOf(shape)}});
    }
    // Must wait until the loop has ended: ink added along with its own part would lie under the
    // fills of later parts.
    for (auto& l : lines) slots.push_back(l);

    // names and motions are matched by index further down, so a name added here needs its motion
    // pushed at the same position.
    std::vector<std::string> names{"ani01_LinePicShow01", "aniIdle", "ani01_LinePic_Idle01"};
    // Each motion list is an array of one timeline, made with array(): a braced {json} is a copy under
    // one compiler and a one-element array under another.
    nlohmann::json motions = nlohmann::json::array();
    motions.push_back(nlohmann::json::array({Motion("root", "scale", 0.08f, 1.0f)}));
    motions.push_back(nlohmann::json::array({Motion("root", "translate", 6, 2.0f)}));
    motions.push_back(nlohmann::json::array({Motion("root", "rotate", 3, 2.0f)}));
    // The set gives each level once and in rising order: parts at levels 2, 0, 2 make ani01_Level0
    // and ani01_Level2. A level comes only from a part, so the inner loop always finds one and the
    // two lists stay equally long.
    for (int level : levels) {
        names.push_back("ani01_Level" + std::to_string(level));
        // The level's first part nods: the child sees which part answers the finger.
        for (const PartInfo& p : parts)
            if (p.level == level) {
                // The timeline turns the bone, so other parts hanging from the same bone nod
                // along.
                motions.push_back(nlohmann::json::array({Motion(p.bone, "rotate", 8, 0.8f)}));
                break;
            }
    }
    nlohmann::json animations = nlohmann::json::array();
    for (std::size_t i = 0; i < names.size(); ++i)
        animations.push_back({{"name", names[i]}, {"bones", motions[i]}});
    return {{"bones", bones}, {"slots", slots}, {"skins", {{{"name", "default"}, {"attachments", skin}}}}, {"animations", animations}, {"pageSize", int(Num(list, "pageSize", 1024))}, {"rotateTall", true}};
}

// Pairs each level with the animation LinePictureRig made for it, played once, while "aniIdle"
// loops both at the start and as the automatic match. skeletonPath has to be the path the skeleton
// is written to.
nlohmann::json LinePictureTemplate(const nlohmann::json& list, const std::string& name, const std::string& skeletonPath) {
    std::set<int> levels;
    for (const PartInfo& p : ReadParts(list)) levels.insert(p.level);
    nlohmann::json matchs = nlohmann::json::array();
    for (int level : levels)
        matchs.push_back({{"level", level}, {"animationName", "ani01_Level" + std::to_string(level)}, {"loop", false}, {"timeScale", 1}});
    return {{"name", name},
            {"layer", "Drawing"},
            {"components",
             {{{"type", "SkeletonAnimation"}, {"fields", {{"skeletonDataAsset", skeletonPath}, {"animationName", "aniIdle"}, {"loop", true}, {"zSpacing", -0.001}}}},
              {{"type", "SkeletonRenderer"}},
              {{"type", "SkeletonUtility"}},
              {{"type", "SkeletonAnimationPainter"},
               {"fields", {{"autoMatch", {{"animationName", "aniIdle"}, {"loop", true}, {"timeScale", 1}}}, {"matchs", matchs}}}}}}};
}

// The lists are read here and not in make, so a missing or broken file throws while jobs are
// collected. Their parts are checked only when a job runs.
std::vector<BuildJob> LinePictureJobs(const nlohmann::json& rule, const std::vector<Row>& rows, const std::filesystem::path& assets,
                                      const std::string& stamp, const Destination& to, const std::string& root) {
    const std::string partsPattern = Need(rule, "parts"), rigPattern = Need(rule, "rig"), templatePattern = Need(rule, "template");
    std::vector<BuildJob> jobs;
    std::set<std::string> made;
    for (const Row& row : rows) {
        const std::string rig = root + Expand(rigPattern, row), prefab = root + Expand(templatePattern, row);
        // Rows that expand to the same template path yield one job, taken from the first such row;
        // later ones are dropped before their list is read.
        if (!made.insert(prefab).second) continue;
        const std::filesystem::path listFile = assets / Expand(partsPattern, row);
        const nlohmann::json list = ReadJsonFile(listFile);
        BuildJob job;
        job.key = "rule " + Need(rule, "name") + ": " + prefab;
        // Covers what this job is made from: stamp, rule, row and list. The list is hashed after
        // parsing, so new spacing or key order in its file leaves the fingerprint alone, while a
        // changed value alters it.
        job.fingerprint = ContentHash().Add(stamp).Add(rule.dump()).Add(row.Fingerprint()).Add(list.dump()).Hex();
        job.to = to;
        // Captured by value because the job outlives this loop step and its locals.
        job.make = [list, rig, prefab]() {
            // A rig path "art/cat/cat_rig" splits into name "cat_rig" and folder "art/cat/". With
            // no slash, npos + 1 wraps to 0, so the name is the whole path and the folder is
            // empty.
            const std::string name = rig.substr(rig.find_last_of('/') + 1), folder = rig.substr(0, rig.find_last_of('/') + 1);
            RigFiles files = SynthesizeRig(LinePictureRig(list), name);
            std::vector<Produced> out{{rig + ".json", "SkeletonDataAsset", Bytes(files.skeletonJson)},
                                      {rig + ".atlas.json", "Atlas", Bytes(files.atlasJson)}};
            // A four-pointed sparkle, white so the painted colour shows through it.
            const nlohmann::json spark = {{"width", 16}, {"height", 16}, {"background", "#00000000"}, {"shapes", {{{"type", "line"}, {"x1", 8}, {"y1", 2}, {"x2", 8}, {"y2", 14}, {"width", 2}, {"color", "#ffffffff"}}, {{"type", "line"}, {"x1", 2}, {"y1", 8}, {"x2", 14}, {"y2", 8}, {"width", 2}, {"color", "#ffffffff"}}, {{"type", "circle"}, {"r", 2}, {"color", "#ffffffff"}}}}};
            // The circle gives no centre and falls to the middle of the 16 x 16 canvas, (8, 8),
            // where the two lines cross.
            out.push_back({rig + "_spark.png", "Texture2D", EncodeImagePng(SynthesizeImage(spark))});
            for (auto& [page, png] : files.pages) {
                // A page "cat.png" gives the stem "cat" and so a material "cat.mat" beside it,
                // pointing at that page and at the one spark picture shared by all pages.
                const std::string stem = page.substr(0, page.find_last_of('.'));
                const nlohmann::json material = {{"shader", "QVShader/PaintedAtlas"},
                                                 {"name", stem},
                                                 {"properties",
                                                  {{"_MainTex", folder + page},
                                                   {"_ParticleTex", rig + "_spark.png"},
                                                   {"_ParticleTexScale", {{"x", 16}, {"y", 16}, {"z", 0}, {"w", 0}}},
                                                   {"_ParticleLight", 1.0},
                                                   {"_ParticlePhase", 0.0},
                                                   {"_ParticleFrequency", 1.5}}}};
                out.push_back({folder + stem + ".mat", "Material", Bytes(material.dump(1))});
                // Moving is fine as files belongs to this call; the pixel bytes are not needed
                // again.
                out.push_back({folder + page, "Texture2D", std::move(png)});
            }
            // The object is named after the rig's last path piece, not after the prefab, and the
            // skeleton path must equal that of the first file produced above.
            out.push_back({prefab + ".prefab", "GameObject", Bytes(LinePictureTemplate(list, name, rig + ".json").dump(1))});
            return out;
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

} // namespace content
