/*
 * Turns short comma-separated effect words into JSON for a particle system and its renderer.
 * SynthesizeEffects takes a text with one named effect per line and gives a template for each,
 * while ExpandEffects takes a whole template or scene and replaces the "effect" texts inside it
 * with components. Both go through EffectComponents, so the words and defaults are the same either
 * way. An unknown word throws with the line number or the object's path in the message.
 */
#include "Effects.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ImageSynth.h"

namespace content {
namespace {

std::string Trim(const std::string& s) {
    // On a blank text both searches find nothing, and the check on the first one covers both. "\r"
    // is in the set for lines that end in "\r\n", since getline removes only the "\n".
    const auto a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

float Number(const std::string& word, const std::string& where) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // The whole word has to be read: strtof would stop at the "x" of "1.5x" and return 1.5, and
    // for an empty word it returns 0.
    if (word.empty() || *end) throw std::runtime_error(where + ": \"" + word + "\" is not a number");
    return v;
}

// "a" or "a..b" as the engine's min/max value.
nlohmann::json Range(const std::string& word, const std::string& where) {
    const auto dots = word.find("..");
    if (dots == std::string::npos) return Number(word, where);
    // "0.5..2" is cut at the first pair of dots into min 0.5 and max 2. A word without the pair
    // gives a plain number instead of an object.
    return {{"min", Number(word.substr(0, dots), where)}, {"max", Number(word.substr(dots + 2), where)}};
}

nlohmann::json Color(const std::string& word) {
    const std::uint32_t c = ParseColor(word);
    // The packed colour has red in the top byte and alpha in the lowest: 0xff8000ff gives r 1, g
    // about 0.5, b 0 and a 1.
    auto ch = [&](int shift) { return float((c >> shift) & 0xff) / 255.0f; };
    return {{"r", ch(24)}, {"g", ch(16)}, {"b", ch(8)}, {"a", ch(0)}};
}

// The particle system and its renderer that one effect line's words describe. Without a texture or a
// look the particles draw the soft dot: a bare particle is a plain square, which no effect means.
nlohmann::ordered_json EffectComponents(const std::string& body, const std::string& where) {
    // These hold unless a word replaces them. The emission rate starts at 0 with no bursts, so a
    // line needs "burst" or "rate" to ask for particles.
    nlohmann::json main = {{"duration", 1}, {"looping", false}}, emission = {{"rateOverTime", 0}};
    nlohmann::json ps, renderer = {{"blend", 0}};
    std::stringstream parts(body);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::stringstream words(Trim(part));
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // Skips empty parts, so a doubled or trailing comma does no harm.
        if (w.empty()) continue;
        const std::string& k = w[0];
        // Guards every read past the keyword, so a missing value gives a message instead of an
        // access past the end. Words beyond those a keyword reads are ignored.
        auto arg = [&](std::size_t i) -> const std::string& {
            if (i >= w.size()) throw std::runtime_error(where + ": \"" + k + "\" needs a value");
            return w[i];
        };
        // Each word assigns its field, so when two words set the same one the later wins:
        // "additive, alpha" ends with blend 0. Counts are cut to whole numbers, so "burst 12.7"
        // asks for 12.
        if (k == "burst") emission["bursts"] = {{{"time", 0}, {"count", int(Number(arg(1), where))}}};
        else if (k == "rate") emission["rateOverTime"] = Number(arg(1), where);
        else if (k == "life") main["startLifetime"] = Range(arg(1), where);
        else if (k == "speed") main["startSpeed"] = Range(arg(1), where);
        else if (k == "size") main["startSize"] = Range(arg(1), where);
        else if (k == "rotation") main["startRotation"] = Range(arg(1), where);
        else if (k == "gravity") main["gravityModifier"] = Number(arg(1), where);
        else if (k == "duration") main["duration"] = Number(arg(1), where);
        else if (k == "delay") main["startDelay"] = Number(arg(1), where);
        else if (k == "max") main["maxParticles"] = int(Number(arg(1), where));
        else if (k == "loop") main["looping"] = true;
        else if (k == "destroy") main["stopAction"] = 2;
        else if (k == "world") main["simulationSpace"] = 1;
        else if (k == "additive") renderer["blend"] = 1;
        else if (k == "alpha") renderer["blend"] = 0;
        else if (k == "texture") renderer["texture"] = arg(1);
        else if (k == "look") {
            // Checked here because only the listed looks are accepted by name; a picture from
            // elsewhere goes through "texture", which writes the same field unchecked.
            const auto& looks = ParticleLooks();
            if (std::find(looks.begin(), looks.end(), arg(1)) == looks.end())
                throw std::runtime_error(where + ": unknown look \"" + arg(1) + "\"");
            renderer["texture"] = ParticleLookPath(arg(1));
        } else if (k == "layer") {
            renderer["sortingLayer"] = arg(1);
            if (w.size() > 2) renderer["sortingOrder"] = int(Number(w[2], where));
        } else if (k == "color") {
            main["startColor"] = Color(arg(1));
            if (w.size() > 2) {
                // The arrow is a word of its own and needs spaces around it: "color A -> B" has
                // the arrow at w[2] and the end colour at w[3]. If the end colour is left out,
                // arg(3) throws.
                if (w[2] != "->") throw std::runtime_error(where + ": a colour runs with \"->\"");
                const auto from = Color(arg(1)), to = Color(arg(3));
                // Colour and alpha go into separate key lists, so the alpha is left out of the
                // colour keys.
                auto rgb = [](const nlohmann::json& c) { return nlohmann::json{{"r", c["r"]}, {"g", c["g"]}, {"b", c["b"]}}; };
                ps["colorOverLifetime"] = {{"enabled", true},
                                           {"color", {{"colorKeys", {{{"color", rgb(from)}, {"time", 0}}, {{"color", rgb(to)}, {"time", 1}}}}, {"alphaKeys", {{{"alpha", from["a"]}, {"time", 0}}, {{"alpha", to["a"]}, {"time", 1}}}}}}};
            }
        } else if (k == "shape") {
            // The position in this list is the number written as shapeType, "circle" giving 3, so
            // reordering it would change the shape of existing effects.
            static const char* kinds[] = {"none", "cone", "sphere", "circle", "box", "edge"};
            int kind = -1;
            for (int i = 0; i < 6; ++i)
                if (arg(1) == kinds[i]) kind = i;
            if (kind < 0) throw std::runtime_error(where + ": unknown shape \"" + arg(1) + "\"");
            ps["shape"] = {{"enabled", true}, {"shapeType", kind}};
            // Radius and angle go by position: "shape cone 0.5 25" gives type 1, radius 0.5 and
            // angle 25. An angle therefore needs a radius before it.
            if (w.size() > 2) ps["shape"]["radius"] = Number(w[2], where);
            if (w.size() > 3) ps["shape"]["angle"] = Number(w[3], where);
        } else if (k == "shrink" || k == "grow") {
            // "shrink" runs the size from 1 to 0, "grow" from 0.2 to 1. Both fill the same field.
            const float a = k == "shrink" ? 1.0f : 0.2f, b = k == "shrink" ? 0.0f : 1.0f;
            nlohmann::json keys = nlohmann::json::array({{{"time", 0}, {"value", a}}, {{"time", 1}, {"value", b}}});
            ps["sizeOverLifetime"] = {{"enabled", true}, {"size", {{"keys", keys}}}};
        } else {
            throw std::runtime_error(where + ": unknown word \"" + k + "\"");
        }
    }
    // Done after all words are read, so "texture" or "look" may stand anywhere in the line.
    if (!renderer.contains("texture")) renderer["texture"] = ParticleLookPath(ParticleLooks().front());
    ps["main"] = main;
    ps["emission"] = emission;
    return {{{"type", "ParticleSystem"}, {"fields", ps}}, {{"type", "ParticleSystemRenderer"}, {"fields", renderer}}};
}

std::string Effect(const std::string& name, const std::string& body, const std::string& where) {
    nlohmann::ordered_json tmpl = {{"name", name}, {"components", EffectComponents(body, where)}};
    return tmpl.dump(1);
}

void ExpandIn(nlohmann::json& object, const std::string& path) {
    if (!object.is_object()) return;
    // Builds a path for messages from the names on the way down, such as "/Fountain/Spark". An
    // unnamed object adds only the slash.
    const std::string here = path + "/" + object.value("name", "");
    if (auto it = object.find("effect"); it != object.end()) {
        if (!it->is_string()) throw std::runtime_error(here + ": \"effect\" is an effect line's words");
        // The words are read before the erase below, which destroys the text and invalidates the
        // iterator. The round trip through text turns the ordered JSON into the plain kind this
        // document uses.
        const nlohmann::json made = nlohmann::json::parse(EffectComponents(it->get<std::string>(), here).dump());
        object.erase(it);
        // Indexing creates a null entry when the object has no components, and the next line makes
        // it a list. Existing components stay in front of the new ones.
        nlohmann::json& components = object["components"];
        if (components.is_null()) components = nlohmann::json::array();
        if (!components.is_array()) throw std::runtime_error(here + ": \"components\" is a list");
        for (const auto& c : made) components.push_back(c);
    }
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (auto& child : *it) ExpandIn(child, here);
}

} // namespace

