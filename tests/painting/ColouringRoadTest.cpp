// The colouring road on the shipped game, driven by touches: a seeded profile (the picture chooser
// owned, two grown pets, 100 hearts) starts in "Main"; the HUD's game button opens the game chooser,
// whose colouring panel opens "p005_choosepic". Its strip runs to the end and back, a tap on
// "linepic003" opens "p005_draw" a second later through the loading scene. There the intro selects the
// glitter pen; a stroke on the picture's level-1 part, one on the board, a pinch zoom and a two-finger
// pan, a stroke while zoomed, the crayon category's second pen and a stroke, undo, redo and Save (a
// picture in the album); the first Next writes the picture files and opens the photo popup, the second
// returns to "Main", whose frame flies "SavedDraw.png" in and pays 5 hearts. Back in the chooser the
// cell shows the new thumbnail. A second stage (a new process) reopens the picture: the board and every
// painted region come back as saved. The files are checked through libpng and the stored preferences
// through SQLite, not through the game's own readers. The replay of both stages from the same folder
// contents ends with the same files, preferences and frames. The wall clock runs with the frames, as the
// real runner's does; with PETGAME_RECORD_ROADS set the two stages' scripts are written there for the
// runner's colouring roads (support/RoadRecorder.h).
#include <gtest/gtest.h>
#include <png.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "economy/CommonUI.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/core/Clock.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "minigames/ChooseGame.h"
#include "painting/P005Draw.h"
#include "painting/P005_choosepic.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/SkeletonAtlasPainter.h"
#include "painting/takephoto.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "support/GameRoad.h"
#include "support/RenderTestSupport.h"
#include "support/RoadDriver.h"
#include "support/RoadRecorder.h"
#include "support/TempDir.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector2;
using testsupport::GameRoad;
using testsupport::RoadDriver;

// A PNG as an outside viewer reads it: RGBA rows from the top, through libpng.
struct Png {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // The pixel at (x, y) counted from the bottom row, as the engine's textures count them.
    engine::Color32 FromBottom(int x, int y) const {
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};
std::optional<Png> ReadPng(const fs::path& file) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str())) return std::nullopt;
    img.format = PNG_FORMAT_RGBA;
    Png png;
    png.w = int(img.width);
    png.h = int(img.height);
    png.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, png.rgba.data(), 0, nullptr)) return std::nullopt;
    return png;
}

