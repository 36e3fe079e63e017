// Gift boxes and trash in the shipped room "Main": the saved lists and their fault forms, the trash's
// expiry and its check every 5 s, the tap that pays a heart, the gift boxes' places by kind, their
// first-frame sound, pictures and pulse, and what a tap on each kind does.
#include <gtest/gtest.h>

#include <set>

#include "app_frame/RZSound2D.h"
#include "economy/CommonUI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/graphics/Camera.h"
#include "engine/json/Json.h"
#include "engine/physics2d/Collider2D.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/Giftbox.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/Touchable.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "world/RoomFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Runs the room's trash and gift boxes from the stored lists through to taps. A test writes
// "TrashList" or "GiftList" into SavedData, Load saves the store and opens the room, and after
// some frames the live list, the objects and the stored JSON are compared. What the room is to
// read at its start must be set before Load. Two clocks are in play: Step and Advance run the
// frames, while ages and time stamps follow wallClock(), which a test moves by hand. The two plain
// TESTs call static functions and need no room.
class GiftsTrash : public roomtest::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // The HUD shows (and so its hearts fly where they start) once the first pet has grown.
        GameDataManager::SetPetGrowUp("pet001");
    }
    // The room reads the store from its file when the scene comes.
    World* Load() {
        SavedData::Save();
        return LoadMain();
    }
    static std::int64_t Now() { return GameUtil::GetTimeStampL(); }
    // Builds one stored record as JSON text by hand, so a test can also give types and ages the
    // room has to refuse. The start is in seconds, and coinAmount is fixed at 1.
    static std::string Trash(float x, float z, int type, std::int64_t start) {
        return "{\"x\":" + std::to_string(x) + ",\"z\":" + std::to_string(z) + ",\"type\":" + std::to_string(type) +
            ",\"coinAmount\":1,\"addStartTime\":" + std::to_string(start) + "}";
    }
    // Leaves out boxes already marked destroyed, so a box opened earlier in the same test is not
    // found again.
    static std::vector<Giftbox*> Boxes() {
        std::vector<Giftbox*> out;
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            if (!box->gameObject()->isDestroyed()) out.push_back(box);
        return out;
    }
    // Gives the first standing box of the kind, or null when there is none; with several of one
    // kind, which comes first depends on the search order.
    static Giftbox* BoxOf(GiftboxType type) {
        for (Giftbox* box : Boxes())
            if (box->type == type) return box;
        return nullptr;
    }
    // A missing key reads as an empty object. The parse result is dereferenced unchecked, so the
    // stored text has to be valid JSON.
    static engine::Json Saved(const std::string& key) {
        return *engine::ParseJson(SavedData::GetJSON(key, "{}").value_or("{}"));
    }
    // Where the hearts of a flight that has just begun stand: the copies of the HUD's heart icon.
    static std::vector<Vector3> FlightStarts() {
        std::vector<Vector3> out;
        GameObject* icon = CommonUI::Instance() ? CommonUI::Instance()->heartIcon.Get() : nullptr;
        for (std::size_t i = 0; icon && i < icon->parent()->childCount(); ++i) {
            GameObject* c = icon->parent()->GetChild(i);
            if (c != icon && !c->isDestroyed() && c->name().rfind("heartIcon", 0) == 0)
                out.push_back(c->transform()->position());
        }
        return out;
    }
    // Counts the sources playing at this moment, the background music left out. Other effects may
    // be running, so tests compare it with an earlier count.
    static int PlayingEffects() {
        int n = 0;
        if (RZSound2D* sound = RZSound2D::Instance())
            for (auto* source : sound->gameObject()->GetComponentsInChildren<engine::AudioSource>(true))
                if (source != sound->BackgroundSource() && source->isPlaying()) ++n;
        return n;
    }
    // Changes x alone; the camera's height and depth stay as the load left them.
    static void MoveCamera(World* room, float x) {
        Vector3 p = room->gameCamera->transform()->position();
        p.x = x;
        room->gameCamera->transform()->SetPosition(p);
    }
    static DarnTouchRef Finger(World* room) {
        return std::make_shared<DarnTouch>(engine::Touch{}, room->gameCamera.Get());
    }
};

