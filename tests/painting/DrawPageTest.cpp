// The drawing page on the shipped scene: the intro and its guides, the pens on both surfaces, the undo,
// redo, clear, save and reset-zoom buttons, the home button, the two Next steps with the picture files,
// and a reopened picture restored as it was saved.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "DrawPageFixture.h"
#include "economy/CommonUI.h"
#include "economy/ScrollItemUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Slider.h"
#include "foundation/DynamicAsset.h"
#include "painting/engine/PenTables.h"
#include "painting/takephoto.h"
#include "shell/FingerTips.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::Vector2;
using SkeletonPainter::PaintTypes;
namespace fs = std::filesystem;

// Counts regular files ending in .png at any depth below root. A missing folder counts as 0 and is
// no error, so a test can also ask about a folder that the page never created.
int PngsUnder(const fs::path& root) {
    int n = 0;
    std::error_code ec;
    if (!fs::exists(root, ec)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file() && e.path().extension() == ".png") ++n;
    return n;
}

TEST(DrawCapture, TheBoardThumbnailKeepsItsShapeWithinTheCanvas) {
    // The board keeps a width to height ratio of 1.45 and is limited by whichever side runs out
    // first. In 1000 x 500 the height decides, 500 * 1.45 = 725; in 500 x 500 the width decides,
    // 500 / 1.45 = 344.83.
    const Vector2 wide = P005Draw::BoardThumbnailSize({1000, 500});
    EXPECT_FLOAT_EQ(wide.x, 725);
    EXPECT_FLOAT_EQ(wide.y, 500);
    const Vector2 square = P005Draw::BoardThumbnailSize({500, 500});
    EXPECT_FLOAT_EQ(square.x, 500);
    EXPECT_NEAR(square.y, 344.83f, 0.01f);
}

TEST(DrawCapture, TheRectangleIsNarrowedNearTheLeftAndBottomAndStaysInsideTheCapture) {
    struct Case {
        float cx, cy, w, h;
        CaptureRectInt expected;
    };
    // Each row is centre, wanted size and expected rectangle. The lower corner is centre minus
    // half the size plus 1, and the size grows by 1: 480 - 200 + 1 = 281 and 401 wide. With the
    // centre at 100 the width first becomes 2 * 100 = 200, giving x 1 and width 201. At 900, 500
    // the corner is 701, 401, and only 960 - 701 = 259 by 540 - 401 = 139 pixels remain.
    const Case cases[] = {
        {480, 270, 400, 200, {281, 171, 401, 201}}, // in the middle: the "+1" cut as it is
        {100, 270, 400, 200, {1, 171, 201, 201}}, // near the left: twice the distance wide
        {480, 50, 400, 200, {281, 1, 401, 101}}, // near the bottom: twice the distance high
        {480, 270, 960, 540, {1, 1, 959, 539}}, // the whole capture: the "+1" would reach past it
        {900, 500, 400, 200, {701, 401, 259, 139}}, // near the top right: clamped to the capture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "," + std::to_string(c.cy));
        const CaptureRectInt r = P005Draw::CaptureRect(c.cx, c.cy, c.w, c.h, 960, 540);
        EXPECT_EQ(r, c.expected) << r.x << " " << r.y << " " << r.w << " " << r.h;
        // These bounds are checked apart from the table, so a new row with a wrongly worked
        // expectation still cannot accept a rectangle that reaches past the 960 x 540 capture.
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 960);
        EXPECT_LE(r.y + r.h, 540);
    }
}

