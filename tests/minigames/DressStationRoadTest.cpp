// The road of the room's pet dress station on the shipped game, driven by touches: a seeded profile (one
// grown person, one grown pet, the hat page owned, the basketball not) starts in "Main"; a tap on the
// pet station opens "p001_dress" a second later through the loading scene; there the pet gets a hair
// item by a tap, an outfit dragged onto it and eyes by a tap (two stars); Next, the photo popup 5.1 s
// later, its album, mail and share buttons, a five-second trip away for the share's ten hearts; Next,
// the star popup's claim back to "Main", where the pet stands at its station in the new outfit and
// "IsDressSuccess" is cleared. A second stage opens the chooser from the HUD, finds basketball locked
// and designs a hat: base 1, an accessory, two ornaments tapped and one dragged, the save dialog's Yes,
// back to "Main" with "/Hat1.png" written and the hat flying to the pet station, where it pops. A third
// stage opens the pet station again and finds the drawn hat as the last cell of the page's pet hats,
// and the pet wears it; a fourth pans the room to the person station and dresses the girl the same way
// as the pet, without the share. An outside reader checks the save file, the preferences and the picture after
// each stage; the replay of the recorded touches ends in the same files. PETGAME_ROAD_SHOTS=folder keeps
// screen pictures of the key moments; PETGAME_RECORD_ROADS=folder writes the stages as the runner's
// roads (tests/roads/dress.road, hat.road, hatbar.road).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <sstream>
#include <string>

#include "economy/CommonUI.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "shell/DataManagerShortcuts.h"
#include "engine/core/Clock.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostLayer.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "economy/PopupItemGetNew.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "foundation/RunaHelper.h"
#include "minigames/ChooseGame.h"
#include "minigames/DressStations.h"
#include "minigames/HatsController.h"
#include "minigames/PostcardStamp.h"
#include "shell/LoadingScene.h"
#include "minigames/P001Scene.h"
#include "minigames/Stars.h"
#include "room_objects/Touchable.h"
#include "painting/takephoto.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "support/DressRoadSeed.h"
#include "support/GameRoad.h"
#include "support/KeptHatPicture.h"
#include "support/RenderTestSupport.h"
#include "support/RoadDriver.h"
#include "support/RoadRecorder.h"
#include "support/SavedFileReader.h"
#include "support/TempDir.h"
#include "world/AnimalBehaviour.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using testsupport::GameRoad;
using testsupport::RoadDriver;

// The pet-hat category's catalogue hats; the drawn ones follow them in the bar.
constexpr int kDrawnHats = 32;

class DressStationRoad : public ::testing::Test {
protected:
    // With PETGAME_ROAD_SHOTS naming a folder, the screen at the road's key moments goes there as PNG
    // pictures, for a person to look at.
    static void Shot(const std::string& name) {
        const char* folder = std::getenv("PETGAME_ROAD_SHOTS");
        if (folder == nullptr) return;
        if (auto screen = engine::Graphics::CaptureScreenshotAsTexture()) {
            const std::vector<std::uint8_t> png = screen->EncodeToPNG();
            engine::Files::WriteBytes(std::filesystem::path(folder) / (name + ".png"), png);
        }
    }

    void Seed() const {
        {
            auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
            ASSERT_TRUE(prefs);
            testsupport::DressRoadSeed::WritePrefs(*prefs);
        }
        engine::Folders::SetPersistent(game.persistent());
        SavedData::ResetForTests();
        for (const auto& [key, value] : testsupport::DressRoadSeed::SavedPairs()) SavedData::SetString(key, value);
        SavedData::Save();
        SavedData::ResetForTests();
        engine::Folders::ResetToDefaults();
    }

