#pragma once
// The device's A/B test group. The group is forced: every launch puts the device into group D.
//
// Only the group itself is here so far. Choosing it at log-in (saved group, device-id rule), storing it
// under "saved_ab_group", the install mark and the configuration version join with the preferences and the
// tracking client.

class AbTest {
public:
    enum class ABTestGroup : int { None = -1, AGroup = 0, BGroup = 1, CGroup = 2, DGroup = 3, EGroup = 4 };

    static inline bool isForceGroup = true;
    static inline ABTestGroup forceGroup = ABTestGroup::DGroup;
    static inline bool IsOpenABTest = true;
    // The device's group for this run; None until the start sequence chooses it.
    static inline ABTestGroup curGroup = ABTestGroup::None;

    // When the group is forced: the forced group becomes the current one.
    static void ForceGrouping();

    static bool IsAGroup() { return curGroup == ABTestGroup::AGroup; }
    static bool IsBGroup() { return curGroup == ABTestGroup::BGroup; }
    static bool IsCGroup() { return curGroup == ABTestGroup::CGroup; }
    static bool IsDGroup() { return curGroup == ABTestGroup::DGroup; }

    // The group's stored form ("DGroup"); "None" for a number outside the enumeration.
    static const char* GroupName(ABTestGroup group);
};
