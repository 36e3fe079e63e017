/*
 * Turns a JSON rig description into a skeleton JSON, an atlas JSON and encoded page pictures.
 * RigWriter places the bones in world space, ties slots to bones and fills the slots with
 * attachments, skin by skin; regions and meshes have their picture drawn and queued under a path
 * on the way. Finish then packs the queued pictures, writes their regions and puts the collected
 * parts together. The steps lean on shared maps from name to index, so a bone or slot has to be
 * known before something refers to it, and a missing one throws.
 */
#include "RigSynth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "ArtStyle.h"
#include "AtlasPacker.h"
#include "ImageSynth.h"

namespace content {
namespace {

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

std::string TextOr(const nlohmann::json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a text");
    return j[key].get<std::string>();
}

// The result is a reference, possibly to empty itself, so empty must outlive it; RigWriter passes
// its member m_empty for that.
const nlohmann::json& List(const nlohmann::json& d, const char* key, const nlohmann::json& empty) {
    if (!d.contains(key)) return empty;
    if (!d[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list");
    return d[key];
}

// A bone's setup pose in world space, as an affine map (shear left out: placeholders do not use it).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0; // [a b; c d] then + (x, y)
    // The local map is applied first and this one after it. A parent at (0, 20) without rotation
    // and a child at (0, 90) give (0, 110) in world space.
    Affine Then(const Affine& local) const {
        return {a * local.a + b * local.c, a * local.b + b * local.d, c * local.a + d * local.c, c * local.b + d * local.d,
                a * local.x + b * local.y + x, c * local.x + d * local.y + y};
    }
    void Apply(float px, float py, float& ox, float& oy) const {
        ox = a * px + b * py + x;
        oy = c * px + d * py + y;
    }
    void Invert(float wx, float wy, float& ox, float& oy) const {
        // The determinant is the product of the scales along the bone's chain, so a bone with a
        // zero scale has no inverse and must not be used for mesh weights.
        const float det = a * d - b * c;
        const float dx = wx - x, dy = wy - y;
        ox = (d * dx - b * dy) / det;
        oy = (-c * dx + a * dy) / det;
    }
};

struct Picture {
    std::string path;
    Image image;
};

// One object serves one Write, because its maps and lists fill up and a second call would stop at
// a repeated bone name. The description and row source are held by reference and must outlive it.
class RigWriter {
public:
    RigWriter(const nlohmann::json& d, std::string name, const RowSource& rows) : m_d(d), m_name(std::move(name)), m_rows(rows) {}

    RigFiles Write() {
        if (!m_d.is_object()) throw std::runtime_error("a rig description must be an object");
        // Bones come first because slots look them up and weighted meshes need their world maps;
        // slots come before skins because AddAttachment refuses an unknown slot. Finish must be
        // last, when no more pictures are added.
        ReadBones();
        ReadSlots();
        for (const auto& s : List(m_d, "skins", m_empty)) ReadSkin(s);
        return Finish();
    }

private:
    void ReadBones() {
        const auto& bones = List(m_d, "bones", m_empty);
        if (bones.empty()) throw std::runtime_error("a rig needs at least one bone");
        for (const auto& b : bones) {
            if (!b.is_object()) throw std::runtime_error("a bone must be an object");
            const std::string name = Text(b, "name");
            if (m_boneIndex.count(name)) throw std::runtime_error("two bones are named \"" + name + "\"");
            const float rad = Num(b, "rotation", 0) * 3.14159265f / 180.0f;
            const float sx = Num(b, "scaleX", 1), sy = Num(b, "scaleY", 1);
            // The columns are the turned and scaled axes: with rotation 90 and scale 1 the map is
            // [0 -1; 1 0], which takes (1, 0) to (0, 1), counterclockwise with y up.
            Affine local{std::cos(rad) * sx, -std::sin(rad) * sy, std::sin(rad) * sx, std::cos(rad) * sy, Num(b, "x", 0), Num(b, "y", 0)};
            Affine world = local;
            if (b.contains("parent")) {
                const std::string parent = Text(b, "parent");
                auto it = m_boneIndex.find(parent);
                // A parent must stand earlier in the list, which lets one pass compute the world
                // poses and rules out cycles.
                if (it == m_boneIndex.end()) throw std::runtime_error("bone \"" + name + "\" names a missing or later parent \"" + parent + "\"");
                world = m_world[it->second].Then(local);
            }
            // The index equals the bone's place in the description's list, which Finish writes out
            // in the same order. Weighted vertices store this number, so the two must stay in
            // step.
            m_boneIndex[name] = int(m_world.size());
            m_world.push_back(world);
        }
    }

    void ReadSlots() {
        for (const auto& s : List(m_d, "slots", m_empty)) {
            if (!s.is_object()) throw std::runtime_error("a slot must be an object");
            const std::string slot = Text(s, "name");
            const std::string bone = Text(s, "bone");
            if (m_slotBone.count(slot)) throw std::runtime_error("two slots are named \"" + slot + "\"");
            if (!m_boneIndex.count(bone)) throw std::runtime_error("slot \"" + slot + "\" names a missing bone \"" + bone + "\"");
            m_slotBone[slot] = m_boneIndex[bone];
            // A slot that brings its own shapes, width or style also gets an attachment named
            // after it in the default skin, and shows it at setup. An explicit empty "attachment"
            // keeps that attachment but leaves the slot bare at setup.
            const bool wears = s.contains("shapes") || s.contains("width") || s.contains("style");
            nlohmann::ordered_json out = {{"name", slot}, {"bone", bone}};
            if (s.contains("color")) out["color"] = s["color"];
            const std::string setup = TextOr(s, "attachment", wears ? slot : "");
            if (!setup.empty()) out["attachment"] = setup;
            m_slots.push_back(out);
            if (wears) {
                nlohmann::json a = s;
                a["slot"] = slot;
                a["name"] = slot;
                a.erase("bone");
                a.erase("attachment");
                a.erase("color");
                AddAttachment("default", a);
            }
        }
    }

    std::vector<std::pair<std::string, Row>> SkinNames(const nlohmann::json& s) {
        std::vector<std::pair<std::string, Row>> names;
        auto add = [&](const std::string& n, Row row) {
            // "skin" and "n" go to the front, where Row::Find meets them before a table column of
            // the same name. The number counts the skins taken so far, so rows dropped by "where"
            // leave no gap.
            row.fields.insert(row.fields.begin(), {{"skin", n}, {"n", std::to_string(names.size())}});
            names.emplace_back(n, std::move(row));
        };
        if (s.contains("name")) add(Text(s, "name"), {});
        else if (s.contains("names"))
            for (const auto& n : ExpandNames(s["names"])) add(n, {});
        else if (s.contains("fromTable")) {
            const auto& t = s["fromTable"];
            if (!t.is_object()) throw std::runtime_error("\"fromTable\" is an object");
            if (!m_rows) throw std::runtime_error("\"fromTable\" skins need the game tables");
            for (const Row& row : m_rows(Text(t, "table"), TextOr(t, "group", "english"))) {
                if (t.contains("where") && !RowMatches(row, t["where"])) continue;
                // The name pattern sees the table row alone, since "skin" and "n" are added only
                // afterwards.
                add(Expand(TextOr(t, "name", "{key}"), row), row);
            }
        } else
            throw std::runtime_error("a skin needs \"name\", \"names\" or \"fromTable\"");
        return names;
    }

    void ReadSkin(const nlohmann::json& s) {
        if (!s.is_object()) throw std::runtime_error("a skin must be an object");
        for (auto& [skin, row] : SkinNames(s)) {
            // "default" may be listed more than once and gathers attachments, while another name
            // may appear only once. m_skinAttachments starts with an entry for "default", which
            // emplace leaves as it is.
            if (skin != "default" && m_skinAttachments.count(skin)) throw std::runtime_error("two skins are named \"" + skin + "\"");
            m_skinAttachments.emplace(skin, nlohmann::ordered_json::array());
            // The map sorts by name, so the order of the description is remembered separately.
            if (std::find(m_skinOrder.begin(), m_skinOrder.end(), skin) == m_skinOrder.end()) m_skinOrder.push_back(skin);
            // Each skin gets its own filled-in copy: with skins face00 and face01 the path
            // "{skin}_eye" gives face00_eye and face01_eye. A literal "{" in these texts has to be
            // written "{{".
            for (const auto& a : List(s, "attachments", m_empty)) AddAttachment(skin, ExpandJson(a, row));
        }
    }

    // The picture for a path, drawn once.
    void AddPicture(const std::string& path, const nlohmann::json& a, int width, int height) {
        // The path alone identifies a picture: the first attachment to name it settles size and
        // drawing, and later ones share that region whatever their own shapes say.
        if (m_pictureIndex.count(path)) return;
        nlohmann::json picture;
        if (a.contains("style")) {
            const auto& st = a["style"];
            StyleSpec spec;
            spec.style = TextOr(st, "style", "icon");
            spec.width = width;
            spec.height = height;
            spec.color = TextOr(st, "color", "");
            spec.label = TextOr(st, "label", "");
            spec.shapeKey = TextOr(st, "shapeKey", path);
            picture = StyledPicture(spec);
        } else {
            picture = {{"width", width}, {"height", height}, {"background", "#00000000"}, {"shapes", a.contains("shapes") ? a["shapes"] : m_empty}};
        }
        m_pictureIndex[path] = m_pictures.size();
        m_pictures.push_back({path, SynthesizeImage(picture)});
    }

    void AddAttachment(const std::string& skin, const nlohmann::json& a) {
        if (!a.is_object()) throw std::runtime_error("an attachment must be an object");
        const std::string slot = Text(a, "slot"), name = Text(a, "name");
        auto slotIt = m_slotBone.find(slot);
        if (slotIt == m_slotBone.end()) throw std::runtime_error("skin \"" + skin + "\" puts \"" + name + "\" on a missing slot \"" + slot + "\"");
        const std::string type = TextOr(a, "type", "region");
        const int width = int(Num(a, "width", 32)), height = int(Num(a, "height", 32));
        const float x = Num(a, "x", 0), y = Num(a, "y", 0);
        nlohmann::ordered_json out = {{"slot", slot}, {"name", name}, {"type", type}};
        if (type == "boundingbox") {
            // Vertices given outright are used as they stand, without x and y. Otherwise the box
            // is a rectangle round (x, y), counterclockwise from the bottom left: 90 by 80 at the
            // origin gives -45,-40, 45,-40, 45,40, -45,40.
            if (a.contains("vertices")) out["vertices"] = a["vertices"];
            else
                out["vertices"] = {x - width / 2.0f, y - height / 2.0f, x + width / 2.0f, y - height / 2.0f,
                                   x + width / 2.0f, y + height / 2.0f, x - width / 2.0f, y + height / 2.0f};
            if (!out["vertices"].is_array() || out["vertices"].size() % 2 || out["vertices"].size() < 6)
                throw std::runtime_error("bounding box \"" + name + "\" needs three or more x, y pairs");
            out["vertexCount"] = out["vertices"].size() / 2;
            m_skinAttachments[skin].push_back(out);
            return;
        }
        if (type != "region" && type != "mesh") throw std::runtime_error("attachment \"" + name + "\" has an unknown type \"" + type + "\"");
        if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::runtime_error("attachment \"" + name + "\" needs a size of 1..4096");
        // The skin's name in the path keeps apart two skins that use one attachment name: "hat" in
        // skin "red" is "red/hat", in the default skin just "hat".
        const std::string path = TextOr(a, "path", skin == "default" ? name : skin + "/" + name);
        AddPicture(path, a, width, height);
        out["path"] = path;
        if (type == "region") {
            out["x"] = x;
            out["y"] = y;
            out["rotation"] = Num(a, "rotation", 0);
            out["width"] = width;
            out["height"] = height;
        } else {
            Mesh(a, out, slotIt->second, x, y, float(width), float(height));
        }
        m_skinAttachments[skin].push_back(out);
    }

    void Mesh(const nlohmann::json& a, nlohmann::ordered_json& out, int slotBone, float x, float y, float w, float h) {
        out["width"] = w;
        out["height"] = h;
        if (a.contains("uvs")) {
            for (const char* key : {"uvs", "vertices", "triangles"})
                if (!a.contains(key) || !a[key].is_array()) throw std::runtime_error(std::string("a mesh with \"uvs\" needs \"") + key + "\"");
            out["uvs"] = a["uvs"];
            out["vertices"] = a["vertices"];
            out["triangles"] = a["triangles"];
            // The default counts numbers, two per vertex, not vertices, and so takes the whole
            // list as outline.
            out["hull"] = a.value("hull", int(a["uvs"].size()));
            return;
        }
        int cols = 1, rows = 1;
        if (a.contains("grid")) {
            if (!a["grid"].is_array() || a["grid"].size() != 2 || !a["grid"][0].is_number_integer() || !a["grid"][1].is_number_integer())
                throw std::runtime_error("a mesh \"grid\" is [columns, rows]");
            cols = a["grid"][0].get<int>();
            rows = a["grid"][1].get<int>();
            if (cols < 1 || rows < 1 || cols * rows > 400) throw std::runtime_error("a mesh grid has 1..400 cells");
        }
        std::vector<int> weightBones;
        if (a.contains("weights")) {
            if (!a["weights"].is_array() || a["weights"].size() != 2) throw std::runtime_error("mesh \"weights\" names two bones");
            for (const auto& b : a["weights"]) {
                auto it = b.is_string() ? m_boneIndex.find(b.get<std::string>()) : m_boneIndex.end();
                if (it == m_boneIndex.end()) throw std::runtime_error("mesh weights name a missing bone " + b.dump());
                weightBones.push_back(it->second);
            }
        }
        nlohmann::json uvs = nlohmann::json::array(), vertices = nlohmann::json::array(), triangles = nlohmann::json::array();
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                const float u = float(i) / cols, v = float(j) / rows; // v from the picture's bottom
                uvs.push_back(u);
                uvs.push_back(v);
                const float px = x - w / 2 + u * w, py = y - h / 2 + v * h;
                // Without weights the vertices stay in the slot bone's space, two numbers each.
                // With weights each vertex takes nine: the count 2, then bone, x, y and weight for
                // both bones.
                if (weightBones.empty()) {
                    vertices.push_back(px);
                    vertices.push_back(py);
                    continue;
                }
                // Bound to both bones, the upper one more the higher the vertex; positions in each bone's space.
                float wx, wy;
                // The point goes from the slot's bone to world space and back into each weight
                // bone, so both copies meet at the same place in the setup pose and the mesh is
                // not bent before a bone moves.
                m_world[slotBone].Apply(px, py, wx, wy);
                vertices.push_back(2);
                for (int k = 0; k < 2; ++k) {
                    float bx, by;
                    m_world[weightBones[k]].Invert(wx, wy, bx, by);
                    vertices.push_back(weightBones[k]);
                    vertices.push_back(bx);
                    vertices.push_back(by);
                    // The two weights add up to 1: the bottom row follows the first bone alone and
                    // the top row the second; with two rows of cells the middle vertices get 0.5
                    // each.
                    vertices.push_back(k == 0 ? 1 - v : v);
                }
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // The cell's lower left vertex is p, and q is the one above it. With two columns
                // the first cell has p = 0 and q = 3 and gives the triangles 0, 1, 4 and 4, 3, 0.
                const int p = j * (cols + 1) + i, q = p + cols + 1;
                for (int t : {p, p + 1, q + 1, q + 1, q, p}) triangles.push_back(t);
            }
        out["uvs"] = uvs;
        out["vertices"] = vertices;
        out["triangles"] = triangles;
        // A grid has 2 * (cols + rows) vertices on its rim, and the last factor turns them into
        // coordinates: 2 by 3 cells have 10 rim vertices, so 20.
        out["hull"] = 2 * (cols + rows) * 2;
    }

    RigFiles Finish() {
        PackOptions options;
        options.maxPageSize = int(Num(m_d, "pageSize", 1024));
        options.rotateTall = m_d.value("rotateTall", false);
        if (options.maxPageSize < 16 || options.maxPageSize > 4096) throw std::runtime_error("\"pageSize\" is 16..4096");
        std::vector<const Image*> images;
        // These pointers reach into m_pictures, which must not grow until packing is done. The
        // order matters too, as placements are matched to pictures by index below.
        for (const auto& p : m_pictures) images.push_back(&p.image);
        PackedPages packed = PackPictures(images, options);

        RigFiles files;
        nlohmann::ordered_json pages = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < packed.pages.size(); ++i) {
            const std::string file = m_name + (i == 0 ? "" : "_" + std::to_string(i + 1)) + ".png";
            pages.push_back({{"name", file}, {"width", packed.pages[i].width}, {"height", packed.pages[i].height}, {"regions", nlohmann::ordered_json::array()}});
            auto png = EncodeImagePng(packed.pages[i]);
            if (png.empty()) throw std::runtime_error("PNG encoding failed");
            files.pages.emplace_back(file, std::move(png));
        }
        for (std::size_t i = 0; i < m_pictures.size(); ++i) {
            const auto& at = packed.placements[i];
            // Width and height are those of the upright picture even when the packer turned it;
            // "rotate" carries that fact.
            nlohmann::ordered_json region = {{"name", m_pictures[i].path}, {"x", at.x}, {"y", at.y}, {"width", m_pictures[i].image.width}, {"height", m_pictures[i].image.height}};
            if (at.rotated) region["rotate"] = true;
            pages[at.page]["regions"].push_back(region);
        }
        nlohmann::ordered_json skins = nlohmann::ordered_json::array();
        // The default skin is written first, even when empty, and the loop skips it so that it
        // does not appear twice.
        skins.push_back({{"name", "default"}, {"attachments", m_skinAttachments["default"]}});
        for (const auto& skin : m_skinOrder)
            if (skin != "default") skins.push_back({{"name", skin}, {"attachments", m_skinAttachments[skin]}});
        nlohmann::ordered_json skeleton = {{"skeleton", {{"name", m_name}}},
                                           {"bones", List(m_d, "bones", m_empty)},
                                           {"slots", m_slots},
                                           {"events", List(m_d, "events", m_empty)},
                                           {"skins", skins},
                                           {"animations", Animations()}};
        files.skeletonJson = skeleton.dump(1);
        files.atlasJson = nlohmann::ordered_json{{"pages", pages}}.dump(1);
        return files;
    }

