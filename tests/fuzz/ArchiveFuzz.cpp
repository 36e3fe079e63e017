// Zip and LZMA unpacking. Whatever the archive says, nothing may be written outside the destination.
#include <fstream>

#include "FuzzSupport.h"
#include "engine/archive/LzmaAlone.h"
#include "engine/archive/ZipUnpack.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    (void)engine::lzma_alone::Decode(engine::ByteView(data, size), 1 << 20);

    const fs::path& root = fuzz::FreshFolder();
    const fs::path zip = root / "in.zip";
    std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    (void)engine::UnpackZip(zip, root / "dest" / "inner", 1 << 20);
    // The escape check: the folder holds the archive and the destination, nothing else.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const auto name = entry.path().filename();
        if (name != "in.zip" && name != "dest") __builtin_trap();
    }
    for (auto it = fs::recursive_directory_iterator(root / "dest", ec); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_symlink()) __builtin_trap();
        const auto relative = fs::relative(it->path(), root / "dest" / "inner", ec);
        if (it->path() != root / "dest" / "inner" && (relative.empty() || *relative.begin() == "..")) __builtin_trap();
    }
    return 0;
}