// With n templates the draw runs over n - 1 values, and index 3 is the one left out. For n = 6 the
// draws 0 to 4 must give 0, 1, 2, 4, 5: draws below 3 stay under it, 3 becomes 4 and 4 becomes 5.
TEST(TrashIndex, ARandomDrawNeverGivesTheCoin) {
    const std::vector<std::pair<int, std::set<int>>> table = {
        {4, {0, 1, 2}}, {5, {0, 1, 2, 4}}, {6, {0, 1, 2, 4, 5}}};
    for (const auto& [n, expected] : table) {
        std::set<int> drawn;
        for (int r = 0; r < n - 1; ++r) drawn.insert(World::TrashIndex(r));
        EXPECT_EQ(drawn, expected) << n << " templates";
    }
}

TEST_F(GiftsTrash, StoredTrashComesBackExpiredOrUnplaceableRecordsAreLeftOutAndTheCheckClearsAt600s) {
    const std::int64_t now = Now();
    // One record to keep and three to drop: 599 s old stays, exactly 600 s is already expired, and
    // types 7 and -1 have no template.
    SavedData::SetJSON("TrashList", "{\"list\":[" + Trash(1.5f, -2.0f, 1, now - 599) + "," + Trash(2.0f, -3.0f, 0, now - 600) + "," + Trash(3.0f, -3.0f, 7, now) + "," + Trash(4.0f, -3.0f, -1, now) + "]}");
    World* room = Load();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->listTrash.list.size(), 1u);
    GameObject* trash = room->listTrash.list[0].go.Get();
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->parent(), room->trashParent.Get());
    EXPECT_NEAR(trash->transform()->position().x, 1.5f, 1e-4f);
    // Only x and z are stored; the height comes from the depth as z / 2.7475, here -2 / 2.7475 =
    // -0.728.
    EXPECT_NEAR(trash->transform()->position().y, -2.0f / 2.7475f, 1e-4f);
    EXPECT_EQ(trash->GetComponent<Touchable>()->trashData.type, 1);
    // Two warnings for four records: the bad types are reported, the expired one is dropped
    // without this line.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "names no trash template"), 2);

    // The stored list holds the one record, its five fields in order and no object link.
    const engine::Json saved = Saved("TrashList");
    ASSERT_EQ(saved["list"].size(), 1u);
    // Walking the record instead of asking for known keys also catches an extra field, such as the
    // object link, and a changed order.
    std::vector<std::string> keys;
    for (auto it = saved["list"][0].begin(); it != saved["list"][0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "z", "type", "coinAmount", "addStartTime"}));
    EXPECT_EQ(saved["list"][0]["addStartTime"].get<std::int64_t>(), now - 599);

    // 599 s old at the first check 5 s in: stays. A second later it has lain 600 s: the next check clears it.
    Advance(5.0);
    // Advance ran 5 s of frames but left the wall clock alone, so the record is still 599 s old.
    EXPECT_EQ(room->listTrash.list.size(), 1u);
    wallClock().Advance(engine::TimeSpan::FromSeconds(1));
    Advance(5.0);
    EXPECT_TRUE(room->listTrash.list.empty());
    EXPECT_FALSE(trash->activeSelf());
    EXPECT_TRUE(Saved("TrashList")["list"].empty());
}