// The stored preferences, read from their file with SQLite.
std::map<std::string, std::string> ReadPrefs(const fs::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                out[k ? k : ""] = v ? v : "";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::uint64_t Fnv(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::vector<fs::path> PngsUnder(const fs::path& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".png") out.push_back(fs::relative(e.path(), root));
    std::sort(out.begin(), out.end());
    return out;
}

class ColouringRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::TryContext(game.screenWidth, game.screenHeight)) GTEST_SKIP() << "no headless GL context";
    }

    void SeedProfile() const {
        {
            auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
            ASSERT_TRUE(prefs);
            for (const char* key : {"IsPetGrowUp_pet001", "IsOwnPet_pet001", "IsPetGrowUp_pet016", "IsOwnPet_pet016", "IsOwnGame_p005_choosepic"})
                prefs->SetInt(key, 1);
            prefs->SetInt("GameHeartNumber", 100);
        }
        engine::Folders::SetPersistent(game.persistent());
        SavedData::ResetForTests();
        SavedData::SetInt("GamesUnlocked", 1);
        SavedData::Save();
        SavedData::ResetForTests();
    }
    // What a new process would not keep, beyond the game road's own list: the bar's demo keys and the
    // picture reader's copies.
    static void ForgetStatics() {
        GameRoad::TearDown();
        ScrollBaseLayer::ResetForTests();
        Texture2DIO::Clear();
    }
    fs::path Drawings() const { return game.persistent() / "213Drawing"; }
    fs::path Album() const { return game.albumRoot(); }

    static P005Draw* Page() { return P005Draw::instance.Get(); }
    static P005_choosepic* Chooser() { return P005_choosepic::instance.Get(); }
    static int Hearts() { return GameDataManager::GetHeartNumber(); }

    // The moment a road is at, for the runner's pictures of it.
    void Mark(const RoadDriver& road, const std::string& name) { marks.push_back({road.frame(), name}); }
    // A stage's start: the marks of the stage before go, the wall clock's time is kept.
    void StartStage(RoadDriver& road) {
        marks.clear();
        stageStart = engine::Clock::now();
        road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    }

    // From the room's HUD through the game chooser's colouring panel to the picture chooser.
    bool OpenPictureChooser(RoadDriver& road) {
        CommonUI* hud = CommonUI::Instance();
        EXPECT_TRUE(hud && hud->gameButton.Get() && hud->gameButton->activeInHierarchy()) << "the HUD's game button";
        if (marks.empty()) Mark(road, "room");
        if (!hud || !road.Tap(hud->gameButton.Get())) return false;
        road.Step(40);
        auto* chooser = GameObject::FindObjectOfType<ChooseGame>();
        EXPECT_NE(chooser, nullptr);
        if (chooser == nullptr) return false;
        for (const auto& p : chooser->pages())
            if (p.pageNumber == PageNumber::P005) {
                EXPECT_TRUE(p.open);
                if (!road.Tap(p.touch1.Get())) return false;
                return road.WaitFor([] { return Chooser() && Chooser()->finishedLoading(); }, 1500, "p005_choosepic");
            }
        ADD_FAILURE() << "no colouring panel";
        return false;
    }
    // The strip's opening run to its end and back, then a tap on the first cell, "linepic003".
    bool ChooseFirstPicture(RoadDriver& road) {
        P005_choosepic* chooser = Chooser();
        engine::ScrollRect* strip = chooser->ItemScrollView.Get();
        float peak = 0;
        for (int frame = 0; frame < 150; ++frame) {
            road.Step();
            peak = std::max(peak, strip->horizontalNormalizedPosition());
        }
        EXPECT_GT(peak, 0.99f) << "the strip ran to its end";
        EXPECT_LT(strip->horizontalNormalizedPosition(), 0.01f) << "and back";
        Mark(road, "pictures");
        GameObject* cell = chooser->_itemList.at(0).Get();
        EXPECT_EQ(cell->name(), "linepic003");
        if (!road.Tap(cell)) return false;
        road.Step(30);
        EXPECT_EQ(engine::Prefs::Shared().GetString(P005Draw::kChosenKey), "linepic003");
        EXPECT_EQ(Page(), nullptr) << "the drawing page waits a second";
        return road.WaitFor([] { return Page() && Page()->canPaint; }, 1500, "p005_draw after its intro");
    }

    // Screen pixels of a point of the picture (its pixels from its origin) and of the board beside it.
    static Vector2 ScreenOf(engine::Vector3 world) {
        const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static Vector2 OnPicture(float x, float y) { return ScreenOf(Page()->targetAnim->transform()->TransformPoint({x / 100, y / 100, 0})); }
    static Vector2 OnBoard() { return ScreenOf(Page()->painterCanvas->transform()->TransformPoint({-5.5f, -3.2f, 0})); }
    // One finger held until it paints, moved in steps, lifted.
    static void Stroke(RoadDriver& road, Vector2 from, Vector2 to) {
        road.Down(from);
        road.Step(3);
        EXPECT_TRUE(Page()->isMouseDown) << "painting from the fourth frame";
        road.MoveTo(to, 8);
        road.Up(to);
        road.Step(2);
    }
    static float BoardScale() { return Page()->board->transform()->localScale().x; }
    static bool ListenerOn(const engine::ObjectHandle& button) {
        auto* l = button->GetComponent<Custom::EventTriggerListener>();
        return l && l->enabled();
    }
    static ScrollItemUtil* BarCell(const std::vector<ScrollItemUtil*>& cells, const std::function<bool(ScrollItemUtil*)>& is) {
        for (ScrollItemUtil* c : cells)
            if (is(c)) return c;
        return nullptr;
    }

    // The painting: every step the road names, to the photo popup.
    void Paint(RoadDriver& road) {
        P005Draw* page = Page();
        EXPECT_EQ(page->penTypeKey, "8") << "the intro chose the glitter pen";
        EXPECT_FALSE(ListenerOn(page->BtnUndo)) << "a picture never saved has nothing to undo";
        Mark(road, "blank");

        road.Down(OnPicture(-50, 40));
        road.Step(3);
        EXPECT_EQ(page->curLevel, 1) << "the level-1 part under the finger";
        road.MoveTo(OnPicture(-20, 60), 8);
        road.Up(OnPicture(-20, 60));
        road.Step(2);
        EXPECT_TRUE(ListenerOn(page->BtnUndo));
        Stroke(road, OnBoard(), {OnBoard().x + 120, OnBoard().y + 50});

        const Vector2 c = OnBoard();
        road.Pinch({c.x + 260, c.y + 40}, 80, 260, 10);
        const float zoomed = BoardScale();
        EXPECT_GT(zoomed, 2);
        EXPECT_LE(zoomed, 5);
        EXPECT_TRUE(ListenerOn(page->BtnResetZoom));
        Mark(road, "zoomed");
        const engine::Vector3 before = page->board->transform()->localPosition();
        road.TwoFingerPan({c.x + 260, c.y + 40}, 120, {60, 30}, 8);
        EXPECT_FLOAT_EQ(BoardScale(), zoomed) << "a pan keeps the zoom";
        EXPECT_NE(page->board->transform()->localPosition().x, before.x) << "and moves the board";
        const Vector2 z = ScreenOf(page->painterCanvas->transform()->position());
        Stroke(road, {z.x - 60, z.y - 40}, {z.x + 40, z.y - 10});

        ScrollBaseLayer* bar = page->m_scroll.Get();
        ScrollItemUtil* crayon = BarCell(bar->categoryCells(), [](ScrollItemUtil* cell) { return cell->getCategory() == "crayon"; });
        EXPECT_NE(crayon, nullptr);
        if (crayon == nullptr || !road.Tap(crayon->gameObject())) return;
        // The crayons' column slides in before its cells stand still.
        road.Step(90);
        ScrollItemUtil* second = BarCell(bar->items(), [](ScrollItemUtil* cell) { return cell->getItemKey() == "crayon_2"; });
        EXPECT_NE(second, nullptr);
        if (second == nullptr || !road.Tap(second->gameObject())) return;
        road.Step(10);
        EXPECT_EQ(bar->GetCategoryChoosedKey("crayon"), "crayon_2");
        Stroke(road, {OnBoard().x, OnBoard().y + 80}, {OnBoard().x + 140, OnBoard().y + 110});

        const int undos = page->BtnUndoUseTimes;
        EXPECT_TRUE(road.Tap(page->BtnUndo.Get()));
        EXPECT_TRUE(ListenerOn(page->BtnRedo));
        EXPECT_TRUE(road.Tap(page->BtnRedo.Get()));
        EXPECT_FALSE(ListenerOn(page->BtnRedo)) << "back at the newest record";
        EXPECT_EQ(page->BtnUndoUseTimes, undos + 1);
        EXPECT_TRUE(road.Tap(page->BtnSave.Get()));
        road.Step(10);
        EXPECT_EQ(PngsUnder(Album()).size(), 1u) << "the album picture";
        EXPECT_FLOAT_EQ(BoardScale(), 1) << "saved whole";
        Mark(road, "saved");

        // Next: the board centres, the files are written, the photo popup opens.
        CommonUI* hud = CommonUI::Instance();
        EXPECT_TRUE(road.Tap(hud->nextButton.Get()));
        EXPECT_TRUE(road.WaitFor([page] { return page->curStage == 1; }, 600, "the photo popup"));
        EXPECT_TRUE(page->mSnapShot->gameObject()->activeSelf());
        road.Step(20);
        Mark(road, "photo");
        EXPECT_EQ(page->board->transform()->localPosition(), engine::Vector3(0, 0, 0));
        for (const char* file : {"SavedDraw.png", "Icons/linepic003.png", "Icons/linepic003_board.png", "Rigs/linepic003_Board/linepic003.png"})
            EXPECT_TRUE(ReadPng(Drawings() / file)) << file << " written and readable";
        EXPECT_GE(PngsUnder(Drawings() / "Rigs" / "linepic003").size(), 2u) << "a page and its mask";
        // What the painted regions hold, for the reopening.
        regions.clear();
        for (const auto& node : page->targetAnim->Painters()) regions.push_back(rendertest::ReadBack(node.painter->Rt()));
        road.Step(60);
    }

    // Stage 1: the road from "Main" through the painting back to the room and the chooser.
    void FirstVisit(RoadDriver& road) {
        StartStage(road);
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        EXPECT_FALSE(World::instance()->Painting_frame->activeSelf()) << "no painting yet";
        if (!OpenPictureChooser(road) || !ChooseFirstPicture(road)) return;
        Paint(road);
        if (HasFailure()) return;
        const int hearts = Hearts();
        CommonUI* hud = CommonUI::Instance();
        EXPECT_TRUE(road.Tap(hud->nextButton.Get()));
        EXPECT_EQ(ReadPrefs(game.persistent() / engine::Prefs::kFileName)["IsDrawed"], "1");
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "back in Main"));
        // The frame flies the painting in after the overlay's wait, then pays.
        road.Step(60 * 4);
        Mark(road, "frame");
        GameObject* frame = World::instance()->Painting_frame.Get();
        EXPECT_TRUE(frame->activeInHierarchy());
        const auto* shown = frame->transform()->Find("Painting")->gameObject()->GetComponent<engine::SpriteRenderer>();
        const auto saved = ReadPng(Drawings() / "SavedDraw.png");
        ASSERT_TRUE(shown->sprite && saved);
        EXPECT_EQ(shown->sprite->texture()->width(), saved->w);
        EXPECT_EQ(shown->sprite->texture()->height(), saved->h);
        EXPECT_EQ(Hearts(), hearts + 5);
        EXPECT_EQ(ReadPrefs(game.persistent() / engine::Prefs::kFileName)["IsDrawed"], "0") << "the room took the new painting";

        if (!OpenPictureChooser(road)) return;
        road.Step(150);
        const auto icon = ReadPng(Drawings() / "Icons/linepic003.png");
        ASSERT_TRUE(icon);
        DrawItem* cell = Chooser()->_itemList.at(0)->GetComponent<DrawItem>();
        ASSERT_TRUE(cell->PaintShow->sprite);
        EXPECT_EQ(cell->PaintShow->sprite->texture()->width(), icon->w) << "the cell shows the new thumbnail";
        EXPECT_FLOAT_EQ(cell->PaintShow->GetComponent<engine::RectTransform>()->sizeDelta().y, DrawItem::kShownHeight);
        EXPECT_TRUE(road.EndStage(ForgetStatics));
    }

    // Stage 2, a new process: the chooser again and the picture reopened as it was saved.
    void Reopen(RoadDriver& road) {
        StartStage(road);
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        EXPECT_TRUE(World::instance()->Painting_frame->activeSelf()) << "the frame keeps the painting";
        if (!OpenPictureChooser(road) || !ChooseFirstPicture(road)) return;
        P005Draw* page = Page();
        const auto board = ReadPng(Drawings() / "Rigs/linepic003_Board/linepic003.png");
        ASSERT_TRUE(board);
        const auto now = rendertest::ReadBack(page->board->Rt());
        ASSERT_EQ(now->width(), board->w);
        ASSERT_EQ(now->height(), board->h);
        int boardOff = 0;
        for (int y = 0; y < board->h; ++y)
            for (int x = 0; x < board->w; ++x) boardOff += now->GetPixel32(x, y) == board->FromBottom(x, y) ? 0 : 1;
        EXPECT_EQ(boardOff, 0) << "the board as saved, pixel for pixel";
        ASSERT_EQ(page->targetAnim->Painters().size(), regions.size());
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const auto& node = page->targetAnim->Painters()[i];
            const auto back = rendertest::ReadBack(node.painter->Rt());
            const auto shape = SkeletonPainter::SkeletonAtlasPainter::RegionTexture(*node.region);
            ASSERT_TRUE(shape);
            int off = 0;
            for (int y = 0; y < back->height(); ++y)
                for (int x = 0; x < back->width(); ++x) {
                    if (shape->GetPixel(x, y).a < 0.001f) continue;
                    const engine::Color32 a = back->GetPixel32(x, y), b = regions[i]->GetPixel32(x, y);
                    if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ++off;
                }
            EXPECT_EQ(off, 0) << node.region->name;
        }
        EXPECT_FALSE(ListenerOn(page->BtnUndo)) << "the restored picture is the first record";
        EXPECT_TRUE(road.EndStage(ForgetStatics));
    }

    // The folder's pictures (decoded) and stored preferences, as outside readers see them.
    std::string EndState() const {
        std::ostringstream out;
        for (const fs::path& root : {Drawings(), Album()})
            for (const fs::path& rel : PngsUnder(root)) {
                const auto png = ReadPng(root / rel);
                out << rel.string() << ' ' << (png ? std::to_string(png->w) + "x" + std::to_string(png->h) + " " + std::to_string(Fnv(png->rgba)) : "unreadable")
                    << '\n';
            }
        const auto prefs = ReadPrefs(game.persistent() / engine::Prefs::kFileName);
        for (const char* key : {"GameHeartNumber", "IsDrawed", "ChoosedDrawName"}) {
            const auto it = prefs.find(key);
            out << key << '=' << (it == prefs.end() ? "-" : it->second) << '\n';
        }
        return out.str();
    }

    void FreshFolder(RoadDriver& road, engine::DateTime start) {
        std::filesystem::remove_all(game.persistent());
        std::filesystem::create_directories(game.persistent());
        road.wallClock().SetLocalNow(start);
        SeedProfile();
    }

    testsupport::TempDir dir{"petgame-colouring-road"};
    GameRoad game{dir.Path()};
    std::vector<std::shared_ptr<engine::Texture2D>> regions;
    std::vector<testsupport::RoadMark> marks;
    engine::DateTime stageStart;
};

