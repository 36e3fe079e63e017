#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Atlas;
class SkeletonDataAsset;

// Lets the built-in resources hand out skeleton characters by path, so templates can link a
// SkeletonAnimation's "skeletonDataAsset" to a file. The rule, kept simple on purpose:
// - `Atlas` at "Rig/Pet" is the file "Rig/Pet.atlas.json". Each page's picture is the Texture2D
//   resource named by the page beside the atlas file ("Pet.png" -> "Rig/Pet"); the page's
//   `rendererObject` becomes the skeleton page material over it (none when the picture or the shader
//   is missing: the renderer's own material draws it then).
//   A material beside the atlas named after the page ("Rig/Pet.mat" for "Pet.png") is the page's
//   material instead, when there is one.
// - `SkeletonDataAsset` at "Rig/Pet" is the skeleton JSON "Rig/Pet.json" drawn from the one atlas
//   beside it with the same stem ("Rig/Pet.atlas.json"); a skeleton without that atlas loads with
//   none (fine when it has no pictures). The data is read at load time, so a broken skeleton is
//   logged and answers none instead of failing later in a component.
// Both are cached and shared like every resource. Calling again changes nothing; main thread.
void RegisterSkeletonResources();

// The same readers over text already at hand (a package's bytes). The siblings (the atlas at
// `atlasPath`, each page's picture beside `path`) are links: they load through the current link
// source, so a character in a package draws from pictures in that package. None (logged) when the
// text is broken; the caller shares the answer.
std::shared_ptr<Atlas> ReadAtlasText(std::string_view text, const std::string& path);
std::shared_ptr<SkeletonDataAsset> ReadSkeletonText(std::string json, const std::string& path, const std::string& atlasPath);

} // namespace engine
