// petgame: the game's runner. The engine's host layer (src/engine/host) owns window, headless
// backend and the frame loop; this file only turns the command line into its options.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: petgame [--headless] [--frames N] [--data DIR] [--screenshot FILE] "
                        "[--script FILE] [--editor] [--log-level L]\n");
            return 0;
        }
    }
    engine::LogInfo("petgame: the engine host is not built yet");
    return 0;
}
