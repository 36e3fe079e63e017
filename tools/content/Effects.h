#pragma once
#include <string>
#include <utility>
#include <vector>

namespace content {

// Particle effects from one line each ("<name>.effects.txt"); every line becomes an object template
// "<effect>.prefab" with a ParticleSystem and its ParticleSystemRenderer:
//   sparkle: burst 30, life 0.6..1.2, speed 2..4, size 0.1..0.25, color #ffd700 -> #ffffff00, shape circle 0.5,
//            gravity -0.5, duration 1, additive, layer pop 5, shrink
// Words, each optional and separated by commas:
//   burst N | rate N (per second) | life A[..B] | speed A[..B] | size A[..B] | rotation A[..B] (degrees)
//   color C [-> C2] (a start colour; with C2 the colour runs to C2 over each particle's life)
//   shape cone|sphere|circle|box|edge [radius] [angle] | gravity G | duration D | delay D | max N
//   loop | destroy (the object goes when the effect ends) | world (particles stay where they were born)
//   additive | alpha | layer NAME [ORDER] | shrink (size runs to 0 over life) | grow | texture PATH
//   look dot|star|heart (one of the particle pictures among the built-in resources, ParticleLookPath)
// An effect naming neither a texture nor a look draws the soft dot, never a bare square.
// Blank lines and lines starting with "#" are skipped. Throws naming the line on anything else.
std::vector<std::pair<std::string, std::string>> SynthesizeEffects(const std::string& text); // name, template JSON

// The looks an effect may name, the default first, and where each one's picture is: a built-in
// resources path ("assets/resources/" + path + ".image.json" is its source), so every bundle reaches it.
const std::vector<std::string>& ParticleLooks();
std::string ParticleLookPath(const std::string& look);

// An effect inside a larger template or a scene: every object of a template (or scene) source that carries "effect": "<words>"
// (the words of one effect line, without its name) gets that particle system and its renderer appended to
// its components, and loses the "effect" member. Throws naming the object on bad words.
std::string ExpandEffects(const std::string& templateJson);
// Whether a template source names an effect at all (the cheap test before parsing it).
bool HasEffects(const std::string& templateJson);

} // namespace content
