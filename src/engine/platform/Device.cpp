/*
 * Answers questions about the machine the game runs on. Screen, safe area, network, graphics and
 * the language override are kept in one mutex-guarded State and changed by the setters, while
 * model, host name, system, processor and memory are asked of the operating system on each call.
 * The device id lies between the two: uniqueIdentifier takes it from State, then from a file, and
 * makes a new one last.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>
#include <sys/utsname.h>
#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

namespace engine {

namespace {

constexpr const char* kDeviceIdFile = "device_id";

// ResetForTests repeats these defaults, so a changed value belongs in both places.
struct State {
    std::mutex mutex;
    int width = 1280, height = 720;
    float dpi = 96.0f;
    bool safeAreaSet = false;
    Rect safeArea;
    std::optional<SystemLanguage> languageOverride;
    std::string deviceId;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    Device::Graphics graphics;
};

State& GetState() {
    static State state;
    return state;
}

bool IsWellFormedId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Seeds the generator from two random_device draws mixed with the clock, then picks one digit at a
// time. The index must stay within 0 to 15: kHex[16] is the terminating zero, which IsWellFormedId
// would refuse on the next run.
std::string NewId() {
    std::random_device rd;
    Random random((std::uint64_t(rd()) << 32) ^ rd() ^ std::uint64_t(Clock::utcNow().ticks()));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back(kHex[random.Range(0, 16)]);
    return id;
}

// Cuts white space from the end only, so a stored id followed by a line break is accepted while
// one with a leading space is not.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

} // namespace

const char* NetworkReachabilityName(NetworkReachability r) {
    switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a number cast to the enum that matches none of its members.
    return "NotReachable";
}

int Device::screenWidth() {
    std::lock_guard lock(GetState().mutex);
    return GetState().width;
}
int Device::screenHeight() {
    std::lock_guard lock(GetState().mutex);
    return GetState().height;
}
float Device::dpi() {
    std::lock_guard lock(GetState().mutex);
    return GetState().dpi;
}
Rect Device::safeArea() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    // The full-screen answer is worked out on each call, so it follows SetScreen without being
    // stored.
    return s.safeAreaSet ? s.safeArea : Rect(0, 0, float(s.width), float(s.height));
}
// The getters take the lock themselves; holding it here too would deadlock, since std::mutex is
// not recursive.
int Device::longSide() { return std::max(screenWidth(), screenHeight()); }
int Device::shortSide() { return std::min(screenWidth(), screenHeight()); }

void Device::SetScreen(int width, int height, float dpi) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    // Both sides are at least 1, so dividing one by the other is defined. SetScreen(0, 600, 0)
    // stores 1 by 600 at 96 dpi.
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.dpi = dpi > 0 ? dpi : 96.0f;
    s.safeAreaSet = false;
}

void Device::SetSafeArea(const Rect& area) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.safeArea = area;
    s.safeAreaSet = true;
}

SystemLanguage Device::language() {
    {
        auto& s = GetState();
        std::lock_guard lock(s.mutex);
        if (s.languageOverride) return *s.languageOverride;
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && *value) return LanguageFromLocale(value);
    }
    return LanguageFromLocale("");
}

void Device::SetLanguageOverride(std::optional<SystemLanguage> language) {
    std::lock_guard lock(GetState().mutex);
    GetState().languageOverride = language;
}

std::string Device::uniqueIdentifier() {
    auto& s = GetState();
    // The lock is held through the file work, so two first callers cannot each make an id and
    // store different ones.
    std::lock_guard lock(s.mutex);
    if (!s.deviceId.empty()) return s.deviceId;
    const auto file = Folders::persistent() / kDeviceIdFile;
    if (Files::IsFile(file)) {
        auto text = Files::ReadText(file);
        if (text && IsWellFormedId(Trimmed(*text))) {
            s.deviceId = Trimmed(*text);
            return s.deviceId;
        }
        LogWarning("Device: the stored device id in " + file.string() + " is unreadable, making a new one");
    }
    // Cached before the write, so every later call in this run gets the same id even when storing
    // it fails.
    s.deviceId = NewId();
    if (!Files::AtomicWriteText(file, s.deviceId))
        LogError("Device: cannot store the device id; it lasts for this run only");
    return s.deviceId;
}

NetworkReachability Device::reachability() {
    std::lock_guard lock(GetState().mutex);
    return GetState().reachability;
}
void Device::SetReachability(NetworkReachability reachability) {
    std::lock_guard lock(GetState().mutex);
    GetState().reachability = reachability;
}

std::string Device::model() {
    utsname u{};
    if (::uname(&u) != 0) return "Desktop";
    return std::string("PC ") + u.machine;
}
std::string Device::name() {
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays in place and a cut-off name
    // still ends properly.
    if (::gethostname(host, sizeof host - 1) != 0) return "localhost";
    return host;
}
std::string Device::operatingSystem() {
    utsname u{};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}
std::string Device::processorType() {
    utsname u{};
    if (::uname(&u) != 0) return "unknown";
    return u.machine;
}
int Device::systemMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // The product is formed in long long before dividing: 4194304 pages of 4096 bytes give 16384.
    return int((long long)pages * size / (1024 * 1024));
}

Device::Graphics Device::graphicsInfo() {
    std::lock_guard lock(GetState().mutex);
    return GetState().graphics;
}
void Device::SetGraphicsInfo(const Graphics& graphics) {
    std::lock_guard lock(GetState().mutex);
    GetState().graphics = graphics;
}

void Device::ResetForTests() {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.width = 1280;
    s.height = 720;
    s.dpi = 96.0f;
    s.safeAreaSet = false;
    s.languageOverride.reset();
    // Only the cached copy goes; the file stays, so the next uniqueIdentifier call reads it again.
    s.deviceId.clear();
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.graphics = Graphics{};
}

} // namespace engine
