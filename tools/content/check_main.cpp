// petgame-content-check: checks built content against the uses list and resolves every template link
// (ContentCheck.h). Exit 1 with one line per problem.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ContentCheck.h"
#include "GameTypes.h"
#include "app_frame/AppFrameTypes.h"
#include "foundation/FoundationTypes.h"
#include "engine/EngineTypes.h"

int main(int argc, char** argv) {
    const char *contentDir = nullptr, *uses = nullptr, *source = nullptr, *tables = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0) contentDir = argv[++i];
        else if (std::strcmp(argv[i], "--uses") == 0) uses = argv[++i];
        else if (std::strcmp(argv[i], "--source") == 0) source = argv[++i];
        else if (std::strcmp(argv[i], "--tables") == 0) tables = argv[++i];
    }
    if (!contentDir || !uses || !tables) {
        std::fprintf(stderr, "usage: petgame-content-check --content DIR --uses FILE --tables DIR [--source SRC]\n");
        return 2;
    }
    // Every component type the runner knows, so every link field of every template is seen.
    engine::RegisterEngineTypes();
    RegisterFoundationTypes();
    RegisterAppFrameTypes();
    RegisterGameTypes();
    std::ifstream in(uses);
    const auto list = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
    content::ContentCheck check(contentDir, tables);
    auto problems = check.CheckUses(list);
    for (auto& p : check.CheckLinks()) problems.push_back(std::move(p));
    for (auto& p : check.CheckRigs(list)) problems.push_back(std::move(p));
    if (source)
        for (auto& p : check.CheckListCoversCode(source, list)) problems.push_back(std::move(p));
    for (const auto& p : problems) std::fprintf(stderr, "content check: %s\n", p.c_str());
    std::printf("content check: %zu problems\n", problems.size());
    return problems.empty() ? 0 : 1;
}
