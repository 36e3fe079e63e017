/*
 * Checks how C++ records turn into JSON text and back, and how the JSON layer under them
 * validates, parses, prints and converts numbers. Each record type here hands out a static field
 * table; ToText writes a record through it, FromText fills a fresh record, and OverlayText changes
 * an existing one in place, passing over members that do not fit. Refusals are observed through
 * log lines, which a scoped listener gathers. The later tests go below the mapper and call the
 * parser, validator, printer and integer conversion directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"

using namespace engine;

namespace {

// Mapped by number, not by name: CDNServer is written as 2, and 0 reads back as
// LocalStreamingAssets. Renumbering a value would change the meaning of text already written.
enum class LoadFrom {
    LocalStreamingAssets = 0,
    LocalServer = 1,
    CDNServer = 2
};

struct keyValuePair {
    std::string key;
    std::string value;
    // The function-local static is built on the first call and shared afterwards, so the table
    // needs no particular order among static initialisers.
    static const FieldTable& Fields() {
        static const FieldTable table =
            FieldTable::Of<keyValuePair>().Add("key", &keyValuePair::key).Add("value", &keyValuePair::value);
        return table;
    }
};

struct Settings {
    // Several defaults differ from the zero value, so a test can tell a member that kept its
    // default from one that was cleared: a missing Language stays 10, not 0.
    int Language = 10;
    bool IsNeedHotFix = true;
    std::string GameName = "GameTemplate";
    std::vector<std::string> nativeInstallGame;
    std::vector<keyValuePair> PromoteGames;
    std::vector<int> CommandPostions;
    LoadFrom ResLoadFrom = LoadFrom::LocalServer;
    std::uint32_t Crc = 0;
    std::int64_t Size = 0;
    float Scale = 1.0f;
    double Ratio = 0.5;
    std::uint8_t Flags = 0;
    Vector3 Offset;
    std::map<std::string, keyValuePair> ByName;

    // The order of the Add calls is the order of the members in the written text. The round-trip
    // test compares that text as one exact string, so adding or moving an entry here means
    // changing the expectation there.
    static const FieldTable& Fields() {
        static const FieldTable table = FieldTable::Of<Settings>()
                                            .Add("Language", &Settings::Language)
                                            .Add("IsNeedHotFix", &Settings::IsNeedHotFix)
                                            .Add("GameName", &Settings::GameName)
                                            .Add("nativeInstallGame", &Settings::nativeInstallGame)
                                            .Add("PromoteGames", &Settings::PromoteGames)
                                            .Add("CommandPostions", &Settings::CommandPostions)
                                            .Add("ResLoadFrom", &Settings::ResLoadFrom)
                                            .Add("Crc", &Settings::Crc)
                                            .Add("Size", &Settings::Size)
                                            .Add("Scale", &Settings::Scale)
                                            .Add("Ratio", &Settings::Ratio)
                                            .Add("Flags", &Settings::Flags)
                                            .Add("Offset", &Settings::Offset)
                                            .Add("ByName", &Settings::ByName);
        return table;
    }
};

struct Base {
    int id = 0;
    static const FieldTable& Fields() {
        static const FieldTable table = FieldTable::Of<Base>().Add("id", &Base::id);
        return table;
    }
};
struct Padding {
    double unused[3] = {};
};
// A second base in front moves Base away from offset 0, so a wrong pointer adjustment shows.
struct Derived : Padding, Base {
    std::string label;
    // Inherit<Base>() stands ahead of Add, which is why "id" is written before "label".
    static const FieldTable& Fields() {
        static const FieldTable table =
            FieldTable::Of<Derived>().Inherit<Base>().Add("label", &Derived::label);
        return table;
    }
};

// Keeps its values behind setters that count rebuilds, as layout components do.
class Gauge {
public:
    Vector2 size() const { return m_size; }
    void SetSize(Vector2 s) {
        m_size = s;
        ++rebuilds;
    }
    int level() const { return m_level; }
    void SetLevel(int level) {
        // Clamping makes the stored value differ from the one passed in, so a test can see that
        // the write went through the setter: -4 is stored as 0.
        m_level = level < 0 ? 0 : level;
        ++rebuilds;
    }
    std::string title;
    int rebuilds = 0;

    // Two properties use member functions and the third uses lambdas. The title setter wraps its
    // text, so "oil" reads back as "<oil>", and unlike the other two it leaves rebuilds alone,
    // which matters when the tests count setter calls.
    static const FieldTable& Fields() {
        static const FieldTable table =
            FieldTable::Of<Gauge>()
                .AddProperty("size", &Gauge::size, &Gauge::SetSize)
                .AddProperty("level", &Gauge::level, &Gauge::SetLevel)
                .AddProperty(
                    "title", [](const Gauge& g) -> const std::string& { return g.title; },
                    [](Gauge& g, std::string t) { g.title = "<" + t + ">"; });
        return table;
    }

private:
    Vector2 m_size{1, 1};
    int m_level = 0;
};
// The three doubles of Padding precede the Gauge part, so inherited accessors work only if the
// object pointer is adjusted before they are called.
struct TallGauge : Padding, Gauge {
    static const FieldTable& Fields() {
        static const FieldTable table = FieldTable::Of<TallGauge>().Inherit<Gauge>();
        return table;
    }
};

struct LogCapture {
    // Declared before id, so the vector exists before the listener is registered and can push into
    // it.
    std::vector<LogMessage> lines;
    Log::ListenerId id;
    // The listener holds this, so an instance has to stay where it was built; the destructor
    // unregisters it before lines is destroyed.
    LogCapture() : id(Log::AddListener([this](const LogMessage& m) { lines.push_back(m); })) {}
    ~LogCapture() { Log::RemoveListener(id); }
};

} // namespace

TEST(JsonMapper, RoundTripInDeclarationOrder) {
    Settings s;
    s.Language = 40;
    // Quotes and the backslash must come out escaped, while the non-ASCII characters pass through
    // as they are.
    s.GameName = "宠物 \"house\"\\";
    s.nativeInstallGame = {"a", "b"};
    s.PromoteGames = {{"k1", "v1"}, {"k2", "v2"}};
    s.CommandPostions = {3, 1, 2};
    s.ResLoadFrom = LoadFrom::CDNServer;
    // Above the signed 32-bit maximum of 2147483647 but within uint32, so a detour through int
    // would corrupt it. Size on the next line needs more than 32 bits.
    s.Crc = 4'000'000'000u;
    s.Size = 9'000'000'000'000;
    // Has to print as 0.1. Widened to double first, the same float would print as
    // 0.10000000149011612.
    s.Scale = 0.1f;
    s.Flags = 200;
    s.Offset = {1.5f, -2, 0.25f};
    s.ByName = {{"x", {"kx", "vx"}}};

    const std::string text = JsonMapper::ToText(s);
    EXPECT_EQ(text,
              "{\"Language\":40,\"IsNeedHotFix\":true,\"GameName\":\"宠物 \\\"house\\\"\\\\\","
              "\"nativeInstallGame\":[\"a\",\"b\"],"
              "\"PromoteGames\":[{\"key\":\"k1\",\"value\":\"v1\"},{\"key\":\"k2\",\"value\":\"v2\"}],"
              "\"CommandPostions\":[3,1,2],\"ResLoadFrom\":2,\"Crc\":4000000000,\"Size\":9000000000000,"
              "\"Scale\":0.1,\"Ratio\":0.5,\"Flags\":200,\"Offset\":{\"x\":1.5,\"y\":-2.0,\"z\":0.25},"
              "\"ByName\":{\"x\":{\"key\":\"kx\",\"value\":\"vx\"}}}");
    EXPECT_TRUE(IsValidJson(text));

    auto back = JsonMapper::FromText<Settings>(text);
    ASSERT_TRUE(back);
    // Settings has no equality operator, so writing the copy again and comparing the texts covers
    // all mapped members at once.
    EXPECT_EQ(JsonMapper::ToText(*back), text);
    EXPECT_EQ(back->GameName, s.GameName);
    EXPECT_EQ(back->PromoteGames[1].value, "v2");
    EXPECT_EQ(back->ResLoadFrom, LoadFrom::CDNServer);
    EXPECT_EQ(back->Crc, 4'000'000'000u);
    EXPECT_FLOAT_EQ(back->Scale, 0.1f);
}

TEST(JsonMapper, TypedReadKeepsDefaultsAndIgnoresUnknownMembers) {
    auto s = JsonMapper::FromText<Settings>(R"({"IsNeedHotFix":false,"Unknown":{"deep":[1,2]},"GameName":null})");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->IsNeedHotFix);
    EXPECT_EQ(s->Language, 10);
    // Null and missing are different cases: the missing Language keeps 10, but the null GameName
    // loses its default "GameTemplate".
    EXPECT_EQ(s->GameName, ""); // null text reads as ""
    EXPECT_EQ(s->ResLoadFrom, LoadFrom::LocalServer);

    // A record whose members are all missing is the fresh record.
    auto empty = JsonMapper::FromText<Settings>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(JsonMapper::ToText(*empty), JsonMapper::ToText(Settings{}));

    LogCapture log;
    EXPECT_FALSE(JsonMapper::FromText<Settings>("")); // empty: none, silently
    EXPECT_TRUE(log.lines.empty());
    // Truncated text and a root that is not an object each log one error. With the silent empty
    // text before them, that makes the two lines asserted below.
    EXPECT_FALSE(JsonMapper::FromText<Settings>("{\"Language\":"));
    EXPECT_FALSE(JsonMapper::FromText<Settings>("[1,2]"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].type, LogType::Error);
}

TEST(JsonMapper, OverlayWithMistypedMembersSkipsOnlyThem) {
    // The starting values differ from the defaults, so a kept member cannot be mistaken for a
    // reset one: Language must end as 6, not 10.
    Settings s;
    s.GameName = "Kept";
    s.Language = 6;
    s.nativeInstallGame = {"old"};
    s.PromoteGames = {{"a", "b"}};
    s.Crc = 7;
    s.Flags = 9;

    LogCapture log;
    // Every member but ResLoadFrom and PromoteGames is of the wrong kind or out of range.
    ASSERT_TRUE(JsonMapper::OverlayText(s, R"({
        "Language": "forty",
        "IsNeedHotFix": 1,
        "GameName": 12,
        "nativeInstallGame": ["fine", 3],
        "CommandPostions": {"not": "a list"},
        "ResLoadFrom": 0,
        "Crc": -1,
        "Size": 1.5,
        "Flags": 256,
        "Offset": {"x": "left"},
        "PromoteGames": [{"key": "n", "value": "m", "extra": true}, {"key": "only"}]
    })"));
    EXPECT_EQ(s.Language, 6);
    EXPECT_TRUE(s.IsNeedHotFix);
    EXPECT_EQ(s.GameName, "Kept");
    // One bad element refuses the whole list; "fine" is not stored on its own.
    EXPECT_EQ(s.nativeInstallGame, std::vector<std::string>{"old"});
    EXPECT_EQ(s.ResLoadFrom, LoadFrom::LocalStreamingAssets);
    // A negative number is refused, not wrapped to 4294967295. In the same way 256 does not become
    // 0 in the 8-bit Flags.
    EXPECT_EQ(s.Crc, 7u);
    EXPECT_EQ(s.Size, 0);
    EXPECT_EQ(s.Flags, 9);
    EXPECT_EQ(s.Offset, Vector3());
    // A list that fits replaces the old one instead of adding to it: the single {"a","b"} gives
    // way to the two new entries.
    ASSERT_EQ(s.PromoteGames.size(), 2u);
    EXPECT_EQ(s.PromoteGames[0].key, "n");
    EXPECT_EQ(s.PromoteGames[1].value, ""); // a fresh element per entry
    // One warning per refused member: Language, IsNeedHotFix, GameName, nativeInstallGame,
    // CommandPostions, Crc, Size, Flags and Offset. The unknown "extra" and the missing "value"
    // add none.
    EXPECT_EQ(log.lines.size(), 9u);
    for (const auto& line : log.lines) EXPECT_EQ(line.type, LogType::Warning);

    // Whole numbers written as floats still fit integer fields.
    ASSERT_TRUE(JsonMapper::OverlayText(s, R"({"Language": 41.0, "Offset": {"y": 2}})"));
    EXPECT_EQ(s.Language, 41);
    EXPECT_EQ(s.Offset, Vector3(0, 2, 0));
}

TEST(JsonMapper, InheritedFieldsComeFirstAndReachTheBasePart) {
    Derived d;
    d.id = 5;
    d.label = "x";
    EXPECT_EQ(JsonMapper::ToText(d), R"({"id":5,"label":"x"})");
    ASSERT_TRUE(JsonMapper::OverlayText(d, R"({"id":8,"label":"y"})"));
    EXPECT_EQ(d.id, 8);
    EXPECT_EQ(d.label, "y");
    // With an unadjusted pointer the new id would have landed in this array, which sits at the
    // front of the object.
    EXPECT_EQ(d.unused[0], 0.0);
    EXPECT_TRUE(Derived::Fields().SetField(&d, "id", Json(9)));
    EXPECT_EQ(d.id, 9);
    // An unknown name is reported by the return value, whereas overlaying text with unknown
    // members still succeeds.
    EXPECT_FALSE(Derived::Fields().SetField(&d, "nope", Json(9)));
}

TEST(JsonMapper, PropertiesGoThroughTheirAccessors) {
    TallGauge g;
    g.SetSize({2, 3});
    g.title = "fuel";
    // The SetSize call above already counted once; starting from zero lets the checks below count
    // only what the mapper causes.
    g.rebuilds = 0;
    EXPECT_EQ(JsonMapper::ToText(g), R"({"size":{"x":2.0,"y":3.0},"level":0,"title":"fuel"})");

    // Part of a vector keeps the rest; the setter sees the merged value and may adjust it.
    ASSERT_TRUE(JsonMapper::OverlayText(g, R"({"size": {"y": 7}, "level": -4, "title": "oil"})"));
    // The current (2,3) is read through the getter, {"y":7} is laid over it, and the setter
    // receives (2,7) in a single call.
    EXPECT_EQ(g.size(), Vector2(2, 7));
    EXPECT_EQ(g.level(), 0);
    EXPECT_EQ(g.title, "<oil>");
    // One call each from size and level; title does not count.
    EXPECT_EQ(g.rebuilds, 2);

    // A mistyped member never reaches its setter.
    LogCapture log;
    ASSERT_TRUE(JsonMapper::OverlayText(g, R"({"size": "wide", "level": 3})"));
    EXPECT_EQ(g.size(), Vector2(2, 7));
    EXPECT_EQ(g.level(), 3);
    // Only the valid level raised the count, from 2 to 3.
    EXPECT_EQ(g.rebuilds, 3);
    EXPECT_FALSE(TallGauge::Fields().SetField(&g, "level", Json("high")));
    EXPECT_EQ(g.rebuilds, 3);
}

TEST(Json, StrictValidatorAndStandardEscaping) {
    for (const char* good : {"{}", "[]", "0", "\"x\"", "{\"a\":[1,2.5,true,null]}", " {\"a\":1} "})
        EXPECT_TRUE(IsValidJson(good)) << good;
    // Covers a trailing comma, single quotes, text after the value, a comment, a leading zero, NaN
    // and a raw control character inside a string.
    for (const char* bad : {"", "{", "{\"a\":1,}", "{'a':1}", "{\"a\":1} x", "// c\n{}", "{\"a\":01}", "NaN",
                            "{\"a\":\"\x01\"}"})
        EXPECT_FALSE(IsValidJson(bad)) << bad;

    std::string error;
    EXPECT_FALSE(ParseJson("{\"a\":", &error));
    EXPECT_FALSE(error.empty());

    Json j = Json::object();
    j["k\"ey"] = "line\nbreak\ttab\x01";
    j["n"] = 1e-7;
    EXPECT_EQ(DumpJson(j), "{\"k\\\"ey\":\"line\\nbreak\\ttab\\u0001\",\"n\":1e-07}");
    // Invalid UTF-8 cannot stop a save: it is replaced, not thrown.
    j["bad"] = std::string("\xff\xfe");
    EXPECT_NO_THROW(DumpJson(j));
    EXPECT_TRUE(IsValidJson(DumpJson(j)));
}

namespace {
std::string Nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }
} // namespace

TEST(Json, NothingAfterTheValueAndNestingIsBounded) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the strings. Built from a plain literal, "123\0"
    // would stop at the zero and be the valid text 123.
    for (const std::string& bad : {"123\0"s, "{\"a\":1}\0{\"b\":2"s, "\"a\0b\""s, Nested(kMaxJsonDepth + 1), Nested(50000)}) {
        // Prints the size, since the text itself may hold zero bytes or 100000 brackets.
        EXPECT_FALSE(IsValidJson(bad)) << bad.size();
        std::string error;
        EXPECT_FALSE(ParseJson(bad, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(ParsePlainJson(bad).is_discarded());
    }
    // Exactly the limit is accepted and one level more, in the list above, is refused, which pins
    // the boundary from both sides.
    EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth)));
    EXPECT_TRUE(ParseJson("[\"[[[[[[\", \"\\\"[[[\"]")); // brackets inside strings are text
}

TEST(Json, FloatsBecomeIntegersOnlyInRange) {
    // An empty optional stands for a refusal. Fractions are cut toward zero, so -3.9 gives -3. The
    // value 2^63 is one above INT64_MAX, yet INT64_MAX converted to double rounds to just that, so
    // a careless range check would let it through; -2^63 does fit. A number inside a string is not
    // converted.
    const struct {
        const char* text;
        std::optional<std::int64_t> asInt64;
        std::optional<std::uint32_t> asUint32;
        std::optional<int> asInt;
    } cases[] = {
        {"7", 7, 7u, 7},
        {"-3.9", -3, std::nullopt, -3},
        {"4294967295", 4294967295, 4294967295u, std::nullopt},
        {"9223372036854775807", INT64_MAX, std::nullopt, std::nullopt},
        {"9223372036854775808.0", std::nullopt, std::nullopt, std::nullopt},
        {"-9223372036854775808.0", INT64_MIN, std::nullopt, std::nullopt},
        {"35922233720758088559", std::nullopt, std::nullopt, std::nullopt},
        {"5e55", std::nullopt, std::nullopt, std::nullopt},
        {"\"12\"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Json v = *ParseJson(c.text);
        EXPECT_EQ(JsonInteger<std::int64_t>(v), c.asInt64) << c.text;
        EXPECT_EQ(JsonInteger<std::uint32_t>(v), c.asUint32) << c.text;
        EXPECT_EQ(JsonInteger<int>(v), c.asInt) << c.text;
    }
    // A mapped int64 field refuses 2^63 written as a float and keeps its default.
    std::int64_t field = 5;
    EXPECT_FALSE(FieldCodec<std::int64_t>::Read(*ParseJson("9223372036854775808.0"), field));
    // Accepted because nothing follows the point. A mapped field does not cut fractions as
    // JsonInteger does: the overlay test has Size refuse 1.5.
    EXPECT_TRUE(FieldCodec<std::int64_t>::Read(*ParseJson("-12.0"), field));
    EXPECT_EQ(field, -12);
}
