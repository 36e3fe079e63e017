#pragma once
#include <string>
#include <vector>

namespace engine {

enum class AddressFamily {
    IPv4,
    IPv6
};

struct InterfaceAddress {
    std::string interfaceName;
    AddressFamily family = AddressFamily::IPv4;
    std::string text; // "192.168.1.7", "fe80::1"
};

// The unicast addresses of every network interface, in the system's order (interface by interface).
// The caller owns the list. Safe on any thread; empty (logged) when the system cannot list them.
std::vector<InterfaceAddress> UnicastAddresses();

// True when the system can open an IPv6 socket. Safe on any thread.
bool SupportsIPv6();

} // namespace engine