class DrawPage : public drawtest::DrawPageFixture {
protected:
    // Finds the scroll list's cell by its category key. ASSERT macros need a function returning
    // void, so an unknown key is recorded as a failure and null is returned while the test runs
    // on.
    ScrollItemUtil* Category(const std::string& key) {
        for (ScrollItemUtil* cell : page->m_scroll->categoryCells())
            if (cell->getCategory() == key) return cell;
        ADD_FAILURE() << "no category " << key;
        return nullptr;
    }
    // Calls the page's category callback directly with the cell, so the result depends neither on
    // where the list is scrolled nor on a touch reaching it.
    void Choose(const std::string& category) { page->OnItemCategoryCallback(Category(category)); }
    // The sprite name tells which art a button shows. The page swaps art along with the listener,
    // for example "returnBtn_a" while undo is off and "returnBtn" while it is on, so the tests
    // check both.
    std::string Sprite(const engine::ObjectHandle& button) const { return button->GetComponent<DynamicAsset>()->spriteName(); }
    // Completes the picture: the first Next, the frame's growth and the picture's last animation.
    void Complete() {
        // After both waits the page is at curStage 1 with the photo open, so the following OnNext
        // is the one that leaves. Shortening a wait would make the tests look for files and a
        // photo before the animations have finished.
        page->OnNext();
        Advance(0.7);
        Advance(3.5);
    }
};

