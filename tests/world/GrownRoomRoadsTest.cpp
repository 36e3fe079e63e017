// The room's roads after the eggs road (support/EggsRoadStages.h), each a stage of its own on a copy of
// the room the eggs road leaves, on the wall clock that road left (moving on with the frames) and the
// road driver's seed, as the real runner's room roads play them (tests/roads/RoomRoadsTest.cpp):
// - feed: five hours later, pet001 made hungry (0.2 in the save) eats from the food box three times, its
//   third meal's trash is tapped for a heart, then the network goes and the game goes to the background;
// - toy: twenty minutes later, with the jumper game's first two prizes won and claimed, pet001 is carried
//   onto the trampoline (the room panning along at the screen's edge), bounces and jumps off for a heart.
// - settings: ten minutes later, the HUD's settings button opens the panel; the sound switch mutes the
//   game, the rate-us button sends the player to the store page and the close button puts the panel away;
// - the daily bonus on three days, each its own start at 18:00: day 1 and, for a granted video, day 2,
//   then the rate-us note behind it tapped and the player away six seconds; the next day day 3 and a video
//   not watched to the end; the third day offline, days 4 and 5 and a trip to the background.
// An outside reader checks the save file and the preferences after each. With PETGAME_RECORD_ROADS set to
// a folder, each stage's touches are written there (feed.road, toy.road, settings.road, bonus1.road ..
// bonus3.road) for the runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "panels/DailyBonusMainScript.h"
#include "panels/FiveStarRateScript.h"
#include "panels/GameSettingPanelScript.h"
#include "shell/GameSettingUtil.h"
#include "room_objects/Collideable.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/ToyTrampoline.h"
#include "support/EggsRoadStages.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/RoadRecorder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EggsRoadStages;
using testsupport::GameRoad;
using testsupport::RoadDriver;
using testsupport::SavedPairs;

constexpr int kFps = RoadDriver::kFrameRate;

// The room the eggs road leaves (its persistent folder) and the wall clock at its end, made once a process.
struct GrownRoom {
    testsupport::TempDir dir{"petgame-grown-room"};
    fs::path folder;
    engine::DateTime clock;
};

