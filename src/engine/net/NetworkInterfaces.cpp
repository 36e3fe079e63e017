/*
 * Reads the machine's interface addresses through getifaddrs and turns the IPv4 and IPv6 ones into
 * text, then offers a separate probe for IPv6 that opens a socket and closes it again. The two
 * functions share no state.
 */
#include "engine/net/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

std::vector<InterfaceAddress> UnicastAddresses() {
    std::vector<InterfaceAddress> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        LogError(std::string("Network interfaces: cannot list them: ") + std::strerror(errno));
        return out;
    }
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        // An interface without an address is still listed, with a null ifa_addr, and reading its
        // family would crash.
        if (it->ifa_addr == nullptr) continue;
        // INET6_ADDRSTRLEN also fits the longest IPv4 text, so one buffer serves both branches.
        char text[INET6_ADDRSTRLEN] = {};
        InterfaceAddress entry;
        entry.interfaceName = it->ifa_name ? it->ifa_name : "";
        if (it->ifa_addr->sa_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
            if (inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) == nullptr) continue;
            entry.family = AddressFamily::IPv4;
        } else if (it->ifa_addr->sa_family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(it->ifa_addr);
            if (IN6_IS_ADDR_MULTICAST(&a->sin6_addr)) continue;
            if (inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text) == nullptr) continue;
            entry.family = AddressFamily::IPv6;
        } else {
            continue;
        }
        entry.text = text;
        out.push_back(std::move(entry));
    }
    // The entries hold their own copies of name and text, so nothing returned points into the
    // list.
    freeifaddrs(list);
    return out;
}

bool SupportsIPv6() {
    const int fd = socket(AF_INET6, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

} // namespace engine
