#pragma once
// The optional package list "ResourcesPackage.cfg": named groups of assets. Main thread only.
#include <string>
#include <vector>
#include "content/OrderedTable.h"

struct ResourcesPackagesData {
    struct Package {
        std::string Name;
        std::vector<std::string> AssetList;
    };
    OrderedTable<Package> Packages;
};

class ResourcesPackages {
public:
    ResourcesPackagesData Data;
    // True when the file was read into Data; a missing or bad file leaves Data as it was (logged when bad).
    bool Load(const std::string& path);
    bool Save(const std::string& path) const;
    const ResourcesPackagesData::Package* Find(const std::string& name) const { return Data.Packages.find(name); }
};
