// petgame-content: builds the game's content from assets/ (see ContentBuilder.h). Run by the build.
#include <cstdio>
#include <cstring>

#include "ContentBuilder.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    const char* assets = nullptr;
    const char* out = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0) assets = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0) out = argv[++i];
    }
    if (!assets || !out) {
        std::fprintf(stderr, "usage: petgame-content --assets DIR --out DIR\n");
        return 2;
    }
    content::ContentBuilder builder(assets, out);
    bool ok = builder.Build();
    for (const auto& e : builder.Errors()) std::fprintf(stderr, "content: %s\n", e.c_str());
    std::printf("content: %d images, %d sounds, %d bundles\n", builder.GeneratedImages(), builder.GeneratedSounds(),
                builder.Bundles());
    return ok ? 0 : 1;
}
