/*
 * Turns a count of 100 ns ticks since year 1 into calendar fields, Unix time and date text, and
 * back. Dates pass through a pair of inverse day-number routines counted from 1970; the time of
 * day is plain division of the ticks. The text readers first collect integers and then hand them
 * to the range-checked FromParts, so bad syntax and impossible dates both end as an empty
 * optional. The constructor clamps the count to years 1 to 9999, and the field getters rely on it
 * never being negative.
 */
#include "engine/core/DateTime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::int64_t kDaysTo1970 = 719'162; // 0001-01-01 .. 1970-01-01

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1..12, since it indexes the table directly; FromParts tests it first.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-days algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last, where it shifts no other month.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The -399 makes the
    // truncating division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // (153 * month + 2) / 5 is the number of days before a month counted from March as 0: April is
    // 1 and gives 155 / 5 = 31.
    const unsigned doy = (153u * unsigned(m + (m > 2 ? -3 : 9)) + 2u) / 5u + unsigned(d) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 2024-03-05: era 5, yoe 24,
    // doy 4, doe 8770, so 730485 + 8770 - 719468 = 19787.
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    int y, m, d;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days passed so far before dividing by 365, with one term each for the 4,
    // 100 and 400 year rules. Day 8770 of an era gives (8770 - 6) / 365 = 24.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so their calendar year is one higher.
    return {int(y + (m <= 2)), int(m), int(d)};
}

// Rounds to the nearest tick. NaN becomes 0 and values near or past the 64-bit limits saturate,
// because casting an out-of-range double to an integer is undefined.
std::int64_t TicksFromSeconds(double s) {
    const double t = std::round(s * double(TimeSpan::kTicksPerSecond));
    if (!(t == t)) return 0;
    if (t >= 9.2e18) return INT64_MAX;
    if (t <= -9.2e18) return INT64_MIN;
    return std::int64_t(t);
}

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A cursor over text for the strict readers: fixed-width digit fields and literal separators.
struct Reader {
    std::string_view text;
    size_t pos = 0;

    // Takes at most maxCount digits and fails below minCount. The upper bound is what splits
    // unseparated text: "20240305" read as 4, 2, 2 gives 2024, 3, 5. On failure the cursor stays
    // after the digits already taken.
    bool Digits(int minCount, int maxCount, int& out) {
        int n = 0;
        int value = 0;
        while (n < maxCount && pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++n;
        }
        out = value;
        return n >= minCount;
    }
    // Moves the cursor only on a match, so a failed call can test for an optional part or be
    // followed by another candidate, as with the month names.
    bool Literal(std::string_view lit) {
        if (text.substr(pos, lit.size()) != lit) return false;
        pos += lit.size();
        return true;
    }
    bool AtEnd() const { return pos == text.size(); }
};