class GrownRoomRoadsTest : public ::testing::Test {
protected:
    static std::unique_ptr<GrownRoom>& Kept() {
        static std::unique_ptr<GrownRoom> kept;
        return kept;
    }
    // The eggs road's four stages into a folder of their own, kept when they go through.
    static void MakeGrownRoom() {
        testsupport::TempDir dir{"petgame-grown-room-road"};
        GameRoad game{dir.Path()};
        EggsRoadStages stages{game};
        RoadDriver road(*engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0));
        road.SetWallClockRunsWithFrames(true);
        for (int stage = 0; stage < 4; ++stage) {
            SCOPED_TRACE("eggs road stage " + std::to_string(stage + 1));
            stages.Play(road, stage);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
        }
        auto kept = std::make_unique<GrownRoom>();
        kept->folder = kept->dir / "persistent";
        fs::copy(game.persistent(), kept->folder, fs::copy_options::recursive);
        kept->clock = engine::Clock::now();
        Kept() = std::move(kept);
    }

    void SetUp() override {
        if (!Kept()) MakeGrownRoom();
        ASSERT_TRUE(Kept()) << "the eggs road did not go through";
        fs::remove_all(game.persistent());
        fs::copy(Kept()->folder, game.persistent(), fs::copy_options::recursive);
        road.emplace(Kept()->clock);
        road->SetWallClockRunsWithFrames(true);
    }
    void TearDown() override { road.reset(); }

    // Sets one pair in the saved file as a player's earlier play would have left it, the way the runner's
    // room roads do it from outside.
    void SetSaved(const std::string& key, const std::string& value) const {
        const fs::path file = game.persistent() / SavedData::SAVED_DATA_FILE;
        nlohmann::json saved = nlohmann::json::parse(engine::Files::ReadText(file).value_or(""), nullptr, false);
        ASSERT_TRUE(saved.is_object() && saved["pairs"].is_array());
        bool found = false;
        for (nlohmann::json& pair : saved["pairs"])
            if (pair["k"] == key) {
                pair["v"] = value;
                found = true;
            }
        if (!found) saved["pairs"].push_back({{"k", key}, {"v", value}});
        std::ofstream(file) << saved.dump(1, '\t');
    }
    void SetPref(const std::string& key, int value) const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        prefs->SetInt(key, value);
        prefs->Save();
    }
    std::string PrefText(const std::string& key) const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        return prefs ? prefs->GetString(key, "") : std::string("<no prefs>");
    }
    // One stage of play: the room reached, `play`, the game closed; then its touches recorded as `file`.
    // `atStart` runs in the stage's first frame, before the game has loaded.
    void PlayStage(const std::function<void()>& play, const std::string& file, const std::string& about,
                   const std::function<void()>& atStart = {}) {
        stages.StartStage(*road);
        if (atStart) atStart();
        stages.ReachRoom(*road);
        if (HasFatalFailure()) return;
        play();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road->EndStage(GameRoad::TearDown));
        testsupport::RecordRoad(*road, road->scripts().size() - 1, file,
                                about + "\nRecorded by the world tests' grown room roads (PETGAME_RECORD_ROADS).");
    }
    static double Number(const std::string& text) { return std::stod(text); }
    int PrefInt(const std::string& key) const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        return prefs ? prefs->GetInt(key, 0) : -1;
    }

    // The daily bonus panel once nothing animates on it (its mask is down).
    static Quova::MODULE::DailyBonus::DailyBonusMainScript* SettledBonusPanel() {
        auto* panel = engine::GameObject::FindObjectOfType<Quova::MODULE::DailyBonus::DailyBonusMainScript>();
        if (panel == nullptr) return nullptr;
        const engine::RectTransform* mask = panel->panelMask.Get();
        return mask && mask->gameObject()->activeInHierarchy() ? nullptr : panel;
    }
    // A button of the settled panel, once it shows.
    template <class Handle>
    void TapOnBonusPanel(Handle Quova::MODULE::DailyBonus::DailyBonusMainScript::*button, const std::string& what) {
        RoadDriver& r = *road;
        auto shown = [&]() -> const engine::GameObject* {
            auto* panel = SettledBonusPanel();
            const auto* target = panel ? (panel->*button).Get() : nullptr;
            return target && target->gameObject()->activeInHierarchy() ? target->gameObject() : nullptr;
        };
        ASSERT_TRUE(r.WaitFor([&] { return shown() != nullptr; }, 15 * kFps, what));
        // The button's own entrance (it grows in) settles before a player's finger gets there.
        r.Step(30);
        ASSERT_NE(shown(), nullptr) << what;
        ASSERT_TRUE(r.Tap(shown())) << what;
    }
    // Day `tile` claimed and the one-more offer taken; "Lose it" then closes the panel unless the offer's
    // gift was the last day.
    void ClaimADayAndOneMore(bool thenLoseIt) {
        using Quova::MODULE::DailyBonus::DailyBonusMainScript;
        TapOnBonusPanel(&DailyBonusMainScript::theDay, "the day's tile");
        if (HasFatalFailure()) return;
        // The day's gift on its way (the panel's buttons stand a moment before the mask comes up).
        road->Step(kFps);
        TapOnBonusPanel(&DailyBonusMainScript::getMoreBtn, "One More");
        if (HasFatalFailure()) return;
        auto* host = dynamic_cast<engine::DesktopHost*>(&engine::Host());
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(road->WaitFor([&] { return host->isPlayingVideo(); }, 3 * kFps, "the video"));
        ASSERT_TRUE(road->WaitFor([&] { return !host->isPlayingVideo(); }, 15 * kFps, "the video's end"));
        road->Step(kFps);
        if (thenLoseIt) {
            TapOnBonusPanel(&DailyBonusMainScript::thanksBtn, "Lose it");
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(road->WaitFor(
            [] { return engine::GameObject::FindObjectOfType<Quova::MODULE::DailyBonus::DailyBonusMainScript>() == nullptr; },
            15 * kFps, "the panel closed"));
    }

    testsupport::TempDir dir{"petgame-grown-room-roads"};
    GameRoad game{dir.Path()};
    EggsRoadStages stages{game};
    std::optional<RoadDriver> road;
};

TEST_F(GrownRoomRoadsTest, FiveHoursLaterAHungryPetIsFedThreeTimesAndItsTrashPaysAHeartBeforeGoingOffline) {
    const SavedPairs before = stages.Saved();
    road->Gap(5 * 3600);
    SetSaved("pet001HungerValue", "0.2");
    PlayStage(
        [&] {
            RoadDriver& r = *road;
            const engine::Vector2 trash = EggsRoadStages::MealsFromTheFoodBox(r, EggsRoadStages::Pet(AnimalTypes::pet001), 3);
            if (HasFatalFailure()) return;
            EggsRoadStages::TapTrash(r, trash);
            if (HasFatalFailure()) return;
            r.Step(100);
            // The batch with the heart cannot go out and stays queued.
            r.Network(false);
            r.Step();
            r.Pause(true);
            r.Step(10);
        },
        "feed.road",
        "Five hours after the egg road, pet001 made hungry (hunger 0.2 in the save): the food box dragged onto\n"
        "it three times, each meal raising the meter by 0.4; the third meal leaves trash, which is tapped for a\n"
        "heart once no pet stands over it; then the network goes away and the game to the background.");
    if (HasFatalFailure()) return;
    const SavedPairs after = stages.Saved();
    for (const char* key : {"pet001", "pet002", "tovra001", "AnimalId", "IsGetPetDress"}) EXPECT_EQ(after[key], before[key]) << key;
    EXPECT_NEAR(Number(after["pet001HungerValue"]), 1.0, 0.01) << "three meals from 0.2";
    EXPECT_EQ(after["TrashList"], R"({"list":[]})") << "the trash was tapped away";
    EXPECT_NE(PrefText("BQJsonName").find(R"("$action":"background")"), std::string::npos) << PrefText("BQJsonName");
}