    static P001Scene* Page() {
        GameObject* go = GameObject::Find("P001Page");
        return go ? go->GetComponent<P001Scene>() : nullptr;
    }
    static ScrollItemUtil* BarCell(ScrollBaseLayer* bar, int index) {
        if (bar == nullptr) return nullptr;
        for (ScrollItemUtil* cell : bar->items())
            if (cell->getUserTag() == index) return cell;
        return nullptr;
    }
    static ScrollItemUtil* Cell(P001Scene* page, int index) { return BarCell(page->m_scroll.Get(), index); }
    static ScrollItemUtil* CategoryCell(P001Scene* page, const std::string& category) {
        ScrollBaseLayer* bar = page->m_scroll.Get();
        if (bar == nullptr) return nullptr;
        for (ScrollItemUtil* cell : bar->categoryCells())
            if (cell->getCategory() == category) return cell;
        return nullptr;
    }
    // The bar shows `category`'s cells at rest with cell `index` on the screen: a bar slides in, a
    // category change folds the grid away, makes the new cells, unfolds it and scrolls it to the top the
    // first time (about 70 frames), and the bar takes no other category tap for half a second after one,
    // so the road waits for the still grid as a player waits for the cells.
    static bool Showing(ScrollBaseLayer* bar, const std::string& category, int index = 2) {
        ScrollItemUtil* item = BarCell(bar, index);
        GameObject* grid = bar ? bar->m_itemsBar.Get() : nullptr;
        GameObject* layout = bar ? bar->m_uiLayer.Get() : nullptr;
        engine::ScrollRect* view = bar ? bar->itemsScrollView() : nullptr;
        if (grid == nullptr || layout == nullptr || view == nullptr || item == nullptr ||
            bar->m_selectedCategory != category || item->getCategory() != category)
            return false;
        engine::TweenManager& tweens = engine::Tweens();
        for (std::uint64_t key : {engine::TweenKeyOf(*grid->transform()), engine::TweenKeyOf(*layout->transform()),
                                  engine::TweenKeyOf(*view)})
            if (tweens.IsTweeningTarget(key)) return false;
        const auto at = RoadDriver::ScreenPointOf(item->gameObject());
        return at && at->x > 0 && at->x < RoadDriver::ScreenWidth() && at->y > 0 && at->y < engine::Device::screenHeight();
    }
    static bool Showing(P001Scene* page, const std::string& category) { return Showing(page->m_scroll.Get(), category); }
    bool Open(RoadDriver& road, P001Scene* page, const std::string& category) {
        ScrollItemUtil* cell = CategoryCell(page, category);
        EXPECT_NE(cell, nullptr) << category;
        if (cell == nullptr || !road.Tap(cell->gameObject())) return false;
        return road.WaitFor([&] { return Showing(page, category); }, 120, "the " + category + " cells");
    }

    // Back in the room, the dressed character (`find` answers it once the room has it) stands at its
    // station's anchor as the room starts. Answers where it stands (x, depth).
    template <class Find>
    static std::string AtItsStation(RoadDriver& road, Find find, const char* anchorName) {
        auto character = [&find] { return World::instance() ? find() : nullptr; };
        EXPECT_TRUE(road.WaitFor([&] { return character() != nullptr; }, 60, "the dressed character in the room"));
        GameObject* anchor = World::instance() ? World::instance()->FindAnchor(anchorName) : nullptr;
        EXPECT_TRUE(character() && anchor) << anchorName;
        if (!character() || !anchor) return "nowhere";
        const engine::Vector3 at = character()->transform()->position();
        EXPECT_NEAR(at.x, anchor->transform()->position().x, 0.3f) << anchorName;
        std::ostringstream where;
        where << at.x << ' ' << at.z;
        return where.str();
    }

