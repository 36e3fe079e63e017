// The bar itself on the real templates: the cells each category makes, choosing categories, the
// selection, sliding in and out, the back and up button and the scroll demos.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ItemBarFixture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DynamicAsset.h"
#include "painting/Texture2DIO.h"

namespace {

using itembartest::ItemBarFixture;
using itembartest::ItemBarTestPage;

std::vector<int> Indices(ScrollBaseLayer* bar) {
    std::vector<int> out;
    for (ScrollItemUtil* cell : bar->items()) out.push_back(cell->getUserTag());
    return out;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Shown(engine::GameObject* go) {
    auto* image = go ? go->GetComponent<DynamicAsset>() : nullptr;
    return image ? image->spriteName() : std::string("(none)");
}

class ItemBarTest : public ItemBarFixture {
protected:
    void TearDown() override {
        for (int k = 1; k <= 4; ++k) std::filesystem::remove(HatFile(k));
        Texture2DIO::Clear();
        ItemBarFixture::TearDown();
    }
    static std::string HatFile(int k) {
        return engine::Folders::persistent().string() + "/Hat" + std::to_string(k) + ".png";
    }
    static void SaveHat(int k) {
        auto texture = engine::Texture2D::Create(50, 40);
        ASSERT_TRUE(Texture2DIO::SaveTexture(*texture, HatFile(k)));
    }
    float LayoutX(ScrollBaseLayer* bar) { return bar->m_uiLayer->transform()->localPosition().x; }
};

TEST_F(ItemBarTest, ItemsCountSuffixesMakeTheirExtraCellsFirst) {
    EXPECT_EQ(itembar::ParseItemsCount("21+1").count, 21);
    EXPECT_EQ(itembar::ParseItemsCount("32+4").suffix, 4);
    EXPECT_EQ(itembar::ParseItemsCount("x+1").count, 0); // logged, no cells
    EXPECT_EQ(itembar::ParseItemsCount("9+y").suffix, 0);
    EXPECT_EQ(itembar::ParsePrice("20", "k_1"), 20);
    EXPECT_EQ(itembar::ParsePrice("2O", "k_1"), 0); // a bad price logs and costs nothing
    EXPECT_EQ(itembar::ParsePrice("", "k_1"), 0);

    ScrollBaseLayer* bar = Ready(page->MakeDressBar(ItemBarTestPage::PetCategories()));
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* category;
        std::vector<int> indices;
        std::vector<std::string> extraIcons;
    };
    const std::vector<Case> cases = {
        {"phair", Join({0}, Range(1, 31)), {"reset_zh"}}, // "31+3"
        {"phat", Join({-1, 0}, Range(1, 32)), {"diy", "cancel"}}, // "32+4"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        Choose(bar, c.category);
        EXPECT_EQ(Indices(bar), c.indices);
        for (std::size_t i = 0; i < c.extraIcons.size(); ++i) {
            ScrollItemUtil* extra = bar->items()[i];
            EXPECT_EQ(extra->gameObject()->name(), c.extraIcons[i]);
            EXPECT_EQ(Shown(extra->getSpriteIcon()), c.extraIcons[i]);
            EXPECT_FALSE(extra->m_isCanDrag);
        }
        // Item cells: named by key, their icon from the catalogue, draggable as the category says.
        ScrollItemUtil* first = Cell(bar, std::string(c.category) + "_1");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->gameObject()->name(), std::string(c.category) + "_1");
        EXPECT_EQ(Shown(first->getSpriteIcon()), ScrollItemsConfigWrap::Tem(first->getItemKey())->IconName);
        EXPECT_TRUE(first->m_isCanDrag);
        EXPECT_EQ(Shown(first->m_bg.Get()), "a002a");
    }
    // A hat-page bar of a category without a suffix ("watercolor", "15") and the layout-1 look.
    ScrollBaseLayer* plain = Ready(page->MakeHatBar("watercolor"));
    EXPECT_EQ(Indices(plain), Range(1, 15));
}

TEST_F(ItemBarTest, SavedHatPicturesAddCellsAfterThePetHats) {
    SaveHat(1);
    SaveHat(2);
    ScrollBaseLayer* bar = Ready(page->MakeHatBar("phat"));
    EXPECT_EQ(Indices(bar), Join(Join({-1, 0}, Range(1, 32)), {33, 34}));
    ScrollItemUtil* hat = Cell(bar, "phat_33");
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(hat->m_isDiy);
    EXPECT_TRUE(hat->m_isCanDrag);
    EXPECT_EQ(hat->getItemState(), eItemState::eItemEnable);
    // The drawn picture itself, at 0.16 of its size, on the special icon.
    engine::GameObject* special = hat->getSpriteSpecialIcon();
    ASSERT_NE(special, nullptr);
    EXPECT_TRUE(special->activeSelf());
    EXPECT_FALSE(hat->getSpriteIcon()->activeSelf());
    EXPECT_FLOAT_EQ(special->transform()->localScale().x, 0.16f);
    engine::GameObject::DestroyImmediate(bar->gameObject());

    std::filesystem::remove(HatFile(1));
    std::filesystem::remove(HatFile(2));
    SaveHat(3);
    bar = Ready(page->MakeHatBar("phat"));
    EXPECT_EQ(bar->items().back()->getUserTag(), 35);
    EXPECT_EQ(bar->items().size(), 35u);
}

