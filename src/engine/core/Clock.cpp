/*
 * Supplies the current time, zone offset and monotonic seconds through a replaceable source. The
 * static Clock methods fetch the source from one slot guarded by a mutex, then ask it for ticks or
 * offsets and do the local and UTC arithmetic themselves. The slot holds the system clock until
 * SetSource or UseManual puts in another, such as a ManualClock that moves only when told to.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

class SystemClock final : public ClockSource {
public:
    std::int64_t utcNowTicks() const override {
        using namespace std::chrono;
        const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        // There are ten ticks to a microsecond, so one second after the epoch adds 1,000,000 * 10
        // = 10,000,000 ticks.
        return DateTime::kUnixEpochTicks + sinceEpoch * 10;
    }
    UtcOffset OffsetAt(std::int64_t utcTicks) const override {
        const std::time_t t = std::time_t((utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
        std::tm local{};
        if (!localtime_r(&t, &local)) return {};
        // tm_gmtoff is in seconds east of UTC: 19800 / 60 gives 330 minutes, or +05:30.
        return {int(local.tm_gmtoff / 60)};
    }
    std::string standardTimeZoneName() const override {
        // tzset rewrites the global tzname, so the lock is held until the name has been copied
        // into the returned string.
        std::lock_guard lock(m_tzMutex);
        ::tzset();
        return ::tzname[0] ? ::tzname[0] : "UTC";
    }
    double monotonicSeconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

private:
    mutable std::mutex m_tzMutex;
};

std::mutex g_sourceMutex;
std::shared_ptr<ClockSource>& SourceSlot() {
    static std::shared_ptr<ClockSource> slot = std::make_shared<SystemClock>();
    return slot;
}

} // namespace

std::string UtcOffset::text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", isNegative() ? '-' : '+', hours(), minutes());
    return buf;
}

ManualClock::ManualClock() : m_utcTicks(DateTime::FromParts(2024, 1, 1, 12, 0, 0)->ticks()) {}

void ManualClock::SetUtcNow(DateTime utc) { m_utcTicks = utc.ticks(); }

void ManualClock::SetLocalNow(DateTime local) {
    // Local is UTC plus the offset: with an offset of 120 minutes, a local 14:00 is stored as
    // 12:00 UTC.
    m_utcTicks = local.ticks() - std::int64_t(m_offsetMinutes) * TimeSpan::kTicksPerMinute;
}

// Moves wall time and monotonic time together, whereas the setters above change wall time alone.
void ManualClock::Advance(TimeSpan span) {
    m_utcTicks += span.ticks;
    m_monotonic += span.totalSeconds();
}

// Returns a shared copy, so a caller can finish with its source even if SetSource replaces it
// meanwhile.
std::shared_ptr<ClockSource> Clock::Source() {
    std::lock_guard lock(g_sourceMutex);
    return SourceSlot();
}

void Clock::SetSource(std::shared_ptr<ClockSource> source) {
    std::lock_guard lock(g_sourceMutex);
    // Null brings back a fresh system clock, so the slot is not left empty.
    SourceSlot() = source ? std::move(source) : std::make_shared<SystemClock>();
}

std::shared_ptr<ManualClock> Clock::UseManual() {
    auto manual = std::make_shared<ManualClock>();
    SetSource(manual);
    return manual;
}

DateTime Clock::utcNow() { return DateTime(Source()->utcNowTicks(), DateTimeKind::Utc); }

DateTime Clock::now() {
    // One source is kept for both calls, so the time and its offset come from the same clock.
    auto source = Source();
    const std::int64_t utc = source->utcNowTicks();
    return DateTime(utc + std::int64_t(source->OffsetAt(utc).totalMinutes) * TimeSpan::kTicksPerMinute,
                    DateTimeKind::Local);
}

DateTime Clock::today() { return now().date(); }

UtcOffset Clock::offset() {
    auto source = Source();
    return source->OffsetAt(source->utcNowTicks());
}

std::string Clock::standardTimeZoneName() { return Source()->standardTimeZoneName(); }

double Clock::monotonicSeconds() { return Source()->monotonicSeconds(); }

DateTime Clock::ToUtc(DateTime local) {
    if (local.kind() == DateTimeKind::Utc) return local;
    auto source = Source();
    // The offset at the local face taken as UTC is right except in the hour around a zone change.
    const auto guess = source->OffsetAt(local.ticks());
    const std::int64_t utc = local.ticks() - std::int64_t(guess.totalMinutes) * TimeSpan::kTicksPerMinute;
    // Second look, at the nearly right UTC time. Say the offset goes from +60 to +120 minutes at
    // 01:00 UTC, and local is 01:30: the guess of +120 gives 23:30 the day before, where the
    // offset is +60, so the result is 00:30 UTC.
    const auto offset = source->OffsetAt(utc);
    return DateTime(local.ticks() - std::int64_t(offset.totalMinutes) * TimeSpan::kTicksPerMinute,
                    DateTimeKind::Utc);
}

DateTime Clock::ToLocal(DateTime utc) {
    // Any kind other than Local is taken as UTC.
    if (utc.kind() == DateTimeKind::Local) return utc;
    const auto offset = Source()->OffsetAt(utc.ticks());
    return DateTime(utc.ticks() + std::int64_t(offset.totalMinutes) * TimeSpan::kTicksPerMinute,
                    DateTimeKind::Local);
}

} // namespace engine