    // An animation with "names" is one animation per name (a list or a range), its texts patterns over
    // {anim} and {n}; "motions" (a list of bone timeline lists) gives each name the next one in turn.
    nlohmann::json Animations() const {
        nlohmann::json out = nlohmann::json::array();
        std::set<std::string> seen;
        for (const auto& a : List(m_d, "animations", m_empty)) {
            // An entry without "names" is copied as it is, with braces in its texts left alone.
            // Its name is noted so that a later range producing the same one throws.
            if (!a.is_object() || !a.contains("names")) {
                out.push_back(a);
                if (a.is_object() && a.contains("name")) seen.insert(a.value("name", ""));
                continue;
            }
            const auto names = ExpandNames(a["names"]);
            const nlohmann::json& motions = List(a, "motions", m_empty);
            for (std::size_t i = 0; i < names.size(); ++i) {
                Row row;
                row.fields = {{"anim", names[i]}, {"n", std::to_string(i)}};
                nlohmann::json one = a;
                one.erase("names");
                one.erase("motions");
                // Motions are dealt out in turn: three names and two motions give 0, 1, 0. This
                // comes before ExpandJson so that texts inside a motion may use {anim} and {n}
                // too.
                if (!motions.empty()) one["bones"] = motions[i % motions.size()];
                one = ExpandJson(one, row);
                one["name"] = names[i];
                if (!seen.insert(names[i]).second) throw std::runtime_error("two animations are named \"" + names[i] + "\"");
                out.push_back(std::move(one));
            }
        }
        return out;
    }

