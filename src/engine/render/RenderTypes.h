#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material;

// Lets the built-in resources load pictures by path: Texture2D and Texture (".png", ".jpg",
// ".jpeg"; named after the file, readable, uploaded at first use) and Sprite (the whole picture,
// pivot in the centre, 100 pixels per unit); and materials (".mat", see ReadMaterial).
// Calling again changes nothing; main thread.
void RegisterRenderTypes();

// A material file: the object form a template's material link takes ({"shader": "Sprites/Default",
// "name": ..., "renderQueue": ..., "keywords": [...], "properties": {"_Color": {...}, "_MainTex":
// "Textures/x"}}), its texture links read through the current link source. None (logged with
// `path`) for text that is not such a document or names an unknown shader. The caller owns the answer.
std::shared_ptr<Material> ReadMaterial(std::string_view text, const std::string& path);

} // namespace engine
