#pragma once
// The device's IP address as the catalogue reports it. Safe on any thread.
#include <optional>
#include <string>
#include <vector>
#include "engine/net/NetworkInterfaces.h"

class NetWorkUtils {
public:
    enum class ADDRESSFAM : int {
        IPv4 = 0,
        IPv6 = 1
    };

    // The last unicast address of that family over every interface in order; "" when there is none;
    // none for IPv6 on a system without IPv6.
    static std::optional<std::string> GetIP(ADDRESSFAM family);
    // The same choice over a given list.
    static std::string PickIP(ADDRESSFAM family, const std::vector<engine::InterfaceAddress>& addresses);
};