TEST_F(GiftsTrash, TrashInsideAToyBedSeesawOrStationGoesAtTheNextCheckAndAPetLeavesNoneThere) {
    // A point found inside a toy is logged as an error, which would otherwise fail the test.
    failOnErrorLogs = false;
    World* room = Load();
    ASSERT_NE(room, nullptr);
    const std::vector<std::pair<TouchableTypes, bool>> kinds = {
        {TouchableTypes::Toy, true}, {TouchableTypes::Bed, true}, {TouchableTypes::Seesaw, true}, {TouchableTypes::TovraDress, true}, {TouchableTypes::PetDress, true}, {TouchableTypes::Animal, false}, {TouchableTypes::Trash, false}};
    // Boxes 1 wide stand 3 apart, from x = -6. Each centre is tested, then a point 2 to the right,
    // which lies beyond the box's edge at 0.5.
    float x = -6.0f;
    for (const auto& [kind, inside] : kinds) {
        GameObject* thing = GameObject::Create("thing");
        thing->transform()->SetPosition({x, -1.0f, 0.0f});
        thing->AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 1.0f});
        thing->AddComponent<Touchable>()->type = kind;
        Step();
        // The point's depth is -2.7475 while the box stands at 0: only x and y decide whether it
        // is inside.
        EXPECT_EQ(room->isInToyOrBed({x, -1.0f, -2.7475f}), inside) << int(kind);
        EXPECT_FALSE(room->isInToyOrBed({x + 2.0f, -1.0f, 0.0f})) << int(kind);
        x += 3.0f;
    }
    // The line of a hit comes at most once a second, however often pets ask.
    EXPECT_EQ(CountLogs(engine::LogType::Error, ":在互动道具内部，不产生此垃圾"), 1);

    // Depth -2.7475 puts both at height -1, level with the boxes. The first lies at the centre of
    // the toy at -6; the second, at -4, falls in the gap between the toy's edge at -5.5 and the
    // bed's at -3.5. Both start now, so age cannot be what removes one.
    TrashData inToy(-6.0f, -2.7475f, 2, 1, Now());
    TrashData outside(-4.0f, -2.7475f, 2, 1, Now());
    // Goes by pointer because PlaceTrash fills in the record's object link. The list takes a copy,
    // so the record has to be placed before it is pushed.
    for (TrashData* record : {&inToy, &outside}) {
        ASSERT_NE(room->PlaceTrash(*record), nullptr);
        room->listTrash.list.push_back(*record);
    }
    GameObject* toyTrash = inToy.go.Get();
    Advance(5.0);
    ASSERT_EQ(room->listTrash.list.size(), 1u);
    EXPECT_EQ(room->listTrash.list[0].go.Get(), outside.go.Get());
    EXPECT_FALSE(toyTrash->activeSelf());
    EXPECT_EQ(Saved("TrashList")["list"].size(), 1u);
}

