/*
 * Converts the engine's two base folders to text on first use; function-local statics keep the
 * returned references valid afterwards.
 */
#include "foundation/Platform.h"

#include "engine/platform/Folders.h"

const std::string& Platform::STREAMING_ASSETS_PATH() {
    static const std::string path = engine::Folders::streamingAssets().generic_string();
    return path;
}

const std::string& Platform::PERSISTENT_DATA_PATH() {
    static const std::string path = engine::Folders::persistent().generic_string();
    return path;
}
