// The room's dress stations on the shipped scene "Main": a press that stays a tap picks a grown
// character (never last time's while another is grown) and opens the dress-up page a second later, a
// press that moves 20 pixels pans the room instead; no grown character only bounces the station; the
// router's tap reaches the stations' own hook and never the toy frame's hover; the pet station's hat
// picture pops in for a second, and a missing or unreadable one leaves it hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/DressStations.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/Touchable.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/YQDataMangager.h"
#include "support/RoadDriver.h"
#include "world/SeededRoomFixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

engine::Prefs& Prefs() { return engine::Prefs::Shared(); }

class DressStationsTest : public roomtest::SeededRoomFixture {
protected:
    void SetUp() override {
        SeededRoomFixture::SetUp();
        LoadingScene::Register();
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        SeededRoomFixture::TearDown();
    }

    // The room with both stations and the given grown characters (pets at the left, out of the way).
    World* StartWith(const std::vector<AnimalTypes>& pets, const std::vector<std::string>& persons) {
        int id = 0;
        for (AnimalTypes pet : pets) {
            SeedPet(pet, id, -14.0f + 0.5f * float(id), -3);
            ++id;
        }
        for (const std::string& person : persons) GameDataManager::SetPetGrowUp(person);
        YQDataMangager::SetPetDress(1);
        YQDataMangager::SetTovraDress(1);
        return Start();
    }
    template <class T>
    static T* Station() {
        return GameObject::FindObjectOfType<T>();
    }
    // The station in the middle of the screen, so a finger reaches it.
    void Face(const DressStation* station) {
        World* room = World::instance();
        room->camMovement->MovePosition(station->transform()->position().x - CameraX());
        Step();
    }
    void Feed(engine::InputEvent::Kind kind, Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.fingerId = 0;
        e.position = {std::round(at.x), std::round(at.y)};
        engine::InputSystem::Current()->Queue(e);
        Step();
    }
    // A press on the station's touch target that moves `dx` pixels in five steps before it lifts.
    void Press(const DressStation* station, float dx) {
        const auto at = testsupport::RoadDriver::ScreenPointOf(station->touch->gameObject());
        ASSERT_TRUE(at);
        Feed(engine::InputEvent::Kind::TouchDown, *at);
        for (int i = 1; i <= 5; ++i) Feed(engine::InputEvent::Kind::TouchMove, *at + Vector2{dx * float(i) / 5, 0});
        Feed(engine::InputEvent::Kind::TouchUp, *at + Vector2{dx, 0});
    }
    static float CameraX() { return World::instance()->gameCamera->transform()->position().x; }
};

TEST_F(DressStationsTest, ATwentyPixelPanOnlyMovesTheRoomAndATapOpensDressUpASecondLater) {
    Prefs().SetInt("GameInP001TovraType", 2);
    World* room = StartWith({AnimalTypes::pet004}, {});
    PetDressBehaviour* station = Station<PetDressBehaviour>();
    ASSERT_NE(station, nullptr);
    Face(station);

    // 20 pixels to the left: the room follows the finger (the camera goes right) and nothing is chosen.
    float before = CameraX();
    Press(station, -20);
    EXPECT_GT(CameraX(), before + 0.05f);
    EXPECT_FALSE(room->popupActive);
    EXPECT_EQ(Prefs().GetString("ChoosedNpcName", "-"), "-");
    ASSERT_NE(PBase::EventSystem.Get(), nullptr);
    EXPECT_TRUE(PBase::EventSystem->activeSelf());
    Step(70);
    EXPECT_FALSE(LoadingScene::IsLoading);

    // 19 pixels is still a tap, though the room moved with it.
    before = CameraX();
    Press(station, 19);
    EXPECT_LT(CameraX(), before - 0.05f);
    EXPECT_TRUE(room->popupActive);
    EXPECT_EQ(Prefs().GetString("ChoosedNpcName", ""), "pet004");
    EXPECT_EQ(Prefs().GetInt("GameInP001PetType", 0), 4);
    EXPECT_EQ(Prefs().GetInt("GameInP001TovraType", -1), 0) << "a person left from an unfinished visit";
    EXPECT_FALSE(PBase::EventSystem->activeSelf()) << "the page takes no more input";
    EXPECT_TRUE(station->GetComponent<HoverFeedback>()->isPlayQAction) << "the station bounces";
    Step(56);
    EXPECT_FALSE(LoadingScene::IsLoading);
    Step(6);
    EXPECT_TRUE(LoadingScene::IsLoading) << "a second after the tap";
    EXPECT_EQ(LoadingScene::sNextScene, "p001_dress");
}