    // The first Next: the final show, then the photo popup 5.1 s later, settled.
    static void ToThePhoto(RoadDriver& road, P001Scene* page, const std::string& shots) {
        EXPECT_TRUE(road.Tap(CommonUI::Instance()->nextButton.Get()));
        Shot(shots + "-dressed");
        EXPECT_TRUE(road.WaitFor([page] { return page->mSnapShot.Get() && page->mSnapShot->gameObject()->activeSelf(); }, 400,
                                 "the photo popup"));
        road.Step(40);
        Shot(shots + "-photo");
    }
    // The second Next: the star popup, its claim once the hearts have shown, back to "Main". Answers the
    // hearts before the claim and the hearts it pays (two stars).
    static std::pair<int, int> ClaimTheStars(RoadDriver& road, const std::string& shots) {
        EXPECT_TRUE(road.Tap(CommonUI::Instance()->nextButton.Get()));
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<Stars>() != nullptr; }, 120, "the star popup"));
        Stars* stars = GameObject::FindObjectOfType<Stars>();
        if (stars == nullptr) return {0, 0};
        EXPECT_TRUE(road.WaitFor([stars] { return stars->cliam.Get() && stars->cliam->activeInHierarchy(); }, 600, "the claim button"));
        Shot(shots + "-stars");
        const int before = GameDataManager::GetHeartNumber();
        const int earned = stars->heartNum;
        EXPECT_TRUE(earned == 2 || earned == 20) << earned;
        EXPECT_TRUE(road.Tap(stars->cliam.Get()));
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "back in Main"));
        return {before, earned};
    }

    // The dress-up visit from the station's tap back to the room. Answers what the replay must repeat.
    std::string DressUp(RoadDriver& road) {
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        auto* station = GameObject::FindObjectOfType<PetDressBehaviour>();
        EXPECT_NE(station, nullptr);
        if (station == nullptr) return "no station";
        EXPECT_TRUE(road.Tap(station->touch->gameObject()));
        EXPECT_TRUE(World::instance()->popupActive);
        EXPECT_TRUE(road.WaitFor([] { return Page() != nullptr && Page()->finishLoadingRuns() == 1; }, 900, "p001_dress"));
        P001Scene* page = Page();
        if (page == nullptr) return "no page";
        EXPECT_EQ(page->npcName, "pet001");
        EXPECT_TRUE(road.WaitFor([page] { return Showing(page, "phair"); }, 600, "phair open"));

        Shot("p001_dress-hair");
        EXPECT_TRUE(road.Tap(Cell(page, 2)->gameObject()));
        road.Step(10);
        if (!Open(road, page, "poutfit")) return "no outfits";
        // Out of the bar onto the pet.
        EXPECT_TRUE(road.Press(Cell(page, 2)->gameObject()));
        const auto onPet = RoadDriver::ScreenPointOf(page->m_curModel->gameObject());
        road.MoveTo(*onPet, 24);
        road.Step(2);
        road.Up(road.finger());
        road.Step(10);
        if (!Open(road, page, "peyes")) return "no eyes";
        EXPECT_TRUE(road.Tap(Cell(page, 2)->gameObject()));
        road.Step(10);
        EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"phair", "poutfit", "peyes"}));
        EXPECT_EQ(page->addStar, 2);

        ToThePhoto(road, page, "p001_dress");
        takephoto* photo = page->mSnapShot.Get();
        if (photo == nullptr) return "no photo";
        for (GameObject* button : {photo->photosBtn.Get(), photo->emailBtn.Get(), photo->shareBtn.Get()}) {
            EXPECT_TRUE(road.Tap(button));
            road.Step(20);
        }
        // The host was asked to share the capture (8), to mail it (2) and to keep it in the album.
        auto* host = dynamic_cast<engine::DesktopHost*>(&engine::Host());
        EXPECT_NE(host, nullptr);
        int shares = 0, mails = 0;
        for (const engine::HostCall& call : host ? host->calls() : std::vector<engine::HostCall>{}) {
            const std::string param = call.param.value_or("");
            shares += call.action == 8 && param.find("screenshot.png") != std::string::npos;
            mails += call.action == 2 && param.size() > 14 && param.compare(param.size() - 14, 14, "screenshot.png") == 0;
        }
        EXPECT_EQ(shares, 1);
        EXPECT_EQ(mails, 1);
        int kept = 0;
        if (std::filesystem::exists(game.albumRoot()))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(game.albumRoot()))
                kept += entry.is_regular_file() && entry.path().extension() == ".png";
        EXPECT_EQ(kept, 1) << "the album holds the photo";
        const int hearts = GameDataManager::GetHeartNumber();
        road.Focus(false);
        road.Step(5 * 60);
        road.Focus(true);
        EXPECT_TRUE(road.WaitFor([hearts] { return GameDataManager::GetHeartNumber() == hearts + 10; }, 240, "the share's ten hearts"));

        const auto [beforeClaim, earned] = ClaimTheStars(road, "p001_dress");
        EXPECT_FALSE(Stars::isHuman);
        // The room puts the pet at its station as it starts; the pet's own walk takes it on from there.
        std::ostringstream state;
        state << AtItsStation(
                     road, [] { return World::instance()->GetAnimalBehaviour(AnimalTypes::pet001); }, "PetDress_pos")
              << ' ';
        road.Step(120);
        EXPECT_EQ(GameDataManager::GetHeartNumber(), beforeClaim + earned);
        state << GameDataManager::GetHeartNumber();
        return state.str();
    }

    // With PETGAME_ROAD_SCRIPTS naming a folder, the seeded data folder ("seed") and the recorded touch
    // scripts go there, so the road can be played again by petgame in a window.
    void KeepForAWindowRun(const std::string& name, const std::string& text = {}) const {
        const char* folder = std::getenv("PETGAME_ROAD_SCRIPTS");
        if (folder == nullptr) return;
        const std::filesystem::path to = std::filesystem::path(folder) / name;
        if (text.empty())
            std::filesystem::copy(game.persistent(), to,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        else
            engine::Files::WriteText(to, text);
    }

    // The room a minute after that: the person station, panned into view, opens the dress-up page for the
    // girl; hair, a top and a skirt tapped (two stars), Next, the photo, Next, the star popup's claim back to
    // the room, where the girl stands at her station. Answers what the replay must repeat.
    std::string DressGirl(RoadDriver& road) {
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        auto* station = GameObject::FindObjectOfType<TovraDressBehaviour>();
        EXPECT_NE(station, nullptr);
        if (station == nullptr) return "no person station";
        if (!road.PanIntoView(station->touch->gameObject(), {RoadDriver::ScreenWidth() * 0.5f, 40})) return "out of view";
        road.Step(30);
        EXPECT_TRUE(road.Tap(station->touch->gameObject()));
        EXPECT_TRUE(road.WaitFor([] { return Page() != nullptr && Page()->finishLoadingRuns() == 1; }, 900, "p001_dress"));
        P001Scene* page = Page();
        if (page == nullptr) return "no page";
        EXPECT_EQ(page->npcName.rfind("Atovra", 0), 0u) << page->npcName;
        EXPECT_TRUE(road.WaitFor([page] { return Showing(page, "hair"); }, 600, "hair open"));
        EXPECT_TRUE(road.Tap(Cell(page, 2)->gameObject()));
        road.Step(10);
        for (const char* category : {"cloth", "bottoms"}) {
            if (!Open(road, page, category)) return std::string("no ") + category;
            EXPECT_TRUE(road.Tap(Cell(page, 2)->gameObject()));
            road.Step(10);
        }
        EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"hair", "cloth", "bottoms"}));
        EXPECT_EQ(page->addStar, 2);
        ToThePhoto(road, page, "p001_dress-girl");
        const int earned = ClaimTheStars(road, "p001_dress-girl").second;
        EXPECT_TRUE(Stars::isHuman);
        std::ostringstream state;
        state << AtItsStation(
                     road, [] { return World::instance()->GetTovraBehaviour(TovraTypes::tovra001); }, "TovraDress_pos")
              << ' ';
        road.Step(120);
        state << earned << ' ' << GameDataManager::GetHeartNumber();
        return state.str();
    }

    // With PETGAME_RECORD_ROADS naming a folder, the three stages' scripts go there as the runner's roads
    // (dress.road, hat.road, hatbar.road, dressgirl.road), each headed by what it plays, the wall clock it starts at and the
    // frames it runs.
    static void RecordForTheRunner(const RoadDriver& road, const std::vector<engine::DateTime>& starts) {
        const char* names[] = {"dress", "hat", "hatbar", "dressgirl"};
        const char* plays[] = {
            "From the room of a player with a grown pet and girl (tests/support/DressRoadSeed.h): a tap on the pet\n"
            "dress station opens the dress-up page; a hair item tapped, an outfit dragged onto the pet, eyes tapped\n"
            "(two stars); Next, the photo with its album, mail and share buttons, five seconds away for the share's\n"
            "ten hearts; Next, the star popup's claim back to the room, where the pet stands at its station.",
            "A minute later: the HUD's game button, the locked basketball's tip, the hat panel; base 1, an accessory,\n"
            "two ornaments tapped and one dragged onto the hat, Next, the save dialog's Yes; back in the room the\n"
            "new hat flies to the pet dress station.",
            "A minute later: the pet dress station again; the dress-up page's pet hats pushed along to the drawn\n"
            "hat's cell after the catalogue's, which a tap puts on the pet. The road ends on the page.",
            "A minute later: the room panned to the person station, whose tap opens the dress-up page for the girl;\n"
            "hair, a top and a skirt tapped (two stars), Next, the photo, Next, the star popup's claim back to the\n"
            "room, where the girl stands at her station."};
        for (std::size_t i = 0; i < road.scripts().size() && i < std::size(names); ++i)
            testsupport::RecordRoad(road, i, std::string(names[i]) + ".road",
                                    std::string(plays[i]) +
                                        "\nRecorded by the dress station road of the mini-game tests (PETGAME_RECORD_ROADS).",
                                    starts[i]);
    }

    static HatsController* HatPage() { return HatsController::instance.Get(); }

    // The room's HUD game button, the chooser's locked basketball panel and its tip, the hat panel into
    // "p003_hatdiy": base 1, one accessory, two ornaments tapped and one dragged onto the hat, Next, Next,
    // the dialog 3.3 s later, Yes; the fade back to "Main", where the new hat flies to the pet station and
    // pops on it. Answers what the replay must repeat.
    std::string DesignHat(RoadDriver& road) {
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        CommonUI* hud = CommonUI::Instance();
        EXPECT_TRUE(hud && hud->gameButton.Get() && hud->gameButton->activeInHierarchy()) << "the HUD's game button";
        if (!hud || !road.Tap(hud->gameButton.Get())) return "no game button";
        road.Step(40);
        auto* chooser = GameObject::FindObjectOfType<ChooseGame>();
        EXPECT_NE(chooser, nullptr);
        if (chooser == nullptr) return "no chooser";
        const ChooseGame::GamePage *basketball = nullptr, *hats = nullptr;
        for (const auto& panel : chooser->pages()) {
            if (panel.pageNumber == PageNumber::P004) basketball = &panel;
            if (panel.pageNumber == PageNumber::P003) hats = &panel;
        }
        EXPECT_TRUE(basketball && hats);
        if (!basketball || !hats) return "no panels";
        EXPECT_FALSE(basketball->open);
        EXPECT_TRUE(hats->open);
        EXPECT_TRUE(road.Tap(basketball->touch1.Get()));
        road.Step(30);
        GameObject* tip = chooser->unlockGameTip.Get();
        EXPECT_TRUE(tip && tip->activeInHierarchy() && tip->transform()->localScale().x > 0.9f) << "the locked tip";
        EXPECT_FALSE(LoadingScene::IsLoading) << "a locked panel opens nothing";
        road.Step(120);
        EXPECT_TRUE(road.Tap(hats->touch1.Get()));
        EXPECT_TRUE(road.WaitFor([] { return HatPage() != nullptr && HatPage()->hatSelectObj->activeInHierarchy(); }, 900,
                                 "p003_hatdiy"));
        HatsController* page = HatPage();
        if (page == nullptr) return "no hat page";
        road.Step(60);

        GameObject* base = RunaHelper::FindGameObjectByName(page->parentHats.Get(), "Hats0");
        EXPECT_NE(base, nullptr);
        if (base == nullptr || !road.Tap(base)) return "no base";
        EXPECT_TRUE(road.WaitFor([page] { return Showing(page->m_scroll.Get(), "part", 1); }, 300, "the accessories"));
        EXPECT_EQ(page->selectIndex, 1);
        Shot("p003_hatdiy-accessories");
        EXPECT_TRUE(road.Tap(BarCell(page->m_scroll.Get(), 1)->gameObject()));
        road.Step(20);
        EXPECT_EQ(page->peijianStrickers.size(), 1u);

        EXPECT_TRUE(road.Tap(CommonUI::Instance()->nextButton.Get()));
        EXPECT_TRUE(road.WaitFor([page] { return page->hatsStat == HatStat::SecondStep && Showing(page->m_scroll1.Get(), "deco", 3); },
                                 300, "the ornaments"));
        for (int index : {1, 2}) {
            EXPECT_TRUE(road.Tap(BarCell(page->m_scroll1.Get(), index)->gameObject()));
            road.Step(20);
        }
        // The third out of the bar onto the hat's middle, a little off the other two.
        const auto hat = RoadDriver::ScreenPointOf(page->displayHat->gameObject());
        EXPECT_TRUE(hat.has_value());
        if (!hat) return "no hat on the screen";
        Shot("p003_hatdiy-ornaments");
        EXPECT_TRUE(road.Press(BarCell(page->m_scroll1.Get(), 3)->gameObject()));
        road.MoveTo(*hat + Vector2{60, -40}, 24);
        road.Step(2);
        road.Up(road.finger());
        road.Step(60);
        const std::vector<PostcardStamp*> stamps = page->stamps();
        EXPECT_EQ(stamps.size(), 3u) << "all three stay on the hat";

        EXPECT_TRUE(road.Tap(CommonUI::Instance()->nextButton.Get()));
        road.Step(60);
        Shot("p003_hatdiy-done");
        road.Step(int(2.2 * 60));
        EXPECT_FALSE(page->popObj->activeSelf()) << "the dialog waits 3.3 s";
        EXPECT_TRUE(road.WaitFor([page] { return page->popObj->activeSelf(); }, 30, "the save dialog"));
        road.Step(30);
        Shot("p003_hatdiy-dialog");
        GameObject* yes = RunaHelper::FindGameObjectByNameInAllChildren(page->popObj.Get(), "button_yes");
        EXPECT_NE(yes, nullptr);
        if (yes == nullptr || !road.Tap(yes)) return "no yes";
        EXPECT_TRUE(HatsController::isCurrentSave);

        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "back in Main"));
        const auto file = game.persistent() / "Hat1.png";
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<PetDressBehaviour>() != nullptr; }, 60, "the pet station"));
        auto* station = GameObject::FindObjectOfType<PetDressBehaviour>();
        if (station == nullptr) return "no station";
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<PopupItemGetNew>() != nullptr; }, 300, "the hat's flight"));
        EXPECT_TRUE(road.WaitFor([station] { return station->hat->activeSelf(); }, 600, "the hat on the station"));
        EXPECT_FALSE(HatsController::isCurrentSave) << "the room took the new hat";
        EXPECT_TRUE(road.WaitFor([station] { return !station->hat->activeSelf(); }, 120, "the hat's pop ending"));
        std::ostringstream state;
        state << stamps.size() << ' ' << GameDataManager::GetHeartNumber();
        return state.str();
    }

    // The room a minute after the hat: the pet station's tap opens the dress-up page again, whose pet-hat
    // category now ends in the drawn hat's cell (the catalogue's hats, then slot 1); the bar is pushed
    // along until that cell shows, and a tap on it puts the drawn hat on the pet. The stage ends on the
    // page. Answers what the replay must repeat.
    std::string WearDrawnHat(RoadDriver& road) {
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        auto* station = GameObject::FindObjectOfType<PetDressBehaviour>();
        EXPECT_NE(station, nullptr);
        if (station == nullptr || !road.Tap(station->touch->gameObject())) return "no station";
        EXPECT_TRUE(road.WaitFor([] { return Page() != nullptr && Page()->finishLoadingRuns() == 1; }, 900, "p001_dress"));
        P001Scene* page = Page();
        if (page == nullptr) return "no page";
        EXPECT_TRUE(road.WaitFor([page] { return Showing(page, "phair"); }, 600, "phair open"));
        if (!Open(road, page, "phat")) return "no hats";
        ScrollItemUtil* drawn = Cell(page, kDrawnHats + 1);
        EXPECT_NE(drawn, nullptr) << "no cell for the drawn hat";
        if (drawn == nullptr) return "no drawn hat";
        EXPECT_TRUE(drawn->m_isDiy);
        EXPECT_EQ(Cell(page, kDrawnHats + 2), nullptr) << "one hat drawn, one cell";
        // Well inside the bar's view, where a tap reaches the cell.
        auto onScreen = [](GameObject* cell) {
            const auto at = RoadDriver::ScreenPointOf(cell);
            return at && at->x > 100 && at->x < RoadDriver::ScreenWidth() - 100 && at->y > 100 &&
                at->y < engine::Device::screenHeight() - 100;
        };
        // Finger pushes along the bar (across it a drag takes the item out), each from the on-screen cell
        // nearest the drawn one's side, until the drawn one shows.
        for (int push = 0; push < 40 && !onScreen(drawn->gameObject()); ++push) {
            const auto target = RoadDriver::ScreenPointOf(drawn->gameObject());
            ScrollItemUtil* from = nullptr;
            Vector2 start;
            for (ScrollItemUtil* cell : page->m_scroll->items()) {
                const auto at = RoadDriver::ScreenPointOf(cell->gameObject());
                if (cell->m_index <= 0 || !at || !onScreen(cell->gameObject())) continue;
                if (!from || (target && (*at - *target).magnitude() < (start - *target).magnitude())) {
                    from = cell;
                    start = *at;
                }
            }
            if (from == nullptr || !target) return "no cell on the screen";
            const Vector2 way = *target - start;
            const Vector2 back = std::abs(way.x) > std::abs(way.y) ? Vector2{way.x > 0 ? -1.0f : 1.0f, 0}
                                                                   : Vector2{0, way.y > 0 ? -1.0f : 1.0f};
            road.Down(start);
            road.MoveTo(start + back * 400, 10);
            road.Up(road.finger());
            road.Step(30);
        }
        EXPECT_TRUE(onScreen(drawn->gameObject())) << "the bar never showed the drawn hat";
        Shot("p001_dress-drawn-hat");
        EXPECT_TRUE(road.Tap(drawn->gameObject()));
        road.Step(60);
        Shot("p001_dress-drawn-hat-worn");
        return DrawnHatWorn();
    }

    // The dress-up page's pet wearing the drawn hat: the model's hat node shown with the picture on it.
    static std::string DrawnHatWorn() {
        P001Scene* page = Page();
        Model* pet = page ? page->m_curModel.Get() : nullptr;
        EXPECT_NE(pet, nullptr) << "not on the dress-up page";
        if (pet == nullptr) return "no pet";
        engine::Transform* node = pet->transform()->Find("phatNode");
        EXPECT_TRUE(node && node->gameObject()->activeInHierarchy()) << "the pet wears no drawn hat";
        engine::Transform* image = node ? node->Find("phatImg") : nullptr;
        auto* sprite = image ? image->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        EXPECT_TRUE(sprite && sprite->sprite) << "the drawn hat has no picture";
        EXPECT_EQ(pet->getClothByName(ModelBase::PHAT), kDrawnHats + 1);
        std::ostringstream state;
        state << pet->getClothByName(ModelBase::PHAT) << ' ' << GameDataManager::GetHeartNumber() << ' '
              << page->m_changedCates.size();
        return state.str();
    }

    // The kept hat as an outside reader finds it: slot 1, a 256 x 256 picture with some see-through and
    // some drawn pixels, the next slot 2 and the room's fly-in flag spent.
    void CheckHatFiles() const {
        testsupport::ExpectAKeptHatPicture(game.persistent() / "Hat1.png");
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetInt("Hatnum", -1), 1);
        EXPECT_EQ(prefs->GetInt("HatIndex", -1), 2);
        EXPECT_EQ(prefs->GetString("AddHeart_005", ""), "false");
        EXPECT_FALSE(std::filesystem::exists(game.persistent() / "Hat2.png"));
    }

    // What the files hold after the visit, read from outside the game.
    void CheckFiles() const {
        const auto saved = testsupport::ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)["pet001"], "3");
        EXPECT_EQ((*saved)["IsGetPetDress"], "1");
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetString("ChoosedNpcName", ""), "pet001");
        EXPECT_EQ(prefs->GetInt("IsDressSuccess", -1), 0) << "the room read and cleared it";
        EXPECT_EQ(prefs->GetInt("GameInP001PetType", -1), 0);
        EXPECT_EQ(prefs->GetInt("GameInP001TovraType", -1), 0);
        EXPECT_NE(prefs->GetString("wirtedress_pet001", ""), "") << "the outfit was saved";
        const int hearts = prefs->GetInt("GameHeartNumber", 0);
        EXPECT_TRUE(hearts == 100 + 10 + 2 || hearts == 100 + 10 + 20) << hearts;
    }

    // What the girl's visit leaves: her outfit saved under her model's name (her template's last letter),
    // the room's keys cleared.
    void CheckGirlFiles() const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        const std::string girl = prefs->GetString("ChoosedNpcName", "");
        ASSERT_EQ(girl.rfind("Atovra_", 0), 0u) << girl;
        EXPECT_NE(prefs->GetString("wirtedress_" + girl.substr(girl.size() - 1), ""), "") << "the girl's outfit was saved";
        EXPECT_EQ(prefs->GetInt("IsDressSuccess", -1), 0);
        EXPECT_EQ(prefs->GetInt("GameInP001TovraType", -1), 0);
    }

    std::string SaveText() const {
        return engine::Files::ReadText(game.persistent() / SavedData::SAVED_DATA_FILE).value_or("<no save file>");
    }

    testsupport::TempDir dir{"petgame-dress-station-road"};
    GameRoad game{dir.Path()};
};