std::optional<DateTime> Make(int y, int M, int d, int h, int m, int s, int ms, DateTimeKind kind) {
    return DateTime::FromParts(y, M, d, h, m, s, ms, kind);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The general reader: the form this engine writes ("MM/dd/yyyy HH:mm:ss") and the neighbours a device
// or an older build may have stored: single-digit fields, a 12-hour clock with AM/PM, ISO-like
// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss[.fff]", "yyyy/M/d H:mm:ss", "d.M.yyyy H:mm:ss", and a
// date without a time (midnight).
std::optional<DateTime> ParseGeneral(std::string_view text, DateTimeKind kind) {
    text = Trim(text);
    int ampm = 0; // 1 = AM, 2 = PM
    if (text.size() > 2) {
        auto tail = text.substr(text.size() - 2);
        if (EqualsNoCase(tail, "AM")) ampm = 1;
        else if (EqualsNoCase(tail, "PM")) ampm = 2;
        if (ampm) text = Trim(text.substr(0, text.size() - 2));
    }
    size_t split = text.find_first_of(" T");
    std::string_view datePart = text.substr(0, split);
    std::string_view timePart = split == std::string_view::npos ? std::string_view{} : Trim(text.substr(split + 1));

    // Date: three numbers split by one separator kind.
    std::vector<int> fields;
    std::vector<int> widths;
    char sep = 0;
    Reader r{datePart};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (r.AtEnd()) return std::nullopt;
            char c = datePart[r.pos];
            if (c != '/' && c != '-' && c != '.') return std::nullopt;
            if (sep && c != sep) return std::nullopt;
            sep = c;
            ++r.pos;
        }
        size_t start = r.pos;
        int v = 0;
        if (!r.Digits(1, 4, v)) return std::nullopt;
        fields.push_back(v);
        widths.push_back(int(r.pos - start));
    }
    if (!r.AtEnd()) return std::nullopt;
    int y, M, d;
    // A four-digit first field means year, month, day with any of the separators. With the year
    // last, the separator decides: "03/05/2024" and "05.03.2024" are both 5 March, and
    // "05-03-2024" is refused.
    if (widths[0] == 4) {
        y = fields[0], M = fields[1], d = fields[2];
    } else if (widths[2] == 4 && sep == '/') {
        M = fields[0], d = fields[1], y = fields[2];
    } else if (widths[2] == 4 && sep == '.') {
        d = fields[0], M = fields[1], y = fields[2];
    } else {
        return std::nullopt;
    }
    // Digits accepted up to four per field, so month and day are limited to two here, once the
    // year's place is known.
    if (widths[1] > 2 || (widths[0] == 4 ? widths[2] : widths[0]) > 2) return std::nullopt;

    int h = 0, m = 0, s = 0, ms = 0;
    if (!timePart.empty()) {
        Reader t{timePart};
        if (!t.Digits(1, 2, h) || !t.Literal(":") || !t.Digits(2, 2, m)) return std::nullopt;
        if (t.Literal(":") && !t.Digits(2, 2, s)) return std::nullopt;
        if (t.Literal(".")) {
            int frac = 0;
            size_t start = t.pos;
            if (!t.Digits(1, 7, frac)) return std::nullopt;
            // Scales by the digits written, not by the value, so leading zeros count: "5" becomes
            // 500 ms, "045" becomes 45 and "1234567" is cut to 123.
            int digits = int(t.pos - start);
            while (digits < 3) frac *= 10, ++digits;
            while (digits > 3) frac /= 10, --digits;
            ms = frac;
        }
        t.Literal("Z");
        if (!t.AtEnd()) return std::nullopt;
    } else if (ampm) {
        return std::nullopt;
    }
    if (ampm) {
        if (h < 1 || h > 12) return std::nullopt;
        // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 9 PM is 21.
        h = h % 12 + (ampm == 2 ? 12 : 0);
    }
    return Make(y, M, d, h, m, s, ms, kind);
}

} // namespace

// These factories all scale to seconds and share one conversion, so they round, saturate and treat
// NaN alike; 1.5 ms gives 15000 ticks.
TimeSpan TimeSpan::FromMilliseconds(double ms) { return {TicksFromSeconds(ms / 1000.0)}; }
TimeSpan TimeSpan::FromSeconds(double s) { return {TicksFromSeconds(s)}; }
TimeSpan TimeSpan::FromMinutes(double m) { return {TicksFromSeconds(m * 60.0)}; }
TimeSpan TimeSpan::FromHours(double h) { return {TicksFromSeconds(h * 3600.0)}; }
TimeSpan TimeSpan::FromDays(double d) { return {TicksFromSeconds(d * 86400.0)}; }

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : m_ticks(std::clamp<std::int64_t>(ticks, 0, kMaxTicks)), m_kind(kind) {}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    const std::int64_t ticks = days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
        minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
        millisecond * TimeSpan::kTicksPerMillisecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::Add(TimeSpan span) const {
    std::int64_t sum;
    // Handles 64-bit overflow only. A sum that fits but lies outside the calendar range is clamped
    // by the constructor: minValue() less one day is still tick 0.
    if (__builtin_add_overflow(m_ticks, span.ticks, &sum)) sum = span.ticks > 0 ? kMaxTicks : 0;
    return DateTime(sum, m_kind);
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    return DateTime(kUnixEpochTicks, kind).Add(TimeSpan::FromSeconds(seconds));
}

