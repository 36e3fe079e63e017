// JSON readers: the strict parse, the plain tree, the validator, mapped records and the settings
// overlay that reads a file over the built-in settings.
#include <fstream>

#include "FuzzSupport.h"
#include "engine/json/Json.h"
#include "engine/json/JsonMapper.h"
#include "foundation/StreamingJsonOverlay.h"

namespace {
// A target for the mapper with one member of each kind, so a single input can reach the
// conversions for wide, narrow and unsigned integers, floats, bools, strings and lists.
struct Record {
    std::int64_t big = 0;
    int small = 0;
    std::uint32_t crc = 0;
    float f = 0;
    bool b = false;
    std::string s;
    std::vector<int> list;
    static const engine::FieldTable& Fields() {
        // Built on the first call and shared by all later runs. A member left out of the table
        // would not be mapped.
        static const engine::FieldTable table = engine::FieldTable::Of<Record>()
                                                    .Add("big", &Record::big)
                                                    .Add("small", &Record::small)
                                                    .Add("crc", &Record::crc)
                                                    .Add("f", &Record::f)
                                                    .Add("b", &Record::b)
                                                    .Add("s", &Record::s)
                                                    .Add("list", &Record::list);
        return table;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    const bool valid = engine::IsValidJson(text);
    auto json = engine::ParseJson(text);
    // Disagreement either way traps: text the validator passes but the parser refuses, or the
    // reverse.
    if (valid != json.has_value()) __builtin_trap(); // the validator and the parser must agree
    (void)engine::ParsePlainJson(text);
    if (json) {
        // Made afresh for each input, so no value from an earlier run carries over and a crash can
        // be repeated from its input alone.
        Record record;
        engine::JsonMapper::Overlay(record, *json);
        (void)engine::DumpJson(*json);
        const engine::Json copy = *json; // copies recurse once a level
        (void)copy;
    }
    const auto file = fuzz::FreshFolder() / "settingasset.json";
    // Written by length because the input may hold zero bytes and has no terminator. The temporary
    // stream closes at the end of the statement, so the overlay finds a complete file.
    std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    StreamingJsonOverlay overlay(file.string());
    (void)overlay.Current([](std::string_view, const engine::Json&) { return std::optional<bool>(true); });
    return 0;
}