TEST_F(GiftsTrash, TappingTrashPaysAHeartFromItsPlaceLessTheCameraAndTakesItOffTheList) {
    World* room = Load();
    ASSERT_NE(room, nullptr);
    TrashData record(3.0f, -2.7475f, 0, 1, Now());
    GameObject* trash = room->PlaceTrash(record);
    ASSERT_NE(trash, nullptr);
    room->listTrash.list.push_back(record);
    // Stores the record first, so that the empty stored list checked below shows that the tap
    // itself saved.
    room->SaveTrash();
    MoveCamera(room, 2.0f);

    trash->GetComponent<Touchable>()->Touch(Finger(room));
    const std::vector<Vector3> starts = FlightStarts();
    ASSERT_EQ(starts.size(), 1u) << "one heart flies";
    // The trash is at x = 3 and the camera at 2, so the heart starts at 3 - 2 = 1. Its y is
    // -2.7475 / 2.7475 = -1.
    EXPECT_NEAR(starts[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(starts[0].y, -1.0f, 1e-4f);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Common:010"));
    EXPECT_FALSE(trash->activeSelf());
    EXPECT_TRUE(room->listTrash.list.empty());
    EXPECT_TRUE(Saved("TrashList")["list"].empty());
    EXPECT_EQ(Events("getHeart", R"("v1":"5","v2":"1")"), 1);
}

TEST_F(GiftsTrash, AGiftBoxStandsWhereItsKindPutsIt) {
    World* room = Load();
    ASSERT_NE(room, nullptr);
    MoveCamera(room, 4.0f);
    // An anchor gives x and height; the depth expected of the box is the height times 2.7475, the
    // reverse of how trash gets its height.
    auto anchor = [room](const char* name) {
        const Vector3 p = room->FindAnchor(name)->transform()->position();
        return Vector3{p.x, p.y, p.y * 2.7475f};
    };
    const Vector3 egg = room->GetEggXPos(-1);
    struct Case {
        int type;
        std::optional<Vector3> at; // none: near the camera's x at depth 1.5
        const char* name;
        int coins;
    };
    // Type 9 is no named kind and must be placed like types 1 and 2, near the camera. The coin
    // box's height again follows its depth: -10.5 / 2.7475 = -3.8217.
    const std::vector<Case> table = {
        {0, Vector3{5.85f, -3.8216562f, -10.5f}, "", 10}, {1, std::nullopt, "", 0}, {2, std::nullopt, "", 0}, {3, anchor("Compound_pos"), "Compound", 0}, {4, Vector3{egg.x, egg.z / 2.7475f, egg.z}, "", 0}, {5, anchor("Tovra_dress_pos"), "Tovra_dress", 0}, {6, anchor("Pet_dress_pos"), "Pet_dress", 0}, {9, std::nullopt, "", 0}};
    for (const Case& c : table) {
        GameObject* box = room->CreateGift(GiftboxType(c.type), false, {}, false, true);
        ASSERT_NE(box, nullptr) << c.type;
        const Vector3 p = box->transform()->position();
        if (c.at) {
            EXPECT_NEAR(p.x, c.at->x, 1e-4f) << c.type;
            EXPECT_NEAR(p.y, c.at->y, 1e-4f) << c.type;
            EXPECT_NEAR(p.z, c.at->z, 1e-3f) << c.type;
        } else {
            // The x is spread by up to 0.4 around the camera's 4, so between 3.6 and 4.4 passes.
            // Height and depth are fixed: 1.5 / 2.7475 = 0.54595.
            EXPECT_LE(std::fabs(p.x - 4.0f), 0.4f) << c.type;
            EXPECT_NEAR(p.y, 0.5459509f, 1e-5f) << c.type;
            EXPECT_NEAR(p.z, 1.5f, 1e-5f) << c.type;
        }
        const GiftData& listed = room->listGifts.list.back();
        EXPECT_EQ(listed.type, c.type);
        EXPECT_EQ(listed.giftName, c.name);
        EXPECT_EQ(listed.coinAmount, c.coins);
        // The component reads 10 for every kind in the table, though the record holds 10 for the
        // coin box and 0 for the others.
        EXPECT_EQ(box->GetComponent<Giftbox>()->giftCoinsAmount, 10);
    }
    EXPECT_EQ(SavedData::GetInt("CoinGiftActive", 0), 1);
    // Counted before the two boxes below are made: one stored record for each row, the unnamed
    // type 9 included.
    EXPECT_EQ(Saved("GiftList")["list"].size(), table.size());
    // The coin box ignores a custom point; an ItemLevel box takes its x.
    EXPECT_NEAR(room->CreateGift(GiftboxType::Coins, true, {-3, 0, -0.5f}, false, false)->transform()->position().x,
                5.85f, 1e-4f);
    // The same spread applies around a custom point: x may lie between -3.4 and -2.6.
    EXPECT_LE(std::fabs(room->CreateGift(GiftboxType::ItemLevel, true, {-3, 0, -0.5f}, false, false)
                            ->transform()
                            ->position()
                            .x +
                        3.0f),
              0.4f);
}

TEST_F(GiftsTrash, StoredGiftsComeBackByKindBadTypesAreLeftOutAndTwoAdultsBringTheMachineBoxOnce) {
    // One good record stored at x = -20, one with a number outside the kinds and one whose type is
    // text. Each bad one must cost a warning and leave the good one standing.
    SavedData::SetJSON("GiftList", R"({"list":[{"x":-20,"y":0,"z":0,"type":0,"coinAmount":10,"giftName":""},)"
                                   R"({"x":1,"y":0,"z":0,"type":-2,"coinAmount":0,"giftName":""},)"
                                   R"({"x":1,"y":0,"z":0,"type":"bed","coinAmount":0,"giftName":""}]})");
    for (const char* pet : {"pet001", "pet002"}) SavedData::SetInt(pet, 3);
    World* room = Load();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "has no gift type"), 2);
    Giftbox* coins = BoxOf(GiftboxType::Coins);
    ASSERT_NE(coins, nullptr);
    EXPECT_NEAR(coins->transform()->position().x, 5.85f, 1e-4f) << "placed by its kind, not at -20";
    // It stands at depth -10.5, nearer the back than the pets walk: still in front of the room camera.
    EXPECT_TRUE(Giftbox::IsInView(coins->transform()->position()));

    // Two adults: the machine's box at "Compound" the next frame, once.
    Step(3);
    EXPECT_EQ(SavedData::GetInt("MatchingMachineUnlocked", 0), 1);
    EXPECT_TRUE(room->matchingMachineUnlocked);
    const engine::Json gifts = Saved("GiftList");
    ASSERT_EQ(gifts["list"].size(), 2u) << gifts.dump();
    EXPECT_EQ(gifts["list"][0]["type"], 0);
    EXPECT_EQ(gifts["list"][1]["type"], 3);
    EXPECT_EQ(gifts["list"][1]["giftName"], "Compound");
    Giftbox* machine = BoxOf(GiftboxType::MatchingMachine);
    ASSERT_NE(machine, nullptr);
    EXPECT_NEAR(machine->transform()->position().x, room->FindAnchor("Compound_pos")->transform()->position().x, 1e-4f);
    EXPECT_TRUE(room->uiFoodBox->activeSelf()) << "the food box shows with an adult";
}

