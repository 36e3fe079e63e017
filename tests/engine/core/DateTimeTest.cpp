/*
 * Pins down calendar arithmetic, text formats and the clock. The DateTime tests work on fixed
 * values and need no clock. The ClockFixture tests swap the global time source for one set by
 * hand, so that now, today and the zone offset have exact answers, and put the system source back
 * afterwards. The last test reads the real clock and can therefore check only plausible ranges.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

using namespace engine;

namespace {

// Dereferences the result unchecked, so the parts must form a valid date; tests for invalid dates
// call FromParts themselves.
DateTime At(int y, int M, int d, int h = 0, int m = 0, int s = 0, int ms = 0) {
    return *DateTime::FromParts(y, M, d, h, m, s, ms, DateTimeKind::Local);
}

// The manual clock is installed before each test body runs. The source is global, so the
// destructor resets it, or later tests would read a stopped clock.
struct ClockFixture : ::testing::Test {
    std::shared_ptr<ManualClock> clock = Clock::UseManual();
    ~ClockFixture() override { Clock::SetSource(nullptr); }
};

} // namespace

TEST(DateTime, TicksAndCalendarParts) {
    // Ticks count from the first day of year 1, not from the Unix epoch.
    EXPECT_EQ(At(1, 1, 1).ticks(), 0);
    EXPECT_EQ(At(1970, 1, 1).ticks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::maxValue().ToText(DateFormat::Compact), "99991231235959");
    // Leap rules: 2000 yes, 1900 no, 2024 yes.
    EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2023, 4, 31));
    // Hours end at 23: hour 24 is refused, not rolled over to the next day.
    EXPECT_FALSE(DateTime::FromParts(2023, 1, 1, 24));

    const DateTime t = At(2024, 3, 5, 9, 15, 2, 250);
    EXPECT_EQ(t.year(), 2024);
    EXPECT_EQ(t.month(), 3);
    EXPECT_EQ(t.day(), 5);
    EXPECT_EQ(t.hour(), 9);
    EXPECT_EQ(t.minute(), 15);
    EXPECT_EQ(t.second(), 2);
    EXPECT_EQ(t.millisecond(), 250);
    EXPECT_EQ(t.dayOfWeek(), 2); // a Tuesday
    // Counted from 1 and including the leap day: 31 + 29 + 5 = 65.
    EXPECT_EQ(t.dayOfYear(), 65);
    EXPECT_EQ(t.date(), At(2024, 3, 5));
}

TEST(DateTime, SpansDaysAndUnixSeconds) {
    const DateTime t = At(2024, 2, 28, 23, 30);
    EXPECT_EQ(t.AddHours(1), At(2024, 2, 29, 0, 30));
    // The time of day stays 23:30; two days from 28 February pass through the 29th and land on 1
    // March.
    EXPECT_EQ(t.AddDays(2).ToText(DateFormat::Date), "2024-03-01");
    EXPECT_EQ(t - TimeSpan::FromMinutes(30), At(2024, 2, 28, 23));
    EXPECT_DOUBLE_EQ((At(2024, 3, 1) - At(2024, 2, 28)).totalDays(), 2.0);
    // Far spans saturate instead of wrapping.
    EXPECT_EQ(t.AddDays(1e300), DateTime::maxValue());
    EXPECT_EQ(t.AddSeconds(-1e300), DateTime::minValue());
    // Adding this many ticks to a positive count would overflow 64 bits, so the limit has to be
    // applied without relying on the plain sum.
    EXPECT_EQ(t.Add(TimeSpan::FromTicks(INT64_MAX)), DateTime::maxValue());

    // Whole days count calendar dates, not 24 h blocks.
    EXPECT_EQ(WholeDaysBetween(At(2024, 1, 1, 23, 59), At(2024, 1, 2, 0, 1)), 1);
    // The order of the arguments sets the sign: an earlier second date gives a negative count,
    // even for two minutes across midnight.
    EXPECT_EQ(WholeDaysBetween(At(2024, 1, 2, 0, 1), At(2024, 1, 1, 23, 59)), -1);
    EXPECT_EQ(WholeDaysBetween(At(2023, 12, 31), At(2024, 12, 31)), 366);

    // These parts give 1,000,000,000 when read as UTC, so the Local kind must not shift Unix
    // seconds by the machine's zone.
    const DateTime base = At(2001, 9, 9, 1, 46, 40); // 1,000,000,000 s
    EXPECT_EQ(base.unixSecondsFloor(), 1'000'000'000);
    EXPECT_EQ(base.AddMilliseconds(500).unixSecondsRounded(), 1'000'000'000); // half to even
    // A tie between ...001 and ...002 goes to the even one, just as the half above went down to
    // ...000. The next line, 1 ms short of the tie, rounds down.
    EXPECT_EQ(base.AddMilliseconds(1500).unixSecondsRounded(), 1'000'000'002);
    EXPECT_EQ(base.AddMilliseconds(1499).unixSecondsRounded(), 1'000'000'001);
    EXPECT_EQ(base.AddMilliseconds(1999).unixSecondsFloor(), 1'000'000'001);
    // Half a second before the epoch is -0.5, which floors to -1; truncation would give 0.
    EXPECT_EQ(At(1969, 12, 31, 23, 59, 59, 500).unixSecondsFloor(), -1);
    // Half a millisecond survives, so the stored time is finer than the millisecond part.
    EXPECT_DOUBLE_EQ(base.AddMilliseconds(1.5).unixMilliseconds(), 1e12 + 1.5);
}

TEST(DateTime, TextsWrittenAndReadBack) {
    const DateTime t = At(2024, 3, 5, 9, 7, 2);
    struct Case {
        DateFormat format;
        const char* text;
        // What the text can restore: the date-only forms lose the time of day and come back as
        // midnight.
        DateTime readBack;
    } cases[] = {
        {DateFormat::Compact, "20240305090702", t},
        {DateFormat::CompactDate, "20240305", t.date()},
        {DateFormat::UnpaddedDate, "2024-3-5", t.date()},
        {DateFormat::DateTimeSeconds, "2024-03-05 09:07:02", t},
        {DateFormat::Date, "2024-03-05", t.date()},
        {DateFormat::Rfc1123, "Tue, 05 Mar 2024 09:07:02 GMT", t},
        {DateFormat::General, "03/05/2024 09:07:02", t},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.ToText(c.format), c.text);
        auto parsed = DateTime::Parse(c.text, c.format);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, c.readBack);
        // The kind is Local even for the RFC 1123 text that ends in GMT: reading and writing use
        // the parts as they stand and convert no zone.
        EXPECT_EQ(parsed->kind(), DateTimeKind::Local);
    }
    EXPECT_EQ(DateTime::minValue().ToText(DateFormat::Rfc1123), "Mon, 01 Jan 0001 00:00:00 GMT");
    EXPECT_EQ(At(2024, 11, 25).ToText(DateFormat::UnpaddedDate), "2024-11-25");
}

// Each text is one small step from a valid one: a digit too few or too many, a stray space, an
// impossible date or a wrong zone word. The general reader has limits as well: 13/05 is not reread
// as day first, an hour of 13 can't carry PM, and the year needs four digits.
TEST(DateTime, StrictReadersRejectNearMisses) {
    struct Case {
        DateFormat format;
        const char* text;
    } cases[] = {
        {DateFormat::Compact, "2024030509070"}, // one digit short
        {DateFormat::Compact, "202403050907021"}, // one too many
        {DateFormat::Compact, "20241305090702"}, // month 13
        {DateFormat::CompactDate, "20240230"}, // 30 February
        {DateFormat::Date, "2024-3-5"}, // unpadded is its own form
        {DateFormat::Date, " 2024-03-05"},
        {DateFormat::DateTimeSeconds, "2024-03-05T09:07:02"},
        {DateFormat::DateTimeSeconds, "2024-03-05 25:07:02"},
        {DateFormat::UnpaddedDate, "2024-3-"},
        {DateFormat::Rfc1123, "Tue, 05 Mar 2024 09:07:02 UTC"},
        {DateFormat::Rfc1123, "Xyz, 05 Mar 2024 09:07:02 GMT"},
        {DateFormat::General, ""},
        {DateFormat::General, "yesterday"},
        {DateFormat::General, "13/05/2024 09:07:02"},
        {DateFormat::General, "03/05/2024 13:07:02 PM"},
        {DateFormat::General, "03/05/24 09:07:02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(DateTime::Parse(c.text, c.format));
    }
}

// The separators decide the order of the parts: slashes put the month first unless a four-digit
// year leads, and dots put the day first, so 05.03.2024 is 5 March. A trailing Z is accepted but
// doesn't move the hour.
TEST(DateTime, GeneralReaderToleratesOtherCommonForms) {
    const DateTime want = At(2024, 3, 5, 21, 7, 2);
    for (const char* text : {"03/05/2024 21:07:02", "3/5/2024 9:07:02 PM", "3/5/2024 9:07:02 pm",
                             "2024-03-05 21:07:02", "2024-03-05T21:07:02", "2024-03-05T21:07:02.000Z",
                             "2024/3/5 21:07:02", "05.03.2024 21:07:02", "  03/05/2024 21:07:02 "}) {
        SCOPED_TRACE(text);
        auto parsed = DateTime::Parse(text, DateFormat::General);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, want);
    }
    // On the 12-hour clock 12 AM is hour 0, so this equals the date alone, which also reads as
    // midnight.
    EXPECT_EQ(*DateTime::Parse("3/5/2024 12:00:00 AM", DateFormat::General), At(2024, 3, 5));
    EXPECT_EQ(*DateTime::Parse("3/5/2024", DateFormat::General), At(2024, 3, 5));

    // Written and read back to the second; the fraction is dropped by the text.
    const DateTime withFraction = want.AddMilliseconds(640);
    EXPECT_EQ(*DateTime::Parse(withFraction.ToText(DateFormat::General), DateFormat::General), want);

    // Differs from the date in the valid text, so the last check can tell a parsed value from the
    // fallback.
    const DateTime fallback = At(2020, 1, 1);
    EXPECT_EQ(DateTime::ParseGeneralOr("garbage", fallback), fallback);
    EXPECT_EQ(DateTime::ParseGeneralOr("", fallback), fallback);
    EXPECT_EQ(DateTime::ParseGeneralOr(want.ToText(DateFormat::General), fallback), want);
}

TEST_F(ClockFixture, NowFollowsTheInjectedClockAndOffset) {
    // Eight hours ahead: 20:30 UTC becomes 04:30 on the following day, which lets the test tell
    // the local date from the UTC one.
    clock->SetOffsetMinutes(8 * 60);
    clock->SetZoneName("China Standard Time");
    clock->SetUtcNow(*DateTime::FromParts(2024, 3, 5, 20, 30, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(Clock::utcNow().ToText(DateFormat::DateTimeSeconds), "2024-03-05 20:30:00");
    EXPECT_EQ(Clock::utcNow().kind(), DateTimeKind::Utc);
    // Local time is past midnight: the local date is the next day.
    EXPECT_EQ(Clock::now().ToText(DateFormat::DateTimeSeconds), "2024-03-06 04:30:00");
    EXPECT_EQ(Clock::now().kind(), DateTimeKind::Local);
    EXPECT_EQ(Clock::today(), At(2024, 3, 6));
    EXPECT_EQ(Clock::standardTimeZoneName(), "China Standard Time");
    EXPECT_EQ(Clock::ToUtc(Clock::now()), Clock::utcNow());
    EXPECT_EQ(Clock::ToLocal(Clock::utcNow()), Clock::now());

    // Local time is set through the offset still in force, so 08:00 local puts UTC at midnight.
    clock->SetLocalNow(At(2024, 1, 1, 8));
    EXPECT_EQ(Clock::utcNow().ToText(DateFormat::Rfc1123), "Mon, 01 Jan 2024 00:00:00 GMT");

    // Only the difference is checked, since the starting value of a monotonic clock has no
    // meaning. Advance has to move this clock and the wall clock together.
    const double before = Clock::monotonicSeconds();
    clock->Advance(TimeSpan::FromSeconds(13));
    EXPECT_DOUBLE_EQ(Clock::monotonicSeconds() - before, 13.0);
    EXPECT_EQ(Clock::now(), At(2024, 1, 1, 8, 0, 13));
}

TEST_F(ClockFixture, OffsetSignBelongsToTheWholeOffset) {
    struct Case {
        int minutes;
        bool negative;
        int hours, mins;
        const char* text;
    } cases[] = {
        {480, false, 8, 0, "+08:00"},
        {-210, true, 3, 30, "-03:30"},
        {345, false, 5, 45, "+05:45"},
        {0, false, 0, 0, "+00:00"},
        {-30, true, 0, 30, "-00:30"},
        {-720, true, 12, 0, "-12:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        clock->SetOffsetMinutes(c.minutes);
        const UtcOffset o = Clock::offset();
        EXPECT_EQ(o.isNegative(), c.negative);
        EXPECT_EQ(o.hours(), c.hours);
        EXPECT_EQ(o.minutes(), c.mins);
        // Both signed parts carry the sign: -210 splits into -3 and -30, and -180 - 30 gives -210
        // again. For -30 the hours are 0 and can't show a sign, which is why isNegative and the
        // text must take it from the total.
        EXPECT_EQ(o.signedHours() * 60 + o.signedMinutes(), c.minutes);
        EXPECT_EQ(o.text(), c.text);
    }
}

TEST(SystemClock, ReadsAPlausibleNow) {
    Clock::SetSource(nullptr);
    const DateTime utc = Clock::utcNow();
    EXPECT_GE(utc.year(), 2024);
    const auto offset = Clock::offset();
    // Real zones reach at most 14 hours from UTC, so this holds wherever the test runs.
    EXPECT_LE(std::abs(offset.totalMinutes), 14 * 60);
    EXPECT_FALSE(Clock::standardTimeZoneName().empty());
    const double a = Clock::monotonicSeconds();
    // Equality is allowed because two quick reads can return the same value.
    EXPECT_GE(Clock::monotonicSeconds(), a);
}