TEST_F(ItemBarTest, CategoryTapsAreDebouncedTheChosenOneOnlyBouncesAndAToolWithoutItemsFoldsTheGrid) {
    ScrollBaseLayer* bar = Ready(page->MakeDrawBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->categoryCells().size(), 10u);
    Choose(bar, "glitter");
    EXPECT_EQ(page->log, std::vector<std::string>{"category glitter"});
    EXPECT_EQ(bar->m_selectedCategory, "glitter");
    EXPECT_TRUE(CategoryCell(bar, "glitter")->isSelected());
    // The drawing look: the chosen category's background shows, the others' is off.
    EXPECT_FALSE(CategoryCell(bar, "crayon")->isSelected());

    // Two taps 0.3 s apart: the second is ignored.
    page->log.clear();
    Advance(0.55);
    ClickCategory(bar, "crayon");
    Advance(0.3);
    ClickCategory(bar, "paint");
    Advance(1.3);
    EXPECT_EQ(page->log, std::vector<std::string>{"category crayon"});
    EXPECT_EQ(bar->m_selectedCategory, "crayon");
    // The chosen one again: a bounce, nothing else.
    Advance(0.55);
    ClickCategory(bar, "crayon");
    Advance(1.3);
    EXPECT_EQ(page->log, std::vector<std::string>{"category crayon"});

    // The eraser ("1") folds the grid away and keeps the crayons behind it.
    Choose(bar, "eraser");
    EXPECT_NEAR(bar->m_itemsBar->transform()->localScale().x, 0.01f, 1e-4);
    EXPECT_EQ(bar->m_selectedCategory, "crayon");
    EXPECT_EQ(bar->items().size(), 15u);
    Choose(bar, "glitter");
    EXPECT_NEAR(bar->m_itemsBar->transform()->localScale().x, 1.0f, 1e-4);
    EXPECT_EQ(bar->items().size(), 10u);
}

TEST_F(ItemBarTest, ChoosingByKeyReturnsToTheLastCategoryAndTheSelectionIsKeptPerCategory) {
    ScrollBaseLayer* bar = Ready(page->MakeDressBar(ItemBarTestPage::PersonCategories()));
    bar->ClickedCategoryByKey("hair"); // the page's default, the first time
    Advance(1.3);
    EXPECT_EQ(bar->m_selectedCategory, "hair");
    Choose(bar, "shoes");
    bar->SetItemIsSelected("shoes", 2, true);
    EXPECT_TRUE(Cell(bar, "shoes_2")->isSelected());
    bar->SetItemIsSelected("shoes", 3, false); // false leaves the record
    EXPECT_EQ(bar->GetCategoryChoosedKey("shoes"), "shoes_2");
    bar->SetItemIsSelected("hair", 5, true); // not shown: recorded, nothing redrawn
    EXPECT_EQ(bar->GetCategoryChoosedKey("hair"), "hair_5");
    // The page shows the bar again and asks for its default: the player's last category comes back.
    page->log.clear();
    Advance(0.55);
    bar->ClickedCategoryByKey("hair");
    Advance(1.3);
    EXPECT_TRUE(page->log.empty());
    EXPECT_EQ(bar->m_selectedCategory, "shoes");
    bar->SetItemIsSelected("shoes", 0, true);
    EXPECT_EQ(bar->GetCategoryChoosedKey("shoes"), "");
    EXPECT_FALSE(Cell(bar, "shoes_2")->isSelected());
    bar->ClickedCategoryByKey("");
    bar->ClickedCategoryByKey("nothing");
    EXPECT_EQ(bar->m_selectedCategory, "shoes");
}

