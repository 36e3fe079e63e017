/*
 * Checks the language tables, the device id, the screen figures and the application flags of the
 * platform layer. Device, Folders and Application are used through static calls, so what one test
 * sets would be seen by the next. The fixture therefore gives each test an empty persistent folder
 * and resets that state before and after it. The language table test needs no such state and runs
 * without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
struct DeviceFixture : ::testing::Test {
    testsupport::TempDir dir;
    DeviceFixture() {
        Folders::SetPersistent(dir.Path());
        Device::ResetForTests();
    }
    // This body runs before the temporary folder member is destroyed, so Folders has let go of the
    // path by the time the folder goes.
    ~DeviceFixture() override {
        Device::ResetForTests();
        Folders::ResetToDefaults();
        // The opener set by a test holds references to that test's local variables, which are gone
        // by now.
        Application::SetUrlOpener(nullptr);
    }
};
} // namespace

TEST(SystemLanguage, NumbersNamesAndLocales) {
    EXPECT_EQ(int(SystemLanguage::Afrikaans), 0);
    EXPECT_EQ(int(SystemLanguage::Chinese), 6);
    EXPECT_EQ(int(SystemLanguage::English), 10);
    // This spelling is an enumerator with a fixed number like the others. As text it is also
    // accepted further down, where it reads as Hungarian.
    EXPECT_EQ(int(SystemLanguage::Hugarian), 18);
    EXPECT_EQ(int(SystemLanguage::Vietnamese), 39);
    EXPECT_EQ(int(SystemLanguage::ChineseSimplified), 40);
    EXPECT_EQ(int(SystemLanguage::ChineseTraditional), 41);
    EXPECT_EQ(int(SystemLanguage::Unknown), 42);
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Hungarian), "Hungarian");
    // A number outside the enum gives a name too, not an error.
    EXPECT_STREQ(SystemLanguageName(SystemLanguage(99)), "Unknown");
    // The round trip over all 43 numbers fails if the name table and the parser disagree on a
    // single entry.
    for (int i = 0; i <= 42; ++i) EXPECT_EQ(ParseSystemLanguage(SystemLanguageName(SystemLanguage(i))), SystemLanguage(i));
    EXPECT_EQ(ParseSystemLanguage("chinesesimplified"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(ParseSystemLanguage("Hugarian"), SystemLanguage::Hungarian);
    EXPECT_FALSE(ParseSystemLanguage("Klingon"));

    // For Chinese the region or script decides: CN and SG are simplified, TW, HK and Hant are
    // traditional, and a bare zh stays plain Chinese. C and POSIX count as English, but an
    // unlisted code such as tlh gives Unknown.
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"pt_BR", SystemLanguage::Portuguese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hu_HU", SystemLanguage::Hungarian},
        {"tlh", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST_F(DeviceFixture, LanguageFromTheEnvironmentWithAnOverride) {
    // LC_ALL outranks LANG and the other locale variables, so the machine's own settings do not
    // matter.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Device::language(), SystemLanguage::Japanese);
    Device::SetLanguageOverride(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Device::language(), SystemLanguage::ChineseSimplified);
    // Lifts the override, after which the environment decides again.
    Device::SetLanguageOverride(std::nullopt);
    unsetenv("LC_ALL");
}

TEST_F(DeviceFixture, DeviceIdIsStablePerInstall) {
    const std::string id = Device::uniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Device::uniqueIdentifier(), id);
    // Drops what Device holds in memory, so the same id can come back only from the persistent
    // folder.
    Device::ResetForTests(); // a new run
    EXPECT_EQ(Device::uniqueIdentifier(), id);

    // A damaged file gives a new id, stored for the next run.
    Files::WriteText(dir / "device_id", "not an id");
    // Needed for the damaged file to be read at all: until the reset, the id from before is still
    // the answer.
    Device::ResetForTests();
    const std::string fresh = Device::uniqueIdentifier();
    EXPECT_NE(fresh, id);
    EXPECT_EQ(fresh.size(), 32u);
    Device::ResetForTests();
    EXPECT_EQ(Device::uniqueIdentifier(), fresh);

    // A new install (empty persistent folder) gets a different id.
    testsupport::TempDir other;
    Folders::SetPersistent(other.Path());
    Device::ResetForTests();
    EXPECT_NE(Device::uniqueIdentifier(), fresh);
}

TEST_F(DeviceFixture, ScreenSafeAreaAndReachability) {
    Device::SetScreen(2340, 1080, 420);
    EXPECT_TRUE(Device::IsLandscape());
    EXPECT_EQ(Device::longSide(), 2340);
    EXPECT_EQ(Device::shortSide(), 1080);
    EXPECT_FLOAT_EQ(Device::dpi(), 420);
    // With no safe area set, the whole screen counts as one.
    EXPECT_EQ(Device::safeArea().width, 2340);
    // 80 on the left plus 2260 of width makes the full 2340.
    Device::SetSafeArea(Rect(80, 0, 2260, 1080));
    EXPECT_EQ(Device::safeArea().x, 80);
    Device::SetScreen(1080, 2340, 420); // rotated: the simulated notch goes with the old size
    EXPECT_FALSE(Device::IsLandscape());
    EXPECT_EQ(Device::safeArea().x, 0);
    EXPECT_EQ(Device::safeArea().height, 2340);

    EXPECT_STREQ(NetworkReachabilityName(Device::reachability()), "ReachableViaLocalAreaNetwork");
    Device::SetReachability(NetworkReachability::NotReachable);
    EXPECT_STREQ(NetworkReachabilityName(Device::reachability()), "NotReachable");
    EXPECT_STREQ(NetworkReachabilityName(NetworkReachability::ReachableViaCarrierDataNetwork),
                 "ReachableViaCarrierDataNetwork");
}

TEST_F(DeviceFixture, ApplicationFlagsAndUrlOpening) {
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    Application::SetEditor(true);
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxEditor);
    // Put back by hand, because the fixture does not reset this flag.
    Application::SetEditor(false);
    EXPECT_FALSE(Application::version().empty());

    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme may be in capitals, and a port or a query is accepted.
    for (const char* good : {"https://example.com/app?id=1&x=%20", "HTTP://example.com", "http://127.0.0.1:8080/"})
        EXPECT_TRUE(Application::OpenURL(good)) << good;
    // Refused are schemes other than http and https, addresses without a host, and text with
    // spaces, line breaks or quotes.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://",
                            "http:///path", "https://a.com/x y", "https://a.com/\n", "ftp://a.com", "; rm -rf /",
                            "http://a.com\"; xdg-open x"})
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    // Three matches the accepted addresses, so none of the refused ones got as far as the opener.
    EXPECT_EQ(opened.size(), 3u);

    EXPECT_FALSE(Application::isQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::isQuitRequested());
    // The request would otherwise stay set for whatever runs next in this process.
    Application::ClearQuitRequest();
}