const std::vector<std::string>& ParticleLooks() {
    // The first entry is the default that EffectComponents falls back on, so the order matters.
    static const std::vector<std::string> looks = {"dot", "star", "heart"};
    return looks;
}

std::string ParticleLookPath(const std::string& look) { return "Textures/Particles/" + look; }

std::string ExpandEffects(const std::string& templateJson) {
    nlohmann::json doc = nlohmann::json::parse(templateJson);
    // A scene is a list of root objects; a template is one.
    if (auto roots = doc.find("roots"); roots != doc.end() && roots->is_array())
        for (auto& root : *roots) ExpandIn(root, "");
    else
        ExpandIn(doc, "");
    return doc.dump(1);
}

// A quick text search without parsing. It also hits where "effect" is a value and not a key;
// ExpandEffects then finds nothing to replace there.
bool HasEffects(const std::string& templateJson) { return templateJson.find("\"effect\"") != std::string::npos; }

std::vector<std::pair<std::string, std::string>> SynthesizeEffects(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> effects;
    std::stringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(number);
        const auto colon = line.find(':');
        // Without a colon this takes the whole line, which is harmless because the next check
        // throws in that case.
        const std::string name = Trim(line.substr(0, colon));
        if (colon == std::string::npos || name.empty() || name.find_first_of("/\\ ") != std::string::npos)
            throw std::runtime_error(where + ": an effect line is \"name: words\"");
        for (const auto& e : effects)
            if (e.first == name) throw std::runtime_error(where + ": a second effect named \"" + name + "\"");
        // Only the first colon separates, so any later one stays in the words.
        effects.emplace_back(name, Effect(name, line.substr(colon + 1), where));
    }
    return effects;
}

} // namespace content
