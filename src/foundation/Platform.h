#pragma once
// The two base folders the content packages build their paths on, taken from the engine the first
// time they are asked for and kept for the run. Main thread.
#include <string>

class Platform {
public:
    // The streaming-assets folder (read-only shipped content) and the persistent folder (installed
    // content, saves), with "/" separators and no trailing one.
    static const std::string& STREAMING_ASSETS_PATH();
    static const std::string& PERSISTENT_DATA_PATH();
};