TEST_F(GrownRoomRoadsTest, TwentyMinutesLaterAPetCarriedOntoTheTrampolineBouncesAndEarnsAHeart) {
    SetPref("Get_Item_Count", 2);
    SetSaved("Item_Pet_bed02_claimed", "1");
    SetSaved("Item_Trampoline_claimed", "1");
    road->Gap(1200);
    int hearts = -1;
    PlayStage(
        [&] {
            RoadDriver& r = *road;
            const std::size_t from = r.logs().size();
            ToyTrampoline* trampoline = nullptr;
            ASSERT_TRUE(r.WaitFor(
                [&] {
                    if (ItemsDisplay* items = ItemsDisplay::instance())
                        for (const RoomItem& entry : items->roomItems)
                            if (entry.name == "Trampoline" && entry.item) trampoline = entry.item->GetComponent<ToyTrampoline>();
                    return trampoline != nullptr;
                },
                2 * kFps, "the trampoline"));
            AnimalBehaviour* pet = EggsRoadStages::Pet(AnimalTypes::pet001);
            ASSERT_NE(pet, nullptr);
            ASSERT_TRUE(r.WaitFor([&] { return pet->state() == AnimalState::Walking || pet->state() == AnimalState::Waiting; },
                                  20 * kFps, "pet001 about"));
            EggsRoadStages::CarryOnto(r, pet, trampoline->gameObject(),
                                      EggsRoadStages::DropCollider<Collideable>(trampoline->gameObject()));
            if (HasFatalFailure()) return;
            ASSERT_TRUE(r.WaitFor([&] { return trampoline->state == ToyState::Equipped; }, 3 * kFps, "pet001 on the trampoline"));
            ASSERT_TRUE(r.WaitFor([&] { return trampoline->state == ToyState::Empty; }, 12 * kFps, "pet001 off the trampoline"));
            r.Step(kFps);
            hearts = EggsRoadStages::Tracked(r, from, "getHeart", R"("v1":"16","v2":"1")");
        },
        "toy.road",
        "Twenty minutes after the egg road, with the first two prizes of the jumper game won and claimed (the\n"
        "bed and the trampoline stand in the room): pet001 carried to the trampoline, the room panning along at\n"
        "the screen's edge where it stands out of view, and let go over it; it bounces and jumps out, earning a\n"
        "heart.");
    if (HasFatalFailure()) return;
    EXPECT_EQ(hearts, 1) << "one heart for the pet put in the toy";
    EXPECT_EQ(stages.Saved()["Item_Trampoline_claimed"], "1");
}

TEST_F(GrownRoomRoadsTest, TenMinutesLaterTheSettingsPanelMutesTheGameAndOpensTheStorePage) {
    road->Gap(600);
    std::size_t storeCalls = 0;
    PlayStage(
        [&] {
            RoadDriver& r = *road;
            World* room = World::instance();
            ASSERT_TRUE(r.WaitFor([&] { return !room->popupActive; }, 10 * kFps, "the room's touches"));
            r.Step(kFps);
            ASSERT_TRUE(r.Tap(CommonUI::Instance()->settingButton.Get()));
            GameSettingPanelScript* panel = nullptr;
            ASSERT_TRUE(r.WaitFor([&] { return (panel = engine::GameObject::FindObjectOfType<GameSettingPanelScript>()) != nullptr; },
                                  2 * kFps, "the settings panel"));
            // Its opening glide.
            r.Step(90);
            ASSERT_TRUE(r.Tap(panel->musicBtn->gameObject()));
            r.Step(60);
            const auto* host = dynamic_cast<engine::DesktopHost*>(&engine::Host());
            ASSERT_NE(host, nullptr);
            const std::size_t calls = host->calls().size();
            ASSERT_TRUE(r.Tap(panel->rateUsBtn->gameObject()));
            r.Step(60);
            for (std::size_t i = calls; i < host->calls().size(); ++i)
                storeCalls += host->calls()[i].param.value_or("").find("details?id=") != std::string::npos;
            ASSERT_NE(panel->closeBtn.Get(), nullptr);
            ASSERT_TRUE(r.Tap(panel->closeBtn->gameObject()));
            ASSERT_TRUE(r.WaitFor([] { return engine::GameObject::FindObjectOfType<GameSettingPanelScript>() == nullptr; }, 3 * kFps,
                                  "the panel closed"));
            r.Step(30);
        },
        "settings.road",
        "Ten minutes after the egg road: the HUD's settings button opens the panel; the sound switch mutes the\n"
        "game, the rate-us button asks the host for the store page, and the close button puts the panel away.");
    if (HasFatalFailure()) return;
    EXPECT_EQ(PrefInt("isSound2DMute"), 1);
    EXPECT_EQ(storeCalls, 1u) << "the store page went to the host once";
}