    const nlohmann::json& m_d;
    std::string m_name;
    const RowSource& m_rows;
    const nlohmann::json m_empty = nlohmann::json::array();
    std::map<std::string, int> m_boneIndex;
    std::vector<Affine> m_world;
    std::map<std::string, int> m_slotBone;
    nlohmann::ordered_json m_slots = nlohmann::ordered_json::array();
    std::map<std::string, nlohmann::ordered_json> m_skinAttachments{{"default", nlohmann::ordered_json::array()}};
    std::vector<std::string> m_skinOrder;
    std::vector<Picture> m_pictures;
    std::map<std::string, std::size_t> m_pictureIndex;
};

} // namespace

bool RowMatches(const Row& row, const nlohmann::json& where) {
    if (!where.is_object()) throw std::runtime_error("\"where\" is an object of field: value");
    // The named fields must all match, and a list matches if one of its values does, so an empty
    // object accepts every row and an empty list none.
    for (auto it = where.begin(); it != where.end(); ++it) {
        const std::string* value = row.Find(it.key());
        if (!value) throw std::runtime_error("\"where\" names a field \"" + it.key() + "\" the table does not have");
        // Comparison is by text: the number 7 is compared as "7", so it does not match a cell
        // "07".
        auto text = [](const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
        bool any = false;
        if (it->is_array()) {
            for (const auto& v : *it) any = any || text(v) == *value;
        } else {
            any = text(*it) == *value;
        }
        if (!any) return false;
    }
    return true;
}

RigFiles SynthesizeRig(const nlohmann::json& description, const std::string& name, const RowSource& rows) {
    return RigWriter(description, name, rows).Write();
}

} // namespace content