TEST_F(DressStationRoad, FromThePetStationThroughDressUpPhotoAndStarsThenAHatDesignedKeptAndWornFromTheBarTheSameWayTwice) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 3, 10, 0, 0);
    // The kept hat is drawn by the page's save camera.
    if (!rendertest::TryContext(game.screenWidth, game.screenHeight)) GTEST_SKIP() << "no headless GL context";
    RoadDriver road(start);
    // The share pays for a trip away measured on the wall clock, which runs on while the game plays.
    road.SetWallClockRunsWithFrames(true);
    Seed();
    KeepForAWindowRun("seed");
    std::vector<engine::DateTime> starts = {engine::Clock::now()};
    road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    DressUp(road);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    ASSERT_FALSE(HasFailure());
    CheckFiles();
    const std::string save1 = SaveText();

    road.Gap(60);
    starts.push_back(engine::Clock::now());
    road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    DesignHat(road);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    ASSERT_FALSE(HasFailure());
    CheckHatFiles();
    const std::string save2 = SaveText();

    road.Gap(60);
    starts.push_back(engine::Clock::now());
    road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    const std::string worn = WearDrawnHat(road);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    ASSERT_FALSE(HasFailure());
    const std::string save3 = SaveText();

    road.Gap(60);
    starts.push_back(engine::Clock::now());
    road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    DressGirl(road);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    ASSERT_FALSE(HasFailure());
    CheckGirlFiles();
    const std::string save4 = SaveText();

    for (std::size_t i = 0; i < road.scripts().size(); ++i)
        KeepForAWindowRun("stage" + std::to_string(i + 1) + ".script", road.scripts()[i].ToText());
    RecordForTheRunner(road, starts);
    std::filesystem::remove_all(game.persistent());
    std::filesystem::remove_all(game.albumRoot());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    Seed();
    road.ReplayStage(0, [this](engine::Engine& e) { game.Boot(e); });
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    CheckFiles();
    EXPECT_EQ(SaveText(), save1);
    road.Gap(60);
    road.ReplayStage(1, [this](engine::Engine& e) { game.Boot(e); });
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    CheckHatFiles();
    EXPECT_EQ(SaveText(), save2);
    road.Gap(60);
    road.ReplayStage(2, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_EQ(DrawnHatWorn(), worn);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    EXPECT_EQ(SaveText(), save3);
    road.Gap(60);
    road.ReplayStage(3, [this](engine::Engine& e) { game.Boot(e); });
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    CheckGirlFiles();
    EXPECT_EQ(SaveText(), save4);
}

} // namespace
