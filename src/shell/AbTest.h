#pragma once
// The device's A/B test group. The group is forced: every launch puts the device into group D and stores
// that under "saved_ab_group". Without the force the group comes from the channel (the audit channel is
// always A and stores nothing), the saved group, the install history (an earlier version's device is E)
// and the last six characters of the device id. The tracking client sends the group with every event,
// folded into the configuration version. Main thread.
#include <string>

class AbTest {
public:
    enum class ABTestGroup : int {
        None = -1,
        AGroup = 0,
        BGroup = 1,
        CGroup = 2,
        DGroup = 3,
        EGroup = 4
    };

    static inline bool isForceGroup = true;
    static inline ABTestGroup forceGroup = ABTestGroup::DGroup;
    static inline bool IsOpenABTest = true;
    // The device's group for this run; None until the start sequence chooses it.
    static inline ABTestGroup curGroup = ABTestGroup::None;

    static constexpr const char* AB_TEST_SIGN = "AB_TEST1.0.0";
    static constexpr int GroupCount = 4;
    static constexpr const char* kSavedGroupKey = "saved_ab_group";

    // Chooses the group for this run (once; the force chooses again at every call).
    static void LoginInit();
    // Marks the install as made while the test runs.
    static void InstallInit();
    // When the group is forced: the forced group becomes the current one and is stored.
    static void ForceGrouping();
    static bool IsGrouping() { return !IsAuditPackage(); }
    static bool IsAuditPackage();
    static bool IsOldUser();
    // The device-id rule: the last six characters of the device id, read as hexadecimal when they hold a
    // letter a-f, else as decimal, modulo 4. An id shorter than six characters or with other characters
    // reads as 0 (group A).
    static void InitABConfVersionByDeviceUID();
    // The number the device-id rule reads from an id (tests).
    static long long DeviceUidNumber(const std::string& deviceUid);
    // The application version without dots, padded with "0" to four digits, plus the group's number.
    static std::string GetConfVersion();
    static std::string GetConfVersion(const std::string& appVersion, ABTestGroup group);
    // The version's digits without the dots, padded with "0" to at least four.
    static std::string VersionDigits(const std::string& appVersion);

    static bool IsAGroup() { return curGroup == ABTestGroup::AGroup; }
    static bool IsBGroup() { return curGroup == ABTestGroup::BGroup; }
    static bool IsCGroup() { return curGroup == ABTestGroup::CGroup; }
    static bool IsDGroup() { return curGroup == ABTestGroup::DGroup; }

    // The group's stored form ("DGroup"); "None" for a number outside the enumeration.
    static const char* GroupName(ABTestGroup group);
    // A stored form back: a group's name, or a number within the enumeration; none otherwise.
    static bool ParseGroup(const std::string& text, ABTestGroup& group);
};
