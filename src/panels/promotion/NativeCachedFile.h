#pragma once
// Reads pictures the host's own image library keeps in its cache folder: the file of an address is
// named after the lower-case hexadecimal MD5 of the address with ".1" after it, so no address can name
// a file outside that folder. Main thread.
#include <map>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

class NativeCachedFile {
public:
    // The temporary cache folder + "/cache/picasso-cache/".
    static std::string PICASSO_ROOT();
    // Address -> its key, filled as keys are computed.
    static std::map<std::string, std::string> mCachedKey;

    static std::string GetPicassoKey(const std::string& url);
    // A new texture of the cached picture; none for an empty address, a missing file or bytes that
    // are no picture.
    static std::shared_ptr<engine::Texture2D> GetPicassoTexture(const std::string& url);
};
