#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"

namespace engine {

// The offset of local time from UTC. The sign belongs to the whole offset, so UTC-0:30 is negative with
// hour part 0; hours and minutes are the magnitudes of the parts.
struct UtcOffset {
    int totalMinutes = 0;
    bool isNegative() const { return totalMinutes < 0; }
    int hours() const { return (totalMinutes < 0 ? -totalMinutes : totalMinutes) / 60; }
    int minutes() const { return (totalMinutes < 0 ? -totalMinutes : totalMinutes) % 60; }
    // Signed parts as a time-span would give them: both carry the offset's sign (UTC-3:30 gives -3, -30).
    int signedHours() const { return totalMinutes / 60; }
    int signedMinutes() const { return totalMinutes % 60; }
    // "+08:00", "-03:30", "+00:00": sign, two-digit hours, ":", two-digit minutes.
    std::string text() const;
};

// Where wall-clock readings come from. The system source reads the machine's clock and time zone; tests
// and headless runs install a ManualClock. Implementations must be thread-safe for reads.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // UTC now as 100 ns ticks since 0001-01-01.
    virtual std::int64_t utcNowTicks() const = 0;
    // Offset of local time from UTC at the given UTC instant.
    virtual UtcOffset OffsetAt(std::int64_t utcTicks) const = 0;
    virtual std::string standardTimeZoneName() const = 0;
    // Seconds on a clock that never jumps back, from an arbitrary origin.
    virtual double monotonicSeconds() const = 0;
};

// A clock a test sets by hand: "now" (UTC), the zone offset and name, and the monotonic reading.
class ManualClock final : public ClockSource {
public:
    ManualClock();
    void SetUtcNow(DateTime utc);
    // Sets UTC now so that local now reads `local` under the current offset.
    void SetLocalNow(DateTime local);
    void SetOffsetMinutes(int minutes) { m_offsetMinutes = minutes; }
    void SetZoneName(std::string name) { m_zoneName = std::move(name); }
    // Moves both the wall clock and the monotonic clock forward.
    void Advance(TimeSpan span);

    std::int64_t utcNowTicks() const override { return m_utcTicks; }
    UtcOffset OffsetAt(std::int64_t) const override { return {m_offsetMinutes}; }
    std::string standardTimeZoneName() const override { return m_zoneName; }
    double monotonicSeconds() const override { return m_monotonic; }

private:
    std::int64_t m_utcTicks;
    int m_offsetMinutes = 0;
    std::string m_zoneName = "UTC";
    double m_monotonic = 0.0;
};

// The wall clock everything in the game reads "now" from. Only this and the platform layer touch the
// machine's clock. Static and thread-safe; SetSource is meant for start-up and test set-up, not for the
// middle of a frame.
class Clock {
public:
    static DateTime now(); // local, kind Local
    static DateTime utcNow(); // kind Utc
    static DateTime today(); // local date at 00:00
    static UtcOffset offset();
    static std::string standardTimeZoneName();
    static double monotonicSeconds();

    // Local <-> UTC by the source's offset at that instant. A time of unspecified kind is taken as the
    // kind it is converted from.
    static DateTime ToUtc(DateTime local);
    static DateTime ToLocal(DateTime utc);

    // Installs a source (the clock shares ownership); none puts the system clock back.
    static void SetSource(std::shared_ptr<ClockSource> source);
    // Installs a fresh ManualClock and answers it for the caller to set (test set-up).
    static std::shared_ptr<ManualClock> UseManual();
    static std::shared_ptr<ClockSource> Source();
};

} // namespace engine
