#include "shell/PBase.h"

const char* PageNumberName(PageNumber page) {
    switch (page) {
    case PageNumber::P000: return "P000";
    case PageNumber::P001: return "P001";
    case PageNumber::P002: return "P002";
    case PageNumber::P003: return "P003";
    case PageNumber::P004: return "P004";
    case PageNumber::P005: return "P005";
    case PageNumber::P005_2: return "P005_2";
    }
    return "";
}

void PBase::FillPageNames() {
    gamename.clear();
    gamename[PageNumber::P000] = "Main";
    gamename[PageNumber::P001] = "p001_dress";
    gamename[PageNumber::P002] = "p002_jump";
    gamename[PageNumber::P003] = "p003_hatdiy";
    gamename[PageNumber::P004] = "p004_basketball";
    gamename[PageNumber::P005] = "p005_choosepic";
    gamename[PageNumber::P005_2] = "p005_draw";
}

std::string PBase::GetPageName(PageNumber pageNumber) {
    // A lookup before the first page exists must not put an empty entry into the map.
    auto it = gamename.find(pageNumber);
    return it == gamename.end() ? std::string() : it->second;
}
