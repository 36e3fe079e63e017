#pragma once
// Downloads an extra resource by id into the place its record names. The target must lie under the
// persistent folder; any other place is refused (logged). Nothing in the game registers resources.
#include <map>
#include <string>
#include "content/SummaryModel.h"
#include "content/WebRequestDownload.h"
#include "foundation/ComponentSingleton.h"

class ExtendResManager : public ComponentSingleton<ExtendResManager> {
public:
    std::map<std::string, ExtendResInfo> ExtendResInfoDic;

    // Ends at once for an unknown id or a refused target.
    engine::Task DownloadOne(std::string id, WebRequestDownload::NotifyCallback notify);
};