// What the recorded stages do, for the runner's roads.
constexpr const char* kFirstVisitRoad =
    "The colouring road's first visit, on a profile with two grown pets, the picture chooser owned and 100\n"
    "hearts: the HUD's game button and the chooser's colouring panel open \"p005_choosepic\", whose strip runs\n"
    "to its end and back before \"linepic003\" is tapped; \"p005_draw\" opens a second later. After the intro: a\n"
    "stroke on the picture's level-1 part, one on the board, a pinch that zooms the board, a two-finger pan, a\n"
    "stroke while zoomed, the crayon category's second pen and a stroke with it, undo, redo and Save (the\n"
    "album's picture); Next writes the picture files and opens the photo popup, the second Next returns to\n"
    "\"Main\", whose frame flies the painting in and pays 5 hearts; the chooser again shows the new thumbnail.\n"
    "Recorded by tests/painting/ColouringRoadTest.cpp (PETGAME_RECORD_ROADS) against the fixed 1/60 s step\n"
    "with the runner's seed 12345.";
constexpr const char* kReopenRoad =
    "The colouring road's return, a new process on the same folder a minute later: the HUD's game button, the\n"
    "colouring panel and \"linepic003\" open \"p005_draw\" again with the picture as it was saved.\n"
    "Recorded by tests/painting/ColouringRoadTest.cpp (PETGAME_RECORD_ROADS) against the fixed 1/60 s step\n"
    "with the runner's seed 12345.";

TEST_F(ColouringRoad, ChoosePaintSaveShowInTheRoomAndReopenAsSavedTheSameWayTwice) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 7, 1, 9, 0, 0);
    RoadDriver road(start);
    road.SetWallClockRunsWithFrames(true);
    SeedProfile();
    FirstVisit(road);
    ASSERT_FALSE(HasFailure());
    testsupport::RecordRoad(road, 0, "colouring.road", kFirstVisitRoad, stageStart, marks);
    road.Gap(60);
    Reopen(road);
    ASSERT_FALSE(HasFailure());
    testsupport::RecordRoad(road, 1, "colouring_reopen.road", kReopenRoad, stageStart, marks);
    const std::string first = EndState();
    EXPECT_NE(first.find("SavedDraw.png"), std::string::npos);

    FreshFolder(road, start);
    road.ReplayStage(0, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_TRUE(road.EndStage(ForgetStatics));
    road.Gap(60);
    road.ReplayStage(1, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_TRUE(road.EndStage(ForgetStatics));
    EXPECT_EQ(EndState(), first);
}

} // namespace
