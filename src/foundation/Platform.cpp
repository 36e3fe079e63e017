#include "foundation/Platform.h"

#include "engine/platform/Folders.h"

const std::string& Platform::STREAMING_ASSETS_PATH() {
    static const std::string path = engine::Folders::StreamingAssets().generic_string();
    return path;
}

const std::string& Platform::PERSISTENT_DATA_PATH() {
    static const std::string path = engine::Folders::Persistent().generic_string();
    return path;
}
