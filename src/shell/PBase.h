#pragma once
// The page base of every scene. Here only its class-wide part: the page-number to scene-name map and the
// running page's number. The page component itself fills the map when it is created (FillPageNames);
// until the first page exists every lookup answers "".
#include <map>
#include <string>

#include "shell/PageNumber.h"

class PBase {
public:
    // Scene name of each page; cleared and filled again by every page creation.
    static inline std::map<PageNumber, std::string> gamename;
    // The running page's start number (the drawing page runs under the picture chooser's number).
    static inline PageNumber s_curRunGameNumber = PageNumber::P000;

    // Clears the map and fills it with the seven pages. Called by the page base when a page is created.
    static void FillPageNames();
    // gamename[pageNumber]; "" while the map does not hold it.
    static std::string GetPageName(PageNumber pageNumber);
};
