// The sound table: every key with its clips, and the playing settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TableTestSupport.h"
#include "tables/SoundTemplate.h"

namespace {

// Pins the content and order of the whole table. The order is also needed by the PlayingSettings
// test, which derives the category from the position of a row.
TEST(SoundTemplate, EveryKeyWithItsClipsInBuildOrder) {
    struct Case {
        const char* key;
        // Holds one clip or several joined by colons, such as "seesaw_1:seesaw_2". It is compared
        // as one text, so the order of the clips counts.
        const char* Name;
    };
    // Key and clip are listed side by side because one does not follow from the other:
    // "Common:016" has "Common_017" and "Common:017" has "Common_016". The numbers also have gaps,
    // and "P001" and "p001" are different prefixes, so a new row should be copied exactly as it is
    // written in the table.
    const Case cases[] = {
        {"Common:button", "button"},
        {"Common:camera", "camera"},
        {"Common:close", "close"},
        {"Common:popup", "popup"},
        {"Common:002", "Common_002"},
        {"Common:004", "Common_004"},
        {"Common:005", "Common_005"},
        {"Common:006", "Common_006"},
        {"Common:007", "Common_007"},
        {"Common:008", "Common_008"},
        {"Common:009", "Common_009"},
        {"Common:010", "Common_010"},
        {"Common:011", "Common_011"},
        {"Common:012", "Common_012"},
        {"Common:013", "Common_013"},
        {"Common:014", "Common_014"},
        {"Common:015", "Common_015"},
        {"Common:016", "Common_017"},
        {"Common:017", "Common_016"},
        {"Common:018", "Common_018"},
        {"Common:019", "Common_019"},
        {"Common:020", "Common_020"},
        {"Common:021", "Common_021"},
        {"Common:022", "Common_022"},
        {"Common:023", "Common_023"},
        {"Common:025", "Common_025"},
        {"Common:029", "Common_029"},
        {"Common:030", "Common_030"},
        {"Common:031", "notifi"},
        {"Common:035", "Tovral_001"},
        {"Common:036", "Tovral_002"},
        {"Common:037", "comment601"},
        {"Main:001", "Tovral_003:Tovral_004:Tovral_005:Tovral_006:formal_011:main_role015"},
        {"P001:002", "comment403:comment404:comment405:comment406:comment501:comment502:comment503:comment504:comment505:comment506:comment601:comment602:comment605"},
        {"Main:003", "Pet_001:Pet_002:Pet_003:Pet_004"},
        {"Main:004", "Pet_005:Pet_006:Pet_007:Pet_008"},
        {"BGM:001", "bgm_main"},
        {"BGM:002", "bgm_dress"},
        {"BGM:003", "bgm_jump"},
        {"BGM:004", "bgm_ball"},
        {"Main:005", "Common_020"},
        {"Main:006", "Common_021"},
        {"Main:007", "eat"},
        {"Main:008", "skateboard_1"},
        {"Main:009", "skateboard_2"},
        {"Main:010", "run_1"},
        {"Main:011", "run_2"},
        {"Main:012", "run_3"},
        {"Main:013", "run_4"},
        {"Main:014", "run_5"},
        {"Main:015", "oceanball"},
        {"Main:016", "trampoline_1:trampoline_2"},
        {"Main:017", "seesaw_1:seesaw_2"},
        {"Main:018", "seesaw_3"},
        {"Main:019", "swings_1"},
        {"Main:020", "swings_2"},
        {"Main:021", "slide"},
        {"Main:022", "water"},
        {"Main:023", "compound_success"},
        {"Main:024", "compound_loss"},
        {"Main:025", "compound_run"},
        {"P004:001", "basketball_001"},
        {"P004:002", "basketball_002"},
        {"P004:003", "basketball_003"},
        {"P001:007", "P001_007"},
        {"Main:026", "camera"},
        {"p001:001", "p001_001"},
        {"p001:002", "p001_008"},
        {"p004:011", "p004_011"},
        {"p004:010", "p004_010"},
        {"Main:027", "Main_027"},
        {"Main:028", "Main_028"},
        {"Main:029", "Main_029"},
        {"Main:030", "Main_030"},
        {"Main:032", "Main_032"},
        {"Main:033", "Main_033"},
        {"Main:034", "Main_034"},
        {"p002:001", "p002_001"},
        {"p002:002", "p002_002"},
        {"p002:003", "p002_003_1:p002_003_2"},
        {"p002:005", "p002_005"},
        {"p002:004", "p002_004"},
        {"p004:001", "p004_001"},
        {"Common:038", "Common_031"},
        {"Common:039", "Common_039"},
    };
    const auto& group = SoundTemplate::Dic();
    // Both containers are read with the same index below, so a table of another length must stop
    // the test first.
    ASSERT_EQ(group.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index is printed here because a wrong key usually means that a row has moved. The
        // next check can then name the row by the expected key.
        EXPECT_EQ(group[i].key, cases[i].key) << i;
        EXPECT_EQ(group[i].Name, cases[i].Name) << cases[i].key;
    }
}

TEST(SoundTemplate, PlayingSettings) {
    // This map and the ones after it list exceptions. A row that is not listed must have the
    // default: "NoRepetitionRandom" for the mode, 1.0 for the volume and an empty text for the
    // mutex.
    const std::map<std::string, std::string> modes = {
        {"Main:001", "Order"}, {"P001:002", "Order"}, {"Main:003", "RepetitionRandom"}, {"Main:004", "RepetitionRandom"}};
    const std::map<std::string, float> volumes = {{"Common:button", 0.6f}, {"Common:close", 0.5f}, {"Common:popup", 0.5f}, {"Main:010", 0.7f}, {"Main:016", 0.4f}, {"Main:018", 0.8f}, {"Main:019", 0.8f}, {"Main:020", 0.8f}, {"P001:007", 0.4f}};
    // Rows that must have IsLoop set; a key not listed here must not loop. "Main:010" is in the
    // volume map too, as the settings are independent of each other.
    const std::vector<std::string> loops = {"BGM:001", "BGM:002", "BGM:003", "BGM:004",
                                            "Main:010", "p001:001", "Main:030"};
    // Three rows share this text. "Common:camera" is named in it, but its own MutexSoundID is
    // expected to be empty, so it has no entry in the map below.
    const std::string interfaceMutex = "Common:button,Common:popup,Common:close,Common:camera";
    // The lists are compared as text, so the order inside them matters. "Main:005" and
    // "Common:039" name each other, and each puts its own key first.
    const std::map<std::string, std::string> mutexes = {
        {"Common:button", interfaceMutex}, {"Common:close", interfaceMutex}, {"Common:popup", interfaceMutex}, {"Main:015", "Main:015"}, {"Main:005", "Main:005,Common:039"}, {"Common:039", "Common:039,Main:005"}};
    // Counts rows from 1, because it is raised at the top of the loop before it is used.
    int position = 0;
    for (const SoundTemplate& row : SoundTemplate::Dic()) {
        ++position;
        // The category is tied to the place in the table. Positions 30 to 36 run from "Common:035"
        // to "Main:004" and must be "VO"; positions 37 to 40 are the four "BGM:" rows; the rest
        // are "SFX". A row inserted or removed before position 40 shifts these ranges, and the
        // numbers have to move with it.
        const std::string category = position >= 37 && position <= 40 ? "BGM" : position >= 30 && position <= 36 ? "VO"
                                                                                                                 : "SFX";
        EXPECT_EQ(row.Category, category) << row.key;
        EXPECT_EQ(row.PlayMode, modes.count(row.key) ? modes.at(row.key) : "NoRepetitionRandom") << row.key;
        // Exact comparison works because both sides are floats made from the same decimal number.
        // For "Common:button" that is 0.6f, for an unlisted row 1.0f.
        EXPECT_EQ(row.Volume, volumes.count(row.key) ? volumes.at(row.key) : 1.0f) << row.key;
        EXPECT_EQ(row.IsLoop, std::find(loops.begin(), loops.end(), row.key) != loops.end()) << row.key;
        EXPECT_EQ(row.MutexSoundID, mutexes.count(row.key) ? mutexes.at(row.key) : "") << row.key;
        EXPECT_EQ(row.MutexAndStopSoundID, "") << row.key;
        EXPECT_EQ(row.Duration, 0.0f) << row.key;
        EXPECT_EQ(row.Delay, 0.0f) << row.key;
    }
}

TEST(SoundTemplate, KeysAreExact) {
    // Equal pointers show that both ways of writing the key reach the same row, not merely equal
    // rows.
    EXPECT_EQ(SoundTemplate::Tem("Common", "010"), SoundTemplate::Tem("Common:010"));
    // Both keys must exist before the rows are compared. If one were missing, the null pointer
    // would differ from the other row and the comparison would pass without proving anything.
    ASSERT_NE(SoundTemplate::Tem("P001:002"), nullptr);
    ASSERT_NE(SoundTemplate::Tem("p001:002"), nullptr);
    EXPECT_NE(SoundTemplate::Tem("P001:002"), SoundTemplate::Tem("p001:002"));
    // Confirms that the lower-case key gets its own clip and not the long list of comments that
    // belongs to "P001:002".
    EXPECT_EQ(SoundTemplate::Tem("p001:002")->Name, "p001_008");
    // Four near misses: a number that "P001" does not have, a prefix in the wrong letter case, a
    // number without its leading zero, and "Common_010", which is the name of a clip and not a
    // key.
    for (const char* key : {"P001:003", "common:010", "Common:10", "Common_010"}) {
        EXPECT_EQ(SoundTemplate::Tem(key), nullptr) << key;
    }
    // "Common:" rows 1 to 32, "Common:038" and "Common:039".
    EXPECT_EQ(SoundTemplate::Lis("Common").size(), 34u);
    EXPECT_EQ(SoundTemplate::Lis("BGM").size(), 4u);
    tabletest::ScopedLanguage chinese(SystemLanguage::Chinese);
    // With the language set to Chinese the table must still give all 85 rows.
    EXPECT_EQ(SoundTemplate::Dic().size(), 85u);
}

} // namespace
