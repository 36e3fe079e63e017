/*
 * Chooses an address by scanning the interface list to its end, so a later match replaces an
 * earlier one: IPv4 entries A and then B give B.
 */
#include "content/NetWorkUtils.h"

std::optional<std::string> NetWorkUtils::GetIP(ADDRESSFAM family) {
    if (family == ADDRESSFAM::IPv6 && !engine::SupportsIPv6()) return std::nullopt;
    return PickIP(family, engine::UnicastAddresses());
}

std::string NetWorkUtils::PickIP(ADDRESSFAM family, const std::vector<engine::InterfaceAddress>& addresses) {
    const auto wanted = family == ADDRESSFAM::IPv4 ? engine::AddressFamily::IPv4 : engine::AddressFamily::IPv6;
    std::string last;
    for (const auto& a : addresses)
        if (a.family == wanted) last = a.text;
    return last;
}
