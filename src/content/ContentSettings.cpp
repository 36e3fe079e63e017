/*
 * Keeps one process-wide set of values, built on first use; Get returns a copy, so changes go
 * through the setters.
 */
#include "content/ContentSettings.h"

namespace {
ContentSettingValues& Current() {
    static ContentSettingValues values;
    return values;
}
} // namespace

ContentSettingValues ContentSettings::Get() { return Current(); }
void ContentSettings::SetIsNeedHotFix(bool value) { Current().IsNeedHotFix = value; }
void ContentSettings::Set(const ContentSettingValues& values) { Current() = values; }
