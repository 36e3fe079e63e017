#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

// One file a job makes: its name (a path below the resources or streaming folder, or a package asset
// path), the bundle type it is listed under in a package ("GameObject", "Texture2D", ...; "@scene" for
// a scene) and its bytes.
struct Produced {
    std::string name;
    std::string type;
    std::vector<std::uint8_t> bytes;
};

// Where a job's files go: "resources", "streaming", or a package bundle.
struct Destination {
    std::string folder; // "resources" or "streaming"; empty for a package
    std::string package; // the package folder name
    std::string bundle; // the bundle inside it
};

// A unit of the incremental build: it is made again only when its fingerprint (everything it reads:
// its description or rule, the table rows it draws from, the tool) differs from the last build's.
struct BuildJob {
    std::string key; // unique and readable ("resources/Rig/Pet.rig.json", "rule item icons: UI/Atlas/x")
    std::string fingerprint; // ContentHash hex
    Destination to;
    std::function<std::vector<Produced>()> make; // throws std::exception naming the problem
    int phase = 0; // which part of the sources it came from (reports keep that order)
};

} // namespace content
