#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A length of time in 100 ns ticks, the unit DateTime counts in.
struct TimeSpan {
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    std::int64_t ticks = 0;

    static TimeSpan FromTicks(std::int64_t t) { return {t}; }
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromHours(double h);
    static TimeSpan FromDays(double d);

    double totalMilliseconds() const { return double(ticks) / kTicksPerMillisecond; }
    double totalSeconds() const { return double(ticks) / kTicksPerSecond; }
    double totalMinutes() const { return double(ticks) / kTicksPerMinute; }
    double totalHours() const { return double(ticks) / kTicksPerHour; }
    double totalDays() const { return double(ticks) / kTicksPerDay; }
    // Whole days, truncated towards zero (a span of -1.5 days has days() == -1).
    std::int64_t days() const { return ticks / kTicksPerDay; }

    TimeSpan operator-() const { return {-ticks}; }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
    friend auto operator<=>(TimeSpan, TimeSpan) = default;
};

enum class DateTimeKind {
    Unspecified = 0,
    Utc = 1,
    Local = 2
};

// The date-text forms the game writes and reads. All are invariant: no machine locale is consulted.
enum class DateFormat {
    Compact, // "yyyyMMddHHmmss"   20240305091502
    CompactDate, // "yyyyMMdd"         20240305
    UnpaddedDate, // "{y}-{M}-{d}"      2024-3-5
    DateTimeSeconds, // "yyyy-MM-dd HH:mm:ss"
    Date, // "yyyy-MM-dd"
    Rfc1123, // "ddd, dd MMM yyyy HH:mm:ss GMT", meant for UTC values
    General, // the one general local date-time text: "MM/dd/yyyy HH:mm:ss"
};

// A calendar date and time of day (proleptic Gregorian, years 1..9999) counted in 100 ns ticks since
// 0001-01-01 00:00, with a kind telling whether the clock face is local or UTC. A plain value; the
// kind never changes the arithmetic, only conversions through the Clock do.
class DateTime {
public:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000; // 1970-01-01 00:00

    DateTime() = default;
    // Ticks are clamped into the representable range.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // None when a part is out of range (month 13, 31 April, 24 o'clock ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime minValue() { return DateTime(0); }
    static DateTime maxValue() { return DateTime(kMaxTicks); }
    // The clock face of Unix seconds, in the given kind.
    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);

    std::int64_t ticks() const { return m_ticks; }
    DateTimeKind kind() const { return m_kind; }
    DateTime WithKind(DateTimeKind kind) const { return DateTime(m_ticks, kind); }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    int dayOfWeek() const; // 0 = Sunday
    int dayOfYear() const; // 1..366
    // The same day at 00:00, same kind.
    DateTime date() const;
    TimeSpan timeOfDay() const { return {m_ticks % TimeSpan::kTicksPerDay}; }

    // Saturates at the first and last representable instants.
    DateTime Add(TimeSpan span) const;
    DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
    DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
    DateTime AddHours(double h) const { return Add(TimeSpan::FromHours(h)); }
    DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    friend DateTime operator+(DateTime t, TimeSpan s) { return t.Add(s); }
    friend DateTime operator-(DateTime t, TimeSpan s) { return t.Add(-s); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return {a.m_ticks - b.m_ticks}; }
    // Compares the clock faces only, as the game does when it compares stored local times.
    friend bool operator==(DateTime a, DateTime b) { return a.m_ticks == b.m_ticks; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.m_ticks <=> b.m_ticks; }

    // Seconds from 1970-01-01 00:00 to this clock face, both read in the same kind (so a local time gives
    // "local Unix seconds"). Fractions rounded half to even, or floored.
    std::int64_t unixSecondsRounded() const;
    std::int64_t unixSecondsFloor() const;
    // Milliseconds since 1970-01-01 00:00 on this clock face, with the fraction.
    double unixMilliseconds() const;

    std::string ToText(DateFormat format) const;
    // Strict for every format but General, whose reader also takes the other common forms (see .cpp).
    // None for text that does not match; the kind of the result is the one passed.
    static std::optional<DateTime> Parse(std::string_view text, DateFormat format,
                                         DateTimeKind kind = DateTimeKind::Local);
    // The general local date-time text read back to the second, or `fallback` with a warning when the
    // text is missing or unreadable (stored start times default to "now" in the callers).
    static DateTime ParseGeneralOr(std::string_view text, DateTime fallback);

private:
    std::int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

// Whole days from the date of `from` to the date of `to` (times of day ignored); negative when `to` is
// earlier.
std::int64_t WholeDaysBetween(DateTime from, DateTime to);

} // namespace engine
