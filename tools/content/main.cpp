// petgame-content: builds the game's content from assets/ (see ContentBuilder.h). Run by the build.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ContentBuilder.h"
#include "ContentHash.h"

// Turns an asset directory into a content directory in one run and reports the outcome. The two
// paths set up a builder, which is stamped with a hash of the running executable before Build,
// then asked for its errors and work counts. Exit status is 0 on success, 1 when Build returns
// false and 2 for missing arguments.
int main(int argc, char** argv) {
    const char* assets = nullptr;
    const char* out = nullptr;
    // Stopping one short of argc guarantees a value after each flag; a trailing "--out" is skipped
    // and ends in the usage message.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0) assets = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0) out = argv[++i];
    }
    if (!assets || !out) {
        std::fprintf(stderr, "usage: petgame-content --assets DIR --out DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    content::ContentBuilder builder(assets, out);
    // The tool is part of every output's fingerprint: a rebuilt tool makes everything again.
    std::ifstream self("/proc/self/exe", std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the file size; a failed open gives an empty buffer, hence the
    // "unknown" stamp below.
    std::vector<std::uint8_t> program(self ? std::size_t(self.tellg()) : 0);
    self.seekg(0);
    self.read(reinterpret_cast<char*>(program.data()), std::streamsize(program.size()));
    builder.SetToolStamp(program.empty() ? std::string("unknown") : content::ContentHash().Add(program).Hex());
    const bool ok = builder.Build();
    for (const auto& e : builder.Errors()) std::fprintf(stderr, "content: %s\n", e.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto& work = builder.LastWork();
    std::printf("content: %d pictures (%d sprites), %d sounds, %d rigs (%d skins), %d templates, %d bundles; "
                "%zu of %d jobs made, %d files written, %d removed in %.2f s\n",
                builder.GeneratedImages(), builder.GeneratedSprites(), builder.GeneratedSounds(), builder.GeneratedRigs(),
                builder.GeneratedSkins(), builder.GeneratedTemplates(), builder.Bundles(), work.made.size(), work.jobs,
                work.filesWritten, work.filesRemoved, seconds);
    return ok ? 0 : 1;
}
