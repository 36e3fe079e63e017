/*
 * Checks the machine's address list through the loopback entry and through rules that hold for
 * each address.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net/NetworkInterfaces.h"

namespace {

TEST(NetworkInterfaces, LoopbackIsListedWithItsInterfaceAndFamily) {
    const auto all = engine::UnicastAddresses();
    const auto loopback = std::find_if(all.begin(), all.end(), [](const engine::InterfaceAddress& a) { return a.text == "127.0.0.1"; });
    ASSERT_NE(loopback, all.end());
    EXPECT_EQ(loopback->family, engine::AddressFamily::IPv4);
    EXPECT_FALSE(loopback->interfaceName.empty());
    for (const auto& a : all) {
        // A colon appears in IPv6 text but not in dotted IPv4, so the text cross-checks the
        // family; IPv6 multicast starts with "ff".
        const bool v6 = a.text.find(':') != std::string::npos;
        EXPECT_EQ(a.family == engine::AddressFamily::IPv6, v6) << a.text;
        if (v6) {
            EXPECT_NE(a.text.rfind("ff", 0), 0u) << "multicast listed: " << a.text;
        }
    }
}

} // namespace