int DateTime::year() const { return CivilFromDays(m_ticks / TimeSpan::kTicksPerDay - kDaysTo1970).y; }
int DateTime::month() const { return CivilFromDays(m_ticks / TimeSpan::kTicksPerDay - kDaysTo1970).m; }
int DateTime::day() const { return CivilFromDays(m_ticks / TimeSpan::kTicksPerDay - kDaysTo1970).d; }
// Each time part divides down to its own unit and keeps the remainder by the next larger one,
// which needs no sign handling for a non-negative count.
int DateTime::hour() const { return int(m_ticks / TimeSpan::kTicksPerHour % 24); }
int DateTime::minute() const { return int(m_ticks / TimeSpan::kTicksPerMinute % 60); }
int DateTime::second() const { return int(m_ticks / TimeSpan::kTicksPerSecond % 60); }
int DateTime::millisecond() const { return int(m_ticks / TimeSpan::kTicksPerMillisecond % 1000); }
int DateTime::dayOfWeek() const { return int((m_ticks / TimeSpan::kTicksPerDay + 1) % 7); } // 0001-01-01 was a Monday
int DateTime::dayOfYear() const {
    const std::int64_t days = m_ticks / TimeSpan::kTicksPerDay - kDaysTo1970;
    // Subtracts the day number of 1 January of the same year: 2024-03-05 gives 19787 - 19723 + 1 =
    // 65.
    return int(days - DaysFromCivil(CivilFromDays(days).y, 1, 1)) + 1;
}
DateTime DateTime::date() const { return DateTime(m_ticks - m_ticks % TimeSpan::kTicksPerDay, m_kind); }

std::int64_t DateTime::unixSecondsFloor() const {
    const std::int64_t t = m_ticks - kUnixEpochTicks;
    std::int64_t s = t / TimeSpan::kTicksPerSecond;
    // Division truncates towards zero, so fractions before 1970 need one less: one tick before the
    // epoch divides to 0 and becomes -1.
    if (t % TimeSpan::kTicksPerSecond < 0) --s;
    return s;
}

std::int64_t DateTime::unixSecondsRounded() const {
    const std::int64_t t = m_ticks - kUnixEpochTicks;
    std::int64_t s = unixSecondsFloor();
    const std::int64_t rest = t - s * TimeSpan::kTicksPerSecond; // 0 .. ticksPerSecond-1
    const std::int64_t half = TimeSpan::kTicksPerSecond / 2;
    // An exact half goes to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 has floor -1 and
    // rises to 0. For negative odd s the remainder is -1, hence the test against zero.
    if (rest > half || (rest == half && (s % 2 != 0))) ++s;
    return s;
}

double DateTime::unixMilliseconds() const {
    return double(m_ticks - kUnixEpochTicks) / double(TimeSpan::kTicksPerMillisecond);
}

