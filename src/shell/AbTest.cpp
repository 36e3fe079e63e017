/*
 * Settles one group per run in the static curGroup and turns it into a configuration version.
 * LoginInit is the entry: it takes the forced group, or a saved one, or derives one from the
 * install flag and device id. Forced and derived groups are written to the preferences, so a later
 * launch without the force reads the same group back. GetConfVersion reads curGroup, so LoginInit
 * has to run first; until then None adds -1 to the version.
 */
#include "shell/AbTest.h"

#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"

namespace {
// Stores the name rather than the number; ParseGroup accepts both when reading back.
void StoreGroup(AbTest::ABTestGroup group) { engine::Prefs::Shared().SetString(AbTest::kSavedGroupKey, AbTest::GroupName(group)); }
} // namespace

void AbTest::ForceGrouping() {
    if (!isForceGroup) return;
    curGroup = forceGroup;
    StoreGroup(curGroup);
}

void AbTest::LoginInit() {
    if (isForceGroup) {
        ForceGrouping();
    } else {
        // A group that is already set is kept, so repeated calls do not choose again. With the
        // test closed curGroup stays None, and the version line at the end is not logged.
        if (!IsOpenABTest || curGroup != ABTestGroup::None) return;
        if (IsGrouping()) {
            const std::string saved = engine::Prefs::Shared().GetString(kSavedGroupKey, "");
            ABTestGroup parsed = ABTestGroup::None;
            if (saved.empty()) {
                InitABConfVersionByDeviceUID();
                engine::Log::Write(engine::LogType::Log, std::string("InitABConfVersionByDeviceUID:") + GroupName(curGroup));
            } else if (ParseGroup(saved, parsed)) {
                curGroup = parsed;
                engine::Log::Write(engine::LogType::Log, std::string("savedGroup:") + GroupName(curGroup));
            } else {
                InitABConfVersionByDeviceUID();
                engine::Log::Write(engine::LogType::Log, std::string("savedGroup error InitABConfVersionByDeviceUID:") + GroupName(curGroup));
            }
        } else {
            curGroup = ABTestGroup::AGroup;
            engine::Log::Write(engine::LogType::Log, std::string("!IsGrouping:") + GroupName(curGroup));
        }
    }
    engine::Log::Write(engine::LogType::Log, std::string("<color=yellow>当前项目的AB测试版本为：</color><color=#69d7f7>") + GroupName(curGroup) + " confVersion:" + GetConfVersion() + "</color>");
}

void AbTest::InstallInit() {
    if (IsOpenABTest) engine::Prefs::Shared().SetInt(AB_TEST_SIGN, 1);
}

bool AbTest::IsAuditPackage() { return ZAZidadi::Instance().GetChannelName() == "AUDIT"; }

bool AbTest::IsOldUser() { return engine::Prefs::Shared().GetInt("_BQ_INSTALL", 0) == 1; }

// "00001f" holds a letter and reads as hexadecimal 31, which modulo 4 is 3, group D. "000013"
// reads as decimal 13, which gives 1, group B.
long long AbTest::DeviceUidNumber(const std::string& deviceUid) {
    if (deviceUid.size() < 6) return 0;
    const std::string suffix = deviceUid.substr(deviceUid.size() - 6);
    bool hex = false;
    for (char c : suffix) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Rejecting other characters here keeps std::stoll from throwing; six digits also fit
        // easily, at most 16777215.
        if (!digit && !letter) return 0;
        hex = hex || letter;
    }
    return std::stoll(suffix, nullptr, hex ? 16 : 10);
}

void AbTest::InitABConfVersionByDeviceUID() {
    // The install flag is tested before the id, because the modulo below yields only 0 to 3 and so
    // cannot produce group E.
    if (IsOldUser()) {
        curGroup = ABTestGroup::EGroup;
        StoreGroup(curGroup);
        return;
    }
    const long long number = DeviceUidNumber(ZAZidadi::Instance().GetDeviceUID());
    engine::LogError("当前UID后六位为:" + std::to_string(number));
    curGroup = static_cast<ABTestGroup>(number % GroupCount);
    StoreGroup(curGroup);
}

std::string AbTest::GetConfVersion() { return GetConfVersion(engine::Application::version(), curGroup); }

// Zeros go on the right: "1.2" becomes "1200". Longer versions are not cut: "1.10.12" becomes
// "11012".
std::string AbTest::VersionDigits(const std::string& appVersion) {
    std::string digits;
    for (char c : appVersion)
        if (c != '.') digits += c;
    while (digits.size() < 4) digits += '0';
    return digits;
}

std::string AbTest::GetConfVersion(const std::string& appVersion, ABTestGroup group) {
    // "1.2.3" becomes 1230, and group D adds 3, giving "1233". Text that does not parse as a
    // number counts as base 0.
    const long long base = engine::NumberText::ParseInt64(VersionDigits(appVersion)).value_or(0);
    return std::to_string(base + static_cast<int>(group));
}

const char* AbTest::GroupName(ABTestGroup group) {
    switch (group) {
    case ABTestGroup::AGroup: return "AGroup";
    case ABTestGroup::BGroup: return "BGroup";
    case ABTestGroup::CGroup: return "CGroup";
    case ABTestGroup::DGroup: return "DGroup";
    case ABTestGroup::EGroup: return "EGroup";
    case ABTestGroup::None: break;
    }
    return "None";
}

// Tries the names first, then a number, so both "DGroup" and "3" give group D. On failure `group`
// is left untouched. The bounds -1 and 4 have to follow the enumeration if it grows.
bool AbTest::ParseGroup(const std::string& text, ABTestGroup& group) {
    for (int n = -1; n <= 4; ++n) {
        const auto g = static_cast<ABTestGroup>(n);
        if (text == GroupName(g)) {
            group = g;
            return true;
        }
    }
    if (auto n = engine::NumberText::ParseInt(text); n && *n >= -1 && *n <= 4) {
        group = static_cast<ABTestGroup>(*n);
        return true;
    }
    return false;
}
