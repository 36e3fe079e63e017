/*
 * Makes a changed copy of an object template: either a portrait layout or one with colours and
 * links swapped. MakeVariant picks the rule, parses the source text, lets Portrait or Recolour
 * edit the parsed document in place, then sets the name and writes it out again. Recolour can also
 * be called by itself on a document that is already parsed.
 */
#include "Variants.h"

#include <stdexcept>

namespace content {
namespace {

// Changes x alone and leaves y as it was; a field that is missing or has no numeric x is skipped,
// not created.
void Scale(nlohmann::json& fields, const char* key, float factor) {
    auto it = fields.find(key);
    if (it != fields.end() && it->is_object() && it->contains("x") && (*it)["x"].is_number())
        (*it)["x"] = (*it)["x"].get<float>() * factor;
}

// Walks the whole object tree, since each nested RectTransform holds its own numbers. From 1280 x
// 720 the factor is 720 / 1280 = 0.5625, so an x of 400 becomes 225.
void Portrait(nlohmann::json& object, float w, float h) {
    if (!object.is_object()) return;
    if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
        for (auto& c : *comps) {
            if (!c.is_object() || !c.contains("fields") || !c["fields"].is_object()) continue;
            const std::string type = c.value("type", "");
            auto& fields = c["fields"];
            if (type == "RectTransform") {
                Scale(fields, "anchoredPosition", h / w);
                Scale(fields, "sizeDelta", h / w);
            } else if (type == "CanvasScaler") {
                // Width and height trade places, and 0 makes Unity's scaler match the width alone,
                // the side the x values were shrunk for. Both fields are added if absent.
                fields["referenceResolution"] = {{"x", h}, {"y", w}};
                fields["matchWidthOrHeight"] = 0;
            }
        }
    // A document may hold its objects under "roots" and an object its own under "children"; both
    // are followed.
    for (const char* list : {"children", "roots"})
        if (auto kids = object.find(list); kids != object.end() && kids->is_array())
            for (auto& child : *kids) Portrait(child, w, h);
}

// Every text equal to a key of `map` becomes its value (object keys stay).
void ReplaceTexts(nlohmann::json& value, const nlohmann::json& map) {
    // Whole texts are compared, case included, and each is replaced at most once per pass. A map
    // of "#aa0000" to "#00aa00" and back therefore swaps the two colours.
    if (value.is_string()) {
        if (auto it = map.find(value.get<std::string>()); it != map.end()) value = *it;
    } else if (value.is_structured()) {
        for (auto& v : value) ReplaceTexts(v, map);
    }
}

// A missing key gives an empty map, which makes the replacing pass change nothing.
nlohmann::json TextMap(const nlohmann::json& spec, const char* key) {
    if (!spec.contains(key)) return nlohmann::json::object();
    const auto& m = spec[key];
    if (!m.is_object()) throw std::runtime_error(std::string("\"") + key + "\" is an object of text: text");
    for (auto it = m.begin(); it != m.end(); ++it)
        if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" maps texts to texts");
    return m;
}

} // namespace

void Recolour(nlohmann::json& doc, const nlohmann::json& spec) {
    if (!spec.is_object()) throw std::runtime_error("a recolour variant is an object");
    const nlohmann::json colors = TextMap(spec, "colors");
    for (auto it = colors.begin(); it != colors.end(); ++it)
        if (!it.key().starts_with("#") || !it->get<std::string>().starts_with("#"))
            throw std::runtime_error("\"colors\" maps \"#rrggbb\" colours to colours");
    ReplaceTexts(doc, colors);
    // Runs on the result of the colour pass, so a link key equal to a new colour would match it
    // too.
    ReplaceTexts(doc, TextMap(spec, "links"));
}

std::string MakeVariant(const std::string& templateJson, const nlohmann::json& spec, const std::string& sourceName) {
    // The spec may be a bare rule name or an object with a "rule"; anything else gives an empty
    // name and is refused below.
    const std::string rule = spec.is_object() ? spec.value("rule", "") : spec.is_string() ? spec.get<std::string>()
                                                                                          : "";
    if (rule != "portrait" && rule != "recolour") throw std::runtime_error("unknown variant rule \"" + rule + "\" (portrait, recolour)");
    // With exceptions turned off, broken JSON comes back as a discarded value and gets the same
    // error as a non-object.
    auto doc = nlohmann::json::parse(templateJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("a variant's source is not a template object");
    if (rule == "recolour") {
        Recolour(doc, spec);
        // Set after the replacing, so the maps cannot alter the new name; a document with "roots"
        // gets none.
        if (!doc.contains("roots")) doc["name"] = spec.value("name", sourceName);
        return doc.dump(1);
    }
    // The source's landscape size, used unless the spec gives "landscape"; both sides must be
    // above zero because w is a divisor.
    float w = 1280, h = 720;
    if (spec.is_object() && spec.contains("landscape")) {
        const auto& l = spec["landscape"];
        if (!l.is_array() || l.size() != 2 || !l[0].is_number() || !l[1].is_number() || l[0].get<float>() <= 0 || l[1].get<float>() <= 0)
            throw std::runtime_error("\"landscape\" is [width, height]");
        w = l[0].get<float>();
        h = l[1].get<float>();
    }
    Portrait(doc, w, h);
    if (!doc.contains("roots")) doc["name"] = spec.is_object() ? spec.value("name", sourceName + "_portrait") : sourceName + "_portrait";
    return doc.dump(1);
}

} // namespace content