// Screen pixels of a UI rectangle, on an overlay canvas or one drawn by a camera.
struct ScreenBox {
    float left, bottom, right, top;
    // The comparisons are strict, so boxes that merely share an edge do not overlap: a frame
    // ending at 700 and a button starting at 700 count as clear of each other.
    bool Overlaps(const ScreenBox& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
// Brings a rectangle's four world corners to screen pixels so that objects on different canvases
// can be compared. On an overlay canvas the world corners already are pixels; otherwise the root
// canvas's camera projects them. Taking the minimum and maximum of the corners keeps left below
// right even for a mirrored object such as the redo button.
ScreenBox BoxOf(engine::GameObject* object) {
    auto* rect = object->GetComponent<engine::RectTransform>();
    EXPECT_NE(rect, nullptr) << object->name();
    if (rect == nullptr) return {};
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    engine::Canvas* canvas = object->GetComponentInParent<engine::Canvas>();
    engine::Camera* camera = canvas && canvas->rootCanvas()->renderMode != engine::RenderMode::ScreenSpaceOverlay
        ? canvas->rootCanvas()->worldCameraComponent()
        : nullptr;
    // Starts inside out, with left and bottom huge and right and top hugely negative, so the first
    // corner replaces all four edges.
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vector3 c : corners) {
        if (camera != nullptr) c = camera->WorldToScreenPoint(c);
        box = {std::min(box.left, c.x), std::min(box.bottom, c.y), std::max(box.right, c.x), std::max(box.top, c.y)};
    }
    return box;
}

// A child must see the whole drawing board, and a stroke into its corner must not leave the page: the
// frame stays clear of the HUD's home, gift and next buttons and of the heart counter, and of the page's
// own button column; redo is the undo arrow turned round.
TEST_F(DrawPage, TheBoardsFrameLeavesTheHudAndTheButtonsClear) {
    ASSERT_NE(Open(), nullptr);
    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    // The next button has to be showing, because the loop below skips whatever is inactive and
    // would otherwise pass without having measured it.
    hud->ShowNextButton();
    Step();
    const ScreenBox frame = BoxOf(page->bg.Get());
    // A frame shrunk to almost nothing would clear every button too, so it must also stay wider
    // than 600 of the 960 pixels.
    EXPECT_GT(frame.right - frame.left, 600);
    std::vector<engine::GameObject*> others = {hud->homeButton.Get(), hud->heartButton.Get(), hud->nextButton.Get(), page->BtnUndo.Get(), page->BtnRedo.Get(),
                                               page->BtnClear.Get(), page->BtnSave.Get(), page->BtnResetZoom.Get()};
    if (hud->heartText) others.push_back(hud->heartText->gameObject());
    for (engine::GameObject* other : others) {
        ASSERT_NE(other, nullptr);
        // An inactive button cannot be covered, and its place on the screen says nothing about
        // what a child sees.
        if (!other->activeInHierarchy()) continue;
        const ScreenBox box = BoxOf(other);
        EXPECT_FALSE(frame.Overlaps(box)) << other->name() << " at " << box.left << "," << box.bottom << " - " << box.right << "," << box.top
                                          << " over the frame " << frame.left << "," << frame.bottom << " - " << frame.right << "," << frame.top;
    }
    EXPECT_EQ(page->BtnUndo->transform()->localScale().x, 1.0f);
    EXPECT_EQ(page->BtnRedo->transform()->localScale().x, -1.0f);
    EXPECT_EQ(Sprite(page->BtnUndo), Sprite(page->BtnRedo)) << "both show the same arrow art";
}

TEST_F(DrawPage, TheIntroSelectsGlitterAndShowsTheZoomGuideOnceAStrokeRemovesIt) {
    // 1 means the guide is still to be shown. The page writes 0 when it shows it, which is why the
    // second Open below finds nothing left to show.
    prefs().SetInt(P005Draw::kZoomGuideKey, 1);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(page->penTypeKey, "8");
    EXPECT_EQ(page->board->PType(), PaintTypes::Scribble);
    EXPECT_EQ(page->targetAnim->PaintType(), PaintTypes::Scribble);
    // Pen rows are looked up by icon name. Reading the expected range from the row keeps the test
    // valid when the table's numbers change.
    const PenTemplate* firstGlitter = PenTemplate::Tem("glitterIcon01");
    ASSERT_NE(firstGlitter, nullptr);
    EXPECT_FLOAT_EQ(page->PenRangeMax, firstGlitter->brushMaxScale) << "item 1's pen row set the range";
    EXPECT_TRUE(page->board->SourceTex() != nullptr);
    EXPECT_TRUE(page->isShowZoomInGuide);
    // The default of 1 matters: a key that was never written would read as 1 and fail, so only a 0
    // stored by the page passes.
    EXPECT_EQ(prefs().GetInt(P005Draw::kZoomGuideKey, 1), 0);
    Stroke(OnBoard(), {OnBoard().x + 80, OnBoard().y + 30});
    EXPECT_FALSE(page->isShowZoomInGuide);
    // The next visit shows it no more.
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(page->isShowZoomInGuide);
}

// The history holds three states here, 0 blank, 1 after the first stroke and 2 after the second,
// and the cursor moves between them. Each state is read back from the board's render texture when
// it is reached, then compared pixel by pixel after every move of the cursor.
TEST_F(DrawPage, UndoAndRedoFollowTheHistoryAndClearKeepsIt) {
    ASSERT_NE(Open(), nullptr);
    // A picture never saved opens blank with nothing to undo or redo.
    EXPECT_FALSE(ListenerOn(page->BtnUndo));
    EXPECT_FALSE(ListenerOn(page->BtnRedo));
    EXPECT_EQ(Sprite(page->BtnUndo), "returnBtn_a");
    Choose("crayon");
    // Read after the pen is chosen and before any stroke, so that the only difference from the
    // later pictures is the paint.
    const auto blank = rendertest::ReadBack(page->board->Rt());
    Stroke(OnBoard(), {OnBoard().x + 100, OnBoard().y + 40});
    EXPECT_TRUE(ListenerOn(page->BtnUndo));
    EXPECT_EQ(Sprite(page->BtnUndo), "returnBtn");
    EXPECT_FALSE(ListenerOn(page->BtnRedo));
    const auto one = rendertest::ReadBack(page->board->Rt());
    EXPECT_NE(one->GetPixels32(), blank->GetPixels32()) << "the stroke painted the board";
    Stroke({OnBoard().x, OnBoard().y + 60}, {OnBoard().x + 100, OnBoard().y + 100});
    const auto two = rendertest::ReadBack(page->board->Rt());

    // Clear pushes no record: an undo right after it brings back the state before the newest record.
    page->OnClear();
    EXPECT_EQ(page->BtnClearUseTimes, 1);
    EXPECT_TRUE(ListenerOn(page->BtnUndo));
    page->OnUndo();
    // Clear left the cursor at record 2, so this undo moves to record 1, the first stroke. The
    // next one moves to record 0, where undo switches itself off.
    EXPECT_EQ(rendertest::ReadBack(page->board->Rt())->GetPixels32(), one->GetPixels32());
    page->OnUndo();
    EXPECT_EQ(rendertest::ReadBack(page->board->Rt())->GetPixels32(), blank->GetPixels32());
    EXPECT_FALSE(ListenerOn(page->BtnUndo)) << "back at the first record";
    EXPECT_TRUE(ListenerOn(page->BtnRedo));
    page->OnRedo();
    page->OnRedo();
    // Two redos go 0 to 1 to 2 and end at the second stroke, not at the cleared board, because the
    // clear never became a record.
    EXPECT_EQ(rendertest::ReadBack(page->board->Rt())->GetPixels32(), two->GetPixels32());
    EXPECT_FALSE(ListenerOn(page->BtnRedo)) << "at the latest record";
    EXPECT_EQ(page->BtnUndoUseTimes, 2);
}

TEST_F(DrawPage, SaveWhileZoomedShowsTheWholeCanvasAndResetZoomIsEnabledAgainByTheNextZoom) {
    ASSERT_NE(Open(), nullptr);
    const Vector2 c = OnBoard();
    // Tripling the gap from 60 to 180 must take the board past scale 2, so the return to 1 after
    // the save is a real change.
    Pinch({c.x + 200, c.y}, 60, 180);
    ASSERT_GT(BoardScale(), 2);
    EXPECT_TRUE(page->isBtnResetZoomEnable);
    EXPECT_EQ(Sprite(page->BtnResetZoom), "resetBtn");
    page->OnSave();
    EXPECT_FLOAT_EQ(BoardScale(), 1);
    EXPECT_EQ(PngsUnder(album.Path()), 1) << "the album picture";
    // Saving brings the scale back to 1 without going through the reset button's own path, so the
    // button stays enabled although there is no zoom left to reset.
    EXPECT_TRUE(page->isBtnResetZoomEnable) << "save leaves the reset button as it was";
    Pinch({c.x + 200, c.y}, 60, 180);
    page->OnResetZoom();
    EXPECT_FLOAT_EQ(BoardScale(), 1);
    EXPECT_FALSE(page->isBtnResetZoomEnable);
    EXPECT_EQ(Sprite(page->BtnResetZoom), "resetBtn_b");
    // The button was just disabled by its own press. Doubling the gap is enough of a zoom to
    // switch its art and listener back on.
    Pinch({c.x + 200, c.y}, 60, 120);
    EXPECT_TRUE(page->isBtnResetZoomEnable);
    EXPECT_TRUE(ListenerOn(page->BtnResetZoom));
    // The count rises with presses of the reset button only; the save, which also returned the
    // scale to 1, is not counted.
    EXPECT_EQ(page->BtnResetZoomUseTimes, 1);
}

TEST_F(DrawPage, PensGoToBothSurfaces) {
    ASSERT_NE(Open(), nullptr);
    // The eraser paints white lines with its own row's pen images and range.
    Choose("eraser");
    // The eraser has no item of its own in this lookup: its pen row is named by the category row's
    // IconName. The crayon below is found through the IconName of item "crayon_1" instead.
    const PenTemplate* eraser = PenTemplate::Tem(ScrollCategoryConfig::Tem("eraser")->IconName);
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(page->board->PType(), PaintTypes::Line);
    // This has to be an ASSERT, since the next line indexes the first colour and an empty list
    // would be read out of bounds.
    ASSERT_EQ(page->board->PenColors().size(), 1u);
    EXPECT_EQ(page->board->PenColors()[0], engine::Color(1, 1, 1, 1));
    EXPECT_EQ(page->targetAnim->PenColors()[0], engine::Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(page->PenRangeMax, eraser->brushMaxScale);
    // The crayon's item 1, then the bucket keeps the crayon's range and brush scale.
    Choose("crayon");
    const PenTemplate* crayon = PenTemplate::Tem(ScrollItemsConfigWrap::Tem("crayon_1")->IconName);
    ASSERT_NE(crayon, nullptr);
    EXPECT_EQ(page->board->PenColors(), ParsePenColors(crayon->penColors));
    // Remembered before the bucket is chosen, because the bucket must leave range and scale as the
    // last pen set them.
    const float scale = page->board->BrushScale();
    Choose("paint");
    EXPECT_EQ(page->board->PType(), PaintTypes::Bucket);
    EXPECT_FLOAT_EQ(page->PenRangeMin, crayon->brushMinScale);
    EXPECT_FLOAT_EQ(page->PenRangeMax, crayon->brushMaxScale);
    EXPECT_FLOAT_EQ(page->board->BrushScale(), scale);
    // Colours are n / 256.
    EXPECT_FLOAT_EQ(P005Draw::GetPenColors("255,255,255,255")[0].r, 0.99609375f);
    // The third number is blue: 185 / 256 = 0.72265625. Dividing by 255 would give about 0.7255
    // and fail.
    EXPECT_FLOAT_EQ(P005Draw::GetPenColors("255,253,185,180")[0].b, 0.72265625f);
}

TEST_F(DrawPage, TheMagicGuideShowsOnceAndTakesTheZoomGuideAway) {
    // Both guides are made due, so that the zoom guide is already on the screen when the magic pen
    // is chosen and can be seen to give way.
    prefs().SetInt(P005Draw::kZoomGuideKey, 1);
    prefs().SetInt(P005Draw::kMagicGuideKey, 1);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(page->isShowZoomInGuide);
    Choose("magic");
    EXPECT_TRUE(page->isShowMagicPenGuide);
    EXPECT_FALSE(page->isShowZoomInGuide);
    EXPECT_EQ(prefs().GetInt(P005Draw::kMagicGuideKey, 1), 0);
    EXPECT_EQ(page->board->PType(), PaintTypes::Scribble);
    Stroke(OnBoard(), {OnBoard().x + 50, OnBoard().y});
    EXPECT_FALSE(page->isShowMagicPenGuide);
    // Going to another pen and back makes choosing magic a fresh selection; only the stored 0 then
    // keeps the guide from returning.
    Choose("crayon");
    Choose("magic");
    EXPECT_FALSE(page->isShowMagicPenGuide) << "once per installation";
}

TEST_F(DrawPage, TheSliderPreviewFollowsTheZoomAndAnEmptyFirstPenImageKeepsIt) {
    ASSERT_NE(Open(), nullptr);
    Choose("crayon");
    const auto& first = page->targetAnim->PenTextures().front();
    ASSERT_TRUE(first);
    // The preview is sized by the longer side of the first pen image.
    const float side = float(std::max(first->width(), first->height()));
    // Zooming the board directly instead of pinching gives an exact factor of 2 for the expected
    // preview size.
    page->board->transform()->SetLocalScale({2, 2, 1});
    const int uses = page->PaintSliderUseTimes;
    page->PaintSlider->SetValue(0.8f);
    EXPECT_EQ(page->PaintSliderUseTimes, uses + 1);
    const float s = page->PenRangeMin + (page->PenRangeMax - page->PenRangeMin) * 0.8f;
    // The preview grows with the image side, the zoom and the brush scale together. For example, a
    // side of 84 at zoom 2 and brush scale 1 gives 84 * 2 * 1 / 168 = 1. The brush scale itself
    // runs linearly over the pen's range, so 0.8 on a range of 0.5 to 1.5 would be 1.3.
    EXPECT_NEAR(page->PenScaleMark->transform()->localScale().x, side * 2 * s / 168, 1e-4);
    EXPECT_FLOAT_EQ(page->board->BrushScale(), s);
    const float kept = page->PenScaleMark->transform()->localScale().x;
    // With a null first image there is no side to measure. The second entry is a valid image,
    // which shows that the page does not fall back to it.
    page->SetWrittens({nullptr, first});
    page->PaintSlider->SetValue(0.2f);
    EXPECT_FLOAT_EQ(page->PenScaleMark->transform()->localScale().x, kept);
}

TEST_F(DrawPage, HomeSavesNothingAndReportsTheVisitUncompleted) {
    ASSERT_NE(Open(), nullptr);
    // Something must be painted first, or finding no files would prove nothing.
    Stroke(OnBoard(), {OnBoard().x + 100, OnBoard().y + 40});
    page->OnHome();
    EXPECT_EQ(Events("colorEnd", "\"linepic003\""), 1);
    // SetUp removed this folder, so a PNG found here could only come from this visit.
    EXPECT_EQ(PngsUnder(Folder()), 0);
}

TEST_F(DrawPage, NextWritesEveryFileShowsThePhotoAndTheSecondNextLeavesForTheRoom) {
    ASSERT_NE(Open(), nullptr);
    // One stroke on the picture and one on the board, so both surfaces carry paint when the files
    // are written.
    Stroke(OnPicture(-50, 40), {OnPicture(-20, 60).x, OnPicture(-20, 60).y});
    Stroke(OnBoard(), {OnBoard().x + 100, OnBoard().y + 40});
    Complete();
    for (const char* file : {"SavedDraw.png", "Icons/linepic003.png", "Icons/linepic003_board.png",
                             "Rigs/linepic003_Board/linepic003.png", "Rigs/linepic003_Board/linepic003_mask.png"})
        EXPECT_TRUE(fs::is_regular_file(Folder() / file)) << file;
    // This is a lower bound because the picture's own folder can hold several pages. The board's
    // files are in the sibling folder ending in "_Board".
    EXPECT_GE(PngsUnder(Folder() / "Rigs" / "linepic003"), 2) << "a page and its mask";
    EXPECT_EQ(page->curStage, 1);
    EXPECT_TRUE(page->mSnapShot->gameObject()->activeSelf());
    EXPECT_FALSE(page->canPaint);
    page->OnNext();
    EXPECT_EQ(prefs().GetInt(P005Draw::kDrawnKey, 0), 1);
    // One report for the whole visit, counted over both presses of Next.
    EXPECT_EQ(Events("colorEnd"), 1);
}

TEST_F(DrawPage, CompletingASecondPictureReplacesThePhotoAndKeepsTheFirstPicturesFiles) {
    ASSERT_NE(Open("linepic003"), nullptr);
    Choose("crayon");
    Stroke(OnBoard(), {OnBoard().x + 100, OnBoard().y + 40});
    Complete();
    // Read into memory now, because every picture writes its photo under the same name and the
    // next one replaces the file. Icons are named after their picture and must survive.
    const auto photoA = Texture2DIO::LoadTexture2DByIO((Folder() / "SavedDraw.png").string());
    const auto iconA = Texture2DIO::LoadTexture2DByIO((Folder() / "Icons/linepic003.png").string());
    ASSERT_TRUE(photoA && iconA);
    ASSERT_NE(Open("linepic014"), nullptr);
    Complete();
    const auto photoB = Texture2DIO::LoadTexture2DByIO((Folder() / "SavedDraw.png").string());
    ASSERT_TRUE(photoB);
    EXPECT_NE(photoB->GetPixels32(), photoA->GetPixels32()) << "the photo shows the second picture";
    EXPECT_TRUE(fs::is_regular_file(Folder() / "Icons/linepic014.png"));
    const auto iconAgain = Texture2DIO::LoadTexture2DByIO((Folder() / "Icons/linepic003.png").string());
    ASSERT_TRUE(iconAgain);
    EXPECT_EQ(iconAgain->GetPixels32(), iconA->GetPixels32());
    EXPECT_TRUE(fs::is_regular_file(Folder() / "Rigs/linepic003_Board/linepic003.png"));
}

TEST_F(DrawPage, AFolderThatCannotBeWrittenIsLoggedAndThePhotoStillOpens) {
    // Failed writes are logged as errors, which this test expects and counts at its end.
    failOnErrorLogs = false;
    // A file where the picture folder belongs: nothing can be written under it.
    { std::ofstream(Folder().string()) << "not a folder"; }
    ASSERT_NE(Open(), nullptr);
    Stroke(OnBoard(), {OnBoard().x + 100, OnBoard().y + 40});
    Complete();
    EXPECT_EQ(page->curStage, 1);
    EXPECT_TRUE(page->mSnapShot->gameObject()->activeSelf());
    EXPECT_GT(CountLogs(engine::LogType::Error, "fail"), 0);
    // The blocker is a plain file, so a simple remove is enough. If an ASSERT leaves the test
    // early, the next SetUp clears the same path.
    fs::remove(Folder());
}

TEST_F(DrawPage, AReopenedPictureIsRestoredAsSavedAndIsTheFirstUndoRecord) {
    ASSERT_NE(Open(), nullptr);
    Stroke(OnPicture(-50, 40), {OnPicture(-20, 60).x, OnPicture(-20, 60).y});
    Stroke(OnBoard(), {OnBoard().x + 100, OnBoard().y + 40});
    Complete();
    // The file is the reference for the board. The picture's regions are read from their live
    // render textures instead, and this must happen before Open replaces the page and its
    // painters.
    const auto savedBoard = Texture2DIO::LoadTexture2DByIO((Folder() / "Rigs/linepic003_Board/linepic003.png").string());
    ASSERT_TRUE(savedBoard);
    std::vector<std::shared_ptr<engine::Texture2D>> canvases;
    for (const auto& node : page->targetAnim->Painters()) canvases.push_back(rendertest::ReadBack(node.painter->Rt()));

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(rendertest::ReadBack(page->board->Rt())->GetPixels32(), savedBoard->GetPixels32());
    // The regions are compared by index below, so a differing count has to stop the test here.
    ASSERT_EQ(page->targetAnim->Painters().size(), canvases.size());
    // Every region's pixels as saved (inside the region's own shape; the page holds nothing outside it).
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const auto& node = page->targetAnim->Painters()[i];
        const auto now = rendertest::ReadBack(node.painter->Rt());
        const auto shape = SkeletonPainter::SkeletonAtlasPainter::RegionTexture(*node.region);
        ASSERT_TRUE(shape);
        // Differing pixels are counted and checked once per region, so a bad restore gives one
        // message with the region's name and not thousands.
        int off = 0;
        for (int y = 0; y < now->height(); ++y)
            for (int x = 0; x < now->width(); ++x) {
                if (shape->GetPixel(x, y).a < 0.001f) continue;
                const engine::Color32 a = now->GetPixel32(x, y), b = canvases[i]->GetPixel32(x, y);
                // Each colour channel may differ by 1, so 200 against 201 passes and 200 against
                // 202 counts. Alpha is not compared.
                if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ++off;
            }
        EXPECT_EQ(off, 0) << node.region->name;
    }
    // Nothing to undo: the restored state is the first record, and a stroke undone comes back to it.
    EXPECT_FALSE(ListenerOn(page->BtnUndo));
    Stroke(OnBoard(), {OnBoard().x + 60, OnBoard().y + 80});
    page->OnUndo();
    // The new stroke is record 1 and the restored picture record 0, so a single undo must give
    // back exactly the saved pixels.
    EXPECT_EQ(rendertest::ReadBack(page->board->Rt())->GetPixels32(), savedBoard->GetPixels32());
}

} // namespace