// The previous choice is left out only while another character of the kind is grown. The room clears
// the type key it used after a finished visit, so the exclusion only bites after an unfinished one
// (the key still names the character that went) or before any visit (it reads as the first).
TEST_F(DressStationsTest, ThePreviousChoiceIsLeftOutOnlyWhileAnotherIsGrown) {
    StartWith({AnimalTypes::pet002}, {"tovra001", "tovra002", "tovra003"});
    TovraDressBehaviour* persons = Station<TovraDressBehaviour>();
    PetDressBehaviour* pets = Station<PetDressBehaviour>();
    ASSERT_NE(persons, nullptr);
    ASSERT_NE(pets, nullptr);
    using Keys = std::vector<std::string>;
    EXPECT_EQ(persons->Candidates(), (Keys{"tovra002", "tovra003"})) << "never stored: the first";
    Prefs().SetInt("GameInP001TovraType", 2);
    EXPECT_EQ(persons->Candidates(), (Keys{"tovra001", "tovra003"})) << "an unfinished visit";
    Prefs().SetInt("GameInP001TovraType", 0);
    EXPECT_EQ(persons->Candidates(), (Keys{"tovra001", "tovra002", "tovra003"})) << "after the room's return";
    Prefs().SetInt("GameInP001PetType", 2);
    EXPECT_EQ(pets->Candidates(), (Keys{"pet002"})) << "the only grown pet, though it went last";

    // Taps in a row on the person station never pick the same person twice running.
    Prefs().SetInt("GameInP001TovraType", 1);
    std::set<std::string> picked;
    for (int i = 0; i < 12; ++i) {
        const int before = Prefs().GetInt("GameInP001TovraType", 0);
        persons->ActOnTap();
        const int now = Prefs().GetInt("GameInP001TovraType", 0);
        EXPECT_NE(now, before);
        picked.insert(Prefs().GetString("ChoosedNpcName", ""));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Atovra_a", "Atovra_b", "Atovra_c"}));
}

TEST_F(DressStationsTest, WithNoGrownCharacterOfItsKindATapOnlyBouncesTheStation) {
    World* room = StartWith({AnimalTypes::pet001}, {});
    TovraDressBehaviour* station = Station<TovraDressBehaviour>();
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->Candidates().empty());
    Face(station);
    Press(station, 0);
    EXPECT_TRUE(station->GetComponent<HoverFeedback>()->isPlayQAction);
    EXPECT_FALSE(room->popupActive);
    EXPECT_EQ(Prefs().GetString("ChoosedNpcName", "-"), "-");
    EXPECT_TRUE(PBase::EventSystem->activeSelf());
    Step(70);
    EXPECT_FALSE(LoadingScene::IsLoading);
    EXPECT_FALSE(station->GetComponent<HoverFeedback>()->isPlayQAction) << "cleared when the pop ends";
}

// The touch router's tap on a station: the pet station pops, the person station does nothing, and
// neither holds the frame's hover feedback (the toy frame's own tap is not theirs).
TEST_F(DressStationsTest, TheRoutersTapReachesTheStationsOwnHookNotTheToyFramesHover) {
    StartWith({AnimalTypes::pet001}, {});
    for (DressStation* station : std::vector<DressStation*>{Station<PetDressBehaviour>(), Station<TovraDressBehaviour>()}) {
        ASSERT_NE(station, nullptr);
        const bool pet = dynamic_cast<PetDressBehaviour*>(station) != nullptr;
        SCOPED_TRACE(pet ? "pet" : "person");
        Touchable* target = station->touch.Get();
        ASSERT_NE(target, nullptr);
        const engine::Vector3 scale = station->transform()->localScale();
        engine::Touch t;
        t.position = {640, 360};
        t.phase = engine::TouchPhase::Began;
        target->Touch(std::make_shared<DarnTouch>(t, World::instance()->gameCamera.Get()));
        EXPECT_FALSE(station->GetComponent<HoverFeedback>()->hoveringTouch);
        Step(6);
        const engine::Vector3 during = station->transform()->localScale();
        EXPECT_EQ(during.x != scale.x, pet) << "the jelly pop of the station's own object";
        Step(40);
        EXPECT_FLOAT_EQ(station->transform()->localScale().x, scale.x);
    }
}

TEST_F(DressStationsTest, TheLatestHatPopsInForASecondAndAMissingOrBadPictureLeavesItHidden) {
    StartWith({AnimalTypes::pet001}, {});
    PetDressBehaviour* station = Station<PetDressBehaviour>();
    ASSERT_NE(station, nullptr);
    GameObject* hat = station->hat.Get();
    ASSERT_NE(hat, nullptr);
    EXPECT_FALSE(hat->activeSelf());
    Prefs().SetInt("Hatnum", 3);
    station->InitHatData();
    EXPECT_FALSE(hat->activeSelf()) << "no /Hat3.png";

    const auto hatFile = engine::Folders::persistent() / "Hat3.png";
    failOnErrorLogs = false; // the picture reader reports the bad bytes as an error
    engine::Files::WriteBytes(hatFile, std::vector<std::uint8_t>{'n', 'o', 't', 'p', 'n', 'g'});
    station->InitHatData();
    EXPECT_FALSE(hat->activeSelf()) << "an unreadable picture";
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Hat3.png"), 1);

    auto picture = engine::Texture2D::Create(256, 256);
    engine::Files::WriteBytes(hatFile, picture->EncodeToPNG());
    station->InitHatData();
    ASSERT_TRUE(hat->activeSelf());
    ASSERT_TRUE(station->hatMaterial);
    EXPECT_NE(station->hatMaterial, station->matFinal) << "a copy";
    auto* renderer = hat->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), station->hatMaterial);
    EXPECT_EQ(station->hatMaterial->mainTexture()->width(), 256);
    const engine::Vector3 start = hat->transform()->localScale();
    EXPECT_FLOAT_EQ(start.x, 3);
    EXPECT_FLOAT_EQ(start.y, 2);
    Step(30);
    EXPECT_TRUE(hat->activeSelf());
    Step(32);
    EXPECT_FALSE(hat->activeSelf()) << "hidden when the swell ends";
    EXPECT_NEAR(hat->transform()->localScale().x, 3.6f, 1e-3);
    engine::Files::DeleteFile(hatFile);
}

} // namespace