TEST_F(GiftsTrash, BoxesMadeInOneFramePlayTheirSoundOnceNoneOutOfViewAndShowOneOfThreePictures) {
    World* room = Load();
    ASSERT_NE(room, nullptr);
    Step(30);
    // The baseline for both halves of the test: the far box must leave it unchanged, the three
    // near ones together raise it by one.
    const int before = PlayingEffects();
    // Puts the camera 40 units from the box made at x = 20, well out of its view.
    MoveCamera(room, -20.0f);
    room->CreateGift(GiftboxType::ItemLevel, true, {20.0f, 0, 0}, true, false);
    Step();
    EXPECT_EQ(CountLogs(engine::LogType::Log, "giftbox is InView"), 0);
    EXPECT_EQ(PlayingEffects(), before);
    MoveCamera(room, 0.0f);
    for (int i = 0; i < 3; ++i) room->CreateGift(GiftboxType::ItemLevel, false, {}, true, false);
    Step();
    // The log lines tell how many boxes saw themselves in view, the effect count how many sounds
    // came of it: three lines, one sound.
    EXPECT_EQ(CountLogs(engine::LogType::Log, "giftbox is InView"), 3);
    EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Main:005"));
    EXPECT_EQ(PlayingEffects(), before + 1);
    // The far box is still standing, so it is checked here too: a box out of view must have its
    // picture as well.
    for (Giftbox* box : Boxes()) {
        auto* picture = box->spriteRenderer->gameObject()->GetComponent<DynamicAsset>();
        EXPECT_TRUE((std::set<std::string>{"lwh001.png", "lwh002.png", "lwh003.png"}).count(picture->spriteName()))
            << picture->spriteName();
        EXPECT_NE(picture->mainTexture(), nullptr);
    }
    // The box grows in towards full size.
    Advance(3.0);
    EXPECT_NEAR(Boxes()[0]->transform()->localScale().x, 1.0f, 0.01f);
}

// The scale swings by 0.04 around 1.04, lowest a quarter into each second and highest at three
// quarters. 0.25 and 1.25 both give 1.0, which fixes the period at one second. The scan below
// allows 1e-5 for rounding at the two limits.
TEST(GiftboxPulse, TheDepthScaleBreathesBetween100And108PercentOnceASecond) {
    const std::vector<std::pair<float, float>> table = {{0.25f, 1.0f}, {0.5f, 1.04f}, {0.75f, 1.08f}, {1.25f, 1.0f}, {1.75f, 1.08f}};
    for (const auto& [t, expected] : table) EXPECT_NEAR(Giftbox::PulseAt(t), expected, 1e-4f) << t;
    for (float t = 0; t < 3; t += 0.01f) {
        EXPECT_GE(Giftbox::PulseAt(t), 1.0f - 1e-5f);
        EXPECT_LE(Giftbox::PulseAt(t), 1.08f + 1e-5f);
    }
}

