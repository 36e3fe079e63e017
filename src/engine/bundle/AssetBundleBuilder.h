#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"

namespace engine {

// Writes a bundle file in the layout AssetBundle reads. Used by the content tool and by tests.
class AssetBundleBuilder {
public:
    void AddAsset(const std::string& name, const std::string& type, Bytes data);
    void AddScene(const std::string& scenePath, Bytes data);
    // False (and a log line) when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    struct Item {
        std::string name, type;
        Bytes data;
        bool scene = false;
    };
    std::vector<Item> m_items;
};

} // namespace engine