TEST_F(GrownRoomRoadsTest, TheDailyBonusOverThreeDaysWithGrantedAndRefusedVideosTheRateUsNoteAndAnOfflineDay) {
    // Day 1: day 1 and the granted video's day 2; behind the panel the rate-us note, its store page and six
    // seconds away.
    road->wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 6, 3, 18, 0, 0));
    PlayStage(
        [&] {
            RoadDriver& r = *road;
            ClaimADayAndOneMore(true);
            if (HasFatalFailure()) return;
            const engine::GameObject* note = nullptr;
            ASSERT_TRUE(r.WaitFor(
                [&] {
                    auto* rate = engine::GameObject::FindObjectOfType<FiveStarRateScript>();
                    note = rate && rate->gameObject()->activeInHierarchy() ? rate->gameObject() : nullptr;
                    return note != nullptr;
                },
                10 * kFps, "the rate-us note"));
            r.Step(30);
            ASSERT_TRUE(r.Tap(note));
            r.Step(10);
            r.Focus(false);
            r.Pause(true);
            r.Step(6 * kFps);
            r.Pause(false);
            r.Focus(true);
            r.Step(2 * kFps);
        },
        "bonus1.road",
        "The first day the bonus is due (more than a day after the first start), 18:00: day 1 tapped, then One\n"
        "More (the host's video is watched and granted) gives day 2; \"Lose it\" closes the panel. Behind it the\n"
        "rate-us panel: a tap opens the store page, the player is away six seconds and comes back to its reward.");
    if (HasFatalFailure()) return;
    EXPECT_NE(PrefText("getted_items").find("neck_2"), std::string::npos) << PrefText("getted_items");
    EXPECT_NE(PrefText("getted_items").find("hair_3"), std::string::npos) << "the granted video's day 2";
    EXPECT_EQ(PrefInt("Is_Reviewed_Store"), 1) << "the rate-us note paid";

    // Day 2: day 3, and a video the viewer leaves before its end keeps day 4 back.
    game.hostSettings.rewardVideoEarned = false;
    road->wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 6, 4, 18, 0, 0));
    PlayStage([&] { ClaimADayAndOneMore(true); if (!HasFatalFailure()) road->Step(3 * kFps); }, "bonus2.road",
              "The next day, 18:00: day 3 tapped (30 hearts), then One More, whose video the host's player does not\n"
              "watch to the end, so day 4 stays for tomorrow; \"Lose it\" closes the panel.");
    if (HasFatalFailure()) return;
    EXPECT_EQ(PrefText("getted_items").find("hat_3"), std::string::npos) << "the unwatched video kept day 4 back";

    // Day 3, offline from the start: day 4, and day 5 for the video, which closes the panel by itself; the
    // batch that cannot go out is kept.
    game.hostSettings.rewardVideoEarned = true;
    road->wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 6, 5, 18, 0, 0));
    PlayStage(
        [&] {
            ClaimADayAndOneMore(false);
            if (HasFatalFailure()) return;
            road->Pause(true);
            road->Step(5);
            road->Pause(false);
            road->Step(5);
        },
        "bonus3.road",
        "The third day, 18:00, with the network gone from the start: day 4 tapped, then One More, whose video the\n"
        "host still plays to the end, so day 5 comes too and the panel closes by itself; the game goes to the\n"
        "background and back, keeping the tracking batch it could not send.",
        [&] { road->Network(false); });
    if (HasFatalFailure()) return;
    EXPECT_NE(PrefText("getted_items").find("hat_3"), std::string::npos) << PrefText("getted_items");
    EXPECT_NE(PrefText("getted_items").find("dress_3"), std::string::npos) << PrefText("getted_items");
    EXPECT_NE(PrefText("BQJsonName").find(R"("$action":"enterMap")"), std::string::npos) << PrefText("BQJsonName");
}

} // namespace
