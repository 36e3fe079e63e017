/*
 * Checks the conversion between numbers and text, which must not depend on the machine's locale,
 * along with rounding, percent encoding and the seeded random generator. Parsers signal refusal
 * with an empty result, and generators built from one seed must repeat their sequence.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <set>

#include "engine/core/NumberText.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(NumberText, InvariantFormsIgnoreTheMachineLocale) {
    // A locale with a decimal comma must not leak into any text (skipped silently when not installed).
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string it returned earlier, so the name is copied
    // before the locale changes.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(NumberText::Int(-42), "-42");
    EXPECT_EQ(NumberText::General15(0.1), "0.1");
    EXPECT_EQ(NumberText::General15(1234.5), "1234.5");
    // Fifteen significant digits are kept and trailing zeros dropped, which is why 0.1 above stays
    // short although its double is not exact.
    EXPECT_EQ(NumberText::General15(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(NumberText::General15(1e21), "1e+21");
    EXPECT_EQ(NumberText::General15(-0.000125), "-0.000125");
    EXPECT_EQ(NumberText::Fixed(3.14159, 2), "3.14");
    // 2.5 is an exact tie and goes to the even neighbour.
    EXPECT_EQ(NumberText::Fixed(2.5, 0), "2");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(NumberText::Fixed(-0.001, 2), "0.00");
    EXPECT_EQ(NumberText::Fixed(12, 2), "12.00");
    EXPECT_EQ(NumberText::Padded(7, 3), "007");
    // The width counts digits, not the sign.
    EXPECT_EQ(NumberText::Padded(-7, 3), "-007");
    EXPECT_EQ(NumberText::Padded(12345, 3), "12345");
    // The magnitude of this value does not fit in int64_t, so negating it to get the digits would
    // overflow.
    EXPECT_EQ(NumberText::Padded(INT64_MIN, 3), "-9223372036854775808");
    EXPECT_EQ(NumberText::ParseDouble("2.5"), 2.5);

    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, RoundHalfEvenAndParses) {
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The two zeros compare equal,
    // so the sign of the -0.5 result is not checked.
    const std::map<double, double> rounding = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}, {1.5, 2}, {-0.5, -0.0}, {7, 7}};
    for (auto [in, out] : rounding) EXPECT_EQ(NumberText::RoundHalfEven(in), out) << in;
    // A value beyond the range is clamped to the limit.
    EXPECT_EQ(NumberText::RoundHalfEvenToInt64(1e30), INT64_MAX);

    EXPECT_EQ(NumberText::ParseInt("-12"), -12);
    EXPECT_EQ(NumberText::ParseInt("+12"), 12);
    // The whole text must be a decimal integer that fits: spaces, trailing characters, a hex
    // prefix, a fraction, a lone sign and a value too large for 32 bits are refused.
    for (const char* bad : {"", " 1", "1 ", "12a", "0x10", "99999999999", "1.0", "-"})
        EXPECT_FALSE(NumberText::ParseInt(bad)) << bad;
    EXPECT_EQ(NumberText::ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(NumberText::ParseDouble("1e3"), 1000.0);
    EXPECT_FALSE(NumberText::ParseDouble("1,5"));
    EXPECT_FALSE(NumberText::ParseDouble("true"));
}

TEST(NumberText, PercentEncodingAsUriDataString) {
    EXPECT_EQ(NumberText::PercentEncode("Pixel 7 Pro"), "Pixel%207%20Pro");
    EXPECT_EQ(NumberText::PercentEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(NumberText::PercentEncode("a+b&c=d/e?"), "a%2Bb%26c%3Dd%2Fe%3F");
    // Encoding works on UTF-8 bytes: two characters of three bytes give six escapes.
    EXPECT_EQ(NumberText::PercentEncode("华为"), "%E5%8D%8E%E4%B8%BA");
    for (const char* text : {"Pixel 7 Pro", "华为 Mate/60?", "%zz"}) {
        EXPECT_EQ(NumberText::PercentDecode(NumberText::PercentEncode(text)), text);
    }
    // An incomplete escape is kept as plain text.
    EXPECT_EQ(NumberText::PercentDecode("%4"), "%4");
}

TEST(Random, SeededSequencesAndRanges) {
    Random a(1234), b(1234), c(99);
    std::vector<int> seqA, seqB, seqC;
    for (int i = 0; i < 20; ++i) {
        seqA.push_back(a.Range(0, 1000));
        seqB.push_back(b.Range(0, 1000));
        seqC.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(seqA, seqB);
    EXPECT_NE(seqA, seqC);

    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3); // max exclusive
        seen.insert(v);
        float f = r.Range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_LE(r.InsideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_LE(r.InsideUnitSphere().sqrMagnitude(), 1.0f);
    }
    // The integers from -3 to 2 make six values, and 2000 draws reach all of them.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty or reversed range answers its first bound.
    EXPECT_EQ(r.Range(5, 2), 5);

    std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> shuffled = list;
    r.Shuffle(shuffled);
    EXPECT_NE(shuffled, list);
    // Sorting brings back the original list, so the shuffle lost and duplicated nothing.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
    const int& pick = r.Element(list);
    EXPECT_GE(pick, 1);
    EXPECT_LE(pick, 8);
}