std::string DateTime::ToText(DateFormat format) const {
    const std::int64_t days = m_ticks / TimeSpan::kTicksPerDay - kDaysTo1970;
    const Civil c = CivilFromDays(days);
    char buf[64];
    switch (format) {
    case DateFormat::Compact:
        std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", c.y, c.m, c.d, hour(), minute(), second());
        break;
    case DateFormat::CompactDate:
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.y, c.m, c.d);
        break;
    case DateFormat::UnpaddedDate:
        std::snprintf(buf, sizeof buf, "%d-%d-%d", c.y, c.m, c.d);
        break;
    case DateFormat::DateTimeSeconds:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.y, c.m, c.d, hour(), minute(), second());
        break;
    case DateFormat::Date:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.y, c.m, c.d);
        break;
    case DateFormat::Rfc1123:
        // GMT is literal text and nothing is converted: the clock face is written as it stands,
        // whatever its kind.
        std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDayNames[dayOfWeek()], c.d,
                      kMonthNames[c.m - 1], c.y, hour(), minute(), second());
        break;
    case DateFormat::General:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.m, c.d, c.y, hour(), minute(), second());
        break;
    }
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text, DateFormat format, DateTimeKind kind) {
    Reader r{text};
    int y = 0, M = 0, d = 0, h = 0, m = 0, s = 0;
    bool ok = false;
    switch (format) {
    case DateFormat::Compact:
        ok = r.Digits(4, 4, y) && r.Digits(2, 2, M) && r.Digits(2, 2, d) && r.Digits(2, 2, h) &&
            r.Digits(2, 2, m) && r.Digits(2, 2, s);
        break;
    case DateFormat::CompactDate:
        ok = r.Digits(4, 4, y) && r.Digits(2, 2, M) && r.Digits(2, 2, d);
        break;
    case DateFormat::UnpaddedDate:
        ok = r.Digits(1, 4, y) && r.Literal("-") && r.Digits(1, 2, M) && r.Literal("-") && r.Digits(1, 2, d);
        break;
    case DateFormat::DateTimeSeconds:
        ok = r.Digits(4, 4, y) && r.Literal("-") && r.Digits(2, 2, M) && r.Literal("-") && r.Digits(2, 2, d) &&
            r.Literal(" ") && r.Digits(2, 2, h) && r.Literal(":") && r.Digits(2, 2, m) && r.Literal(":") &&
            r.Digits(2, 2, s);
        break;
    case DateFormat::Date:
        ok = r.Digits(4, 4, y) && r.Literal("-") && r.Digits(2, 2, M) && r.Literal("-") && r.Digits(2, 2, d);
        break;
    case DateFormat::Rfc1123: {
        // The length is tested first because substr throws when its start lies past the end of the
        // text.
        if (text.size() < 5 || text.substr(3, 2) != ", ") return std::nullopt;
        // The weekday must be one of the seven names in this exact case; the date itself is taken
        // from the later fields alone.
        if (std::none_of(std::begin(kDayNames), std::end(kDayNames),
                         [&](const char* n) { return text.substr(0, 3) == n; }))
            return std::nullopt;
        r.pos = 5;
        ok = r.Digits(2, 2, d) && r.Literal(" ");
        if (ok) {
            ok = false;
            for (int i = 0; i < 12; ++i) {
                if (r.Literal(kMonthNames[i])) {
                    M = i + 1;
                    ok = true;
                    break;
                }
            }
        }
        ok = ok && r.Literal(" ") && r.Digits(4, 4, y) && r.Literal(" ") && r.Digits(2, 2, h) && r.Literal(":") &&
            r.Digits(2, 2, m) && r.Literal(":") && r.Digits(2, 2, s) && r.Literal(" GMT");
        break;
    }
    case DateFormat::General:
        return ParseGeneral(text, kind);
    }
    // Text left over after the last field is a mismatch. Impossible values such as "20240231" pass
    // the digit checks and are refused by Make.
    if (!ok || !r.AtEnd()) return std::nullopt;
    return Make(y, M, d, h, m, s, 0, kind);
}

// A parsed result has kind Local, while the fallback is returned unchanged with its own kind.
// Empty text fails at the first date field and takes the fallback too.
DateTime DateTime::ParseGeneralOr(std::string_view text, DateTime fallback) {
    if (auto parsed = Parse(text, DateFormat::General, DateTimeKind::Local)) return *parsed;
    LogWarning("DateTime: unreadable date-time text \"" + std::string(text) + "\", using " +
               fallback.ToText(DateFormat::General));
    return fallback;
}

// Both sides are cut to midnight first, so the division is exact: 23:59 to 00:01 the next day
// counts as 1.
std::int64_t WholeDaysBetween(DateTime from, DateTime to) {
    return (to.date() - from.date()).ticks / TimeSpan::kTicksPerDay;
}

} // namespace engine
