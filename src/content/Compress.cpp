/*
 * Names compressed files by the ".7z" ending and passes the packing and unpacking to CryptUtils,
 * once the input is known to exist; an empty output name is derived from the input's.
 */
#include "content/Compress.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "foundation/CryptUtils.h"

bool Compress::IsCompressFile(const std::string& name) { return name.find(EXTENSION) != std::string::npos; }

std::string Compress::GetCompressFileName(const std::string& name) { return name + EXTENSION; }

std::string Compress::GetDefaultFileName(const std::string& name) {
    std::string out = name;
    // Searches from the start after each cut, so an ending formed by a cut goes too: "a.7.7zz"
    // becomes "a.7z", then "a". The 3 is the length of EXTENSION and must change with it.
    for (auto at = out.find(EXTENSION); at != std::string::npos; at = out.find(EXTENSION)) out.erase(at, 3);
    return out;
}

bool Compress::CompressFile(const std::string& in, const std::string& out) {
    return CompressFileLZMA(in, out.empty() ? GetCompressFileName(in) : out);
}

bool Compress::CompressFileLZMA(const std::string& in, const std::string& out) {
    if (!engine::Files::IsFile(in)) return false;
    return CryptUtils::CompressFileLZMA(in, out);
}

bool Compress::DecompressFile(const std::string& in, const std::string& out) {
    return DecompressFileLZMA(in, out.empty() ? GetDefaultFileName(in) : out);
}

bool Compress::DecompressFileLZMA(const std::string& in, const std::string& out) {
    if (!engine::Files::IsFile(in)) return false;
    return CryptUtils::DecompressFileLZMA(in, out);
}