TEST_F(ItemBarTest, SlidingInAndOutTimesAndOffsets) {
    struct Case {
        bool layout2;
        float share; // of the width, hidden but for the edge
    };
    for (const Case& c : {Case{false, 0.82f}, Case{true, 0.96f}}) {
        SCOPED_TRACE(c.layout2 ? "layout 2" : "layout 1");
        ScrollBaseLayer* bar = c.layout2 ? page->MakeDressBar(ItemBarTestPage::PersonCategories())
                                         : page->MakeHatBar("part");
        Step(2);
        const float width = bar->m_uiWidth;
        EXPECT_FLOAT_EQ(width, c.layout2 ? 220.0f + 165 : 180.0f + 80);
        const float rest = c.layout2 ? -210.0f : -140.0f;
        EXPECT_FLOAT_EQ(LayoutX(bar), rest + width + 100); // parked off the screen
        EXPECT_FLOAT_EQ(bar->show(true, 0.25f, true), 0.85f);
        Advance(0.25 + 0.3);
        EXPECT_GT(std::fabs(LayoutX(bar) - rest), 1.0f);
        Advance(0.35);
        EXPECT_FLOAT_EQ(LayoutX(bar), rest);

        bar->hide(true, false, 0, true);
        Advance(0.7);
        EXPECT_NEAR(LayoutX(bar), rest + c.share * width, 1e-3);
        EXPECT_TRUE(bar->gameObject()->activeSelf());
        bar->hide(true, true, 0, false);
        Advance(0.7);
        EXPECT_NEAR(LayoutX(bar), rest + 1.5f * width, 1e-3);
        EXPECT_FALSE(bar->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(bar->show(false, 0, false), 0.0f);
        EXPECT_TRUE(bar->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(LayoutX(bar), rest);
        engine::GameObject::DestroyImmediate(bar->gameObject());
    }
}

TEST_F(ItemBarTest, TheButtonTogglesBackAndUpInBackModeAndClosesOtherwise) {
    ScrollBaseLayer* bar = Ready(page->MakeDressBar(ItemBarTestPage::PersonCategories()));
    engine::GameObject* button = bar->m_shrinkBtn.Get();
    ASSERT_EQ(button, bar->m_back.Get());
    EXPECT_EQ(Shown(button), "back");
    const engine::Vector3 at = button->transform()->position();
    Down({at.x, at.y});
    Up({at.x, at.y});
    Advance(0.7);
    EXPECT_EQ(page->log, std::vector<std::string>{"back"});
    EXPECT_EQ(Shown(button), "up");
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    // Folded: the button is where the edge of the bar rests now.
    const engine::Vector3 folded = button->transform()->position();
    Down({folded.x, folded.y});
    Up({folded.x, folded.y});
    Advance(0.7);
    EXPECT_EQ(page->log, (std::vector<std::string>{"back", "up"}));
    EXPECT_EQ(Shown(button), "back");

    // Without back mode the close button hides the bar.
    ScrollBaseLayer* plain = page->MakeHatBar("part");
    plain->m_isScorllBack = false;
    plain = Ready(plain);
    engine::GameObject* close = plain->m_shrinkBtn.Get();
    EXPECT_EQ(Shown(close), "close");
    EXPECT_FALSE(plain->m_back->activeSelf());
    const engine::Vector3 c = close->transform()->position();
    Down({c.x, c.y});
    Up({c.x, c.y});
    Advance(0.7);
    EXPECT_FALSE(plain->gameObject()->activeSelf());
}

TEST_F(ItemBarTest, ScrollDemosPlayOncePerKeyForTheWholeRunAcrossBars) {
    ScrollBaseLayer* bar = page->MakeDressBar(ItemBarTestPage::PersonCategories());
    Step(2);
    Advance(0.1);
    engine::ScrollRect* column = bar->categoryScrollView();
    ASSERT_NE(column, nullptr);
    // The dress-up page's first show: bottom to top after the slide-in, then to the top again.
    const float shown = bar->show(true, 0, true);
    EXPECT_FLOAT_EQ(bar->PlayCategoryScrollRectDemoAction(shown, "bottoms", 1), shown + 1.0f);
    EXPECT_FLOAT_EQ(column->verticalNormalizedPosition(), 0.0f);
    Advance(0.55);
    EXPECT_NEAR(column->verticalNormalizedPosition(), 0.0f, 0.01f);
    Advance(0.6);
    EXPECT_NEAR(column->verticalNormalizedPosition(), 1.0f, 0.01f);
    Advance(0.5);
    EXPECT_NEAR(column->verticalNormalizedPosition(), 1.0f, 0.01f);
    // A later show, even of another bar, leaves the column where it is.
    ScrollBaseLayer* again = Ready(page->MakeDressBar(ItemBarTestPage::PersonCategories()));
    again->categoryScrollView()->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(again->PlayCategoryScrollRectDemoAction(0.2f, "bottoms", 1), 0.2f);
    EXPECT_FLOAT_EQ(again->categoryScrollView()->verticalNormalizedPosition(), 1.0f);
    // An empty key never counts as played; a back value outside 0..1 adds no second move.
    EXPECT_FLOAT_EQ(again->PlayScrollBarDemoAction(column, 0, ""), 0.5f);
    EXPECT_FLOAT_EQ(again->PlayScrollBarDemoAction(column, 0, ""), 0.5f);
    EXPECT_FLOAT_EQ(again->PlayCategoryScrollRectDemoAction(0, "category", 1.5f), 0.5f);
    EXPECT_FLOAT_EQ(again->PlayScrollBarDemoAction(nullptr, 0.3f, "x"), 0.3f);
}

} // namespace