TEST_F(GiftsTrash, ATapOpensEachKindItsWayWithItsTracking) {
    failOnErrorLogs = false; // the Tovra newborn's template comes with the newborns
    World* room = Load();
    ASSERT_NE(room, nullptr);
    MoveCamera(room, 1.0f);
    for (int t : {0, 1, 2, 3, 4, 5, 6}) room->CreateGift(GiftboxType(t), false, {}, false, true);
    Step();

    // Coins: ten hearts from the box's place less the camera's x, the flag off, its record gone, the box gone.
    Giftbox* coins = BoxOf(GiftboxType::Coins);
    coins->Touched();
    const std::vector<Vector3> starts = FlightStarts();
    ASSERT_FALSE(starts.empty());
    EXPECT_NEAR(starts[0].x, 5.85f - 1.0f, 1e-4f);
    // The default is 1, so reading 0 proves the tap wrote the flag and did not merely leave it
    // unset.
    EXPECT_EQ(SavedData::GetInt("CoinGiftActive", 1), 0);
    EXPECT_TRUE(coins->gameObject()->isDestroyed());

    // Bed: only the tap particle.
    Giftbox* bed = BoxOf(GiftboxType::Bed);
    bed->Touched();
    EXPECT_FALSE(bed->gameObject()->isDestroyed());
    EXPECT_FALSE(room->popupActive);

    // Tovra: the first Tovra character is owned and the box opens.
    Giftbox* tovra = BoxOf(GiftboxType::Tovra);
    tovra->Touched();
    EXPECT_TRUE(tovra->gameObject()->isDestroyed());
    EXPECT_EQ(SavedData::GetInt("TovraId", 0), 1);

    // The grow-up kinds hold the room for their popup; taking the machine's gift places the machine.
    for (GiftboxType kind : {GiftboxType::ItemLevel, GiftboxType::TovraDress, GiftboxType::PetDress,
                             GiftboxType::MatchingMachine}) {
        Giftbox* box = BoxOf(kind);
        // CreateGift leaves this kind's name empty, so the piece is named by hand; the tracking
        // event below carries it.
        if (kind == GiftboxType::ItemLevel) box->giftData.giftName = "Trampoline";
        box->Touched();
        EXPECT_TRUE(room->popupActive) << int(kind);
        EXPECT_EQ(room->_gift.Get(), box->gameObject());
        // Frees the room so that the next tap's popupActive is its own doing. The machine comes
        // last and keeps its hold, because TakeGift works on the box in _gift.
        if (kind != GiftboxType::MatchingMachine) room->popupActive = false;
    }
    room->TakeGift();
    EXPECT_EQ(YQDataMangager::IsGetMatchingMachine(), true);
    ASSERT_NE(room->machine.Get(), nullptr);
    EXPECT_NEAR(room->machine->transform()->position().x, room->FindAnchor("Compound_pos")->transform()->position().x,
                1e-4f);
    Step();

    std::vector<int> left;
    for (const GiftData& g : room->listGifts.list) left.push_back(g.type);
    // Coins, Tovra and the machine are gone. The bed was never opened, and 2, 5 and 6 were tapped
    // but not taken, since each later tap put its own box in _gift.
    EXPECT_EQ(left, (std::vector<int>{1, 2, 5, 6})) << "the first record of each opened kind is gone";

    EXPECT_EQ(Events("getHeart", R"("v1":"13","v2":"10")"), 1);
    EXPECT_EQ(Events("unlockItem", R"("v1":"9","v2":"Main","v3":"tovra001","v4":"tovra","v5":"tovra001")"), 1);
    EXPECT_EQ(Events("unlockItem", R"("v1":"9","v2":"Main","v3":"matching","v4":"toy","v5":"matching")"), 1);
    EXPECT_EQ(Events("unlockItem", R"("v1":"9","v2":"Main","v3":"tovra_dress","v4":"toy","v5":"tovra_dress")"), 1);
    EXPECT_EQ(Events("unlockItem", R"("v1":"9","v2":"Main","v3":"pet_dress","v4":"toy","v5":"pet_dress")"), 1);
    EXPECT_EQ(Events("unlockItem", R"("v1":"10","v2":"Main","v3":"Trampoline","v4":"toy","v5":"Trampoline")"), 1);
    // Tovra, the machine, both dresses and the Trampoline make five; coins and the bed add none.
    // The dresses and the Trampoline were never taken, so their events come with the tap.
    EXPECT_EQ(Events("unlockItem"), 5);
}


TEST_F(GiftsTrash, TheRoomWritesLastTimeEachSecondInItsFixedForm) {
    World* room = Load();
    ASSERT_NE(room, nullptr);
    Advance(1.0);
    // One second of frames has run, but the wall clock has not moved from its start, so the text
    // still ends in 09:30:00.
    EXPECT_EQ(SavedData::GetString("LastTime", ""), "2026-03-14 09:30:00");
    // Moves the clock without running a frame. Half a second later the old text must remain; the
    // second half completes the interval, and the new time is written.
    wallClock().Advance(engine::TimeSpan::FromSeconds(42));
    Advance(0.5);
    EXPECT_EQ(SavedData::GetString("LastTime", ""), "2026-03-14 09:30:00") << "not before the second is up";
    Advance(0.5);
    EXPECT_EQ(SavedData::GetString("LastTime", ""), "2026-03-14 09:30:42");
}

} // namespace
