/*
 * Drives a paged scroller, its row of dots, the banner and list items and the cross-fading icon
 * through scene objects built in code, stepping frames by hand so that time counts in sixtieths of
 * a second. Pointer events go straight to the pager's handlers, and the tests then read its page,
 * its flags and the content's x position. Taps on promoted items are judged by the open-address
 * calls the host recorded. A pager must be stepped once after it is built before its state means
 * anything, which the shared builder does.
 */
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "app_frame/PromoteFixture.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "panels/promotion/PageView.h"
#include "panels/promotion/PromoteItems.h"

namespace {

using MoreGame::UI::PageIndicator;
using MoreGame::UI::PageView;

constexpr float kPage = 400; // page and view width

// Holds the canvas that the test objects hang under and a count of the pager's arrival events,
// with helpers that build a pager, drag it and let it come to rest.
class PromotePagerTest : public PromoteFixture {
protected:
    void SetUp() override {
        PromoteFixture::SetUp();
        RegisterGameTypes();
        canvas = engine::GameObject::Create("PromoteUI")->AddComponent<engine::Canvas>();
    }
    // A 400 x 200 horizontal pager in the screen's centre with `pages` pages side by side.
    PageView* MakePager(int pages, bool withDots = false) {
        // The view and its content are separate objects: the view keeps the width of one page,
        // while the content is as wide as all the pages and is what moves. Three pages make the
        // content 1200 wide.
        auto* go = engine::GameObject::Create("bannerView", canvas->gameObject());
        go->AddComponent<engine::RectTransform>()->SetSizeDelta({kPage, 200});
        go->AddComponent<engine::Image>();
        auto* content = engine::GameObject::Create("bannerRoot", go)->AddComponent<engine::RectTransform>();
        content->SetAnchorMin({0, 0.5f});
        content->SetAnchorMax({0, 0.5f});
        content->SetSizeDelta({kPage * float(pages), 200});
        for (int i = 0; i < pages; ++i) {
            auto* page = engine::GameObject::Create("page", content->gameObject())->AddComponent<engine::RectTransform>();
            page->SetAnchorMin({0, 0.5f});
            page->SetAnchorMax({0, 0.5f});
            page->SetPivot({0, 0.5f});
            page->SetSizeDelta({kPage, 200});
            // Pages have their pivot on the left edge and are placed by it, so page i starts at
            // 400 * i and the content must stand at -400 * i to show it.
            page->SetAnchoredPosition({kPage * float(i), 0});
        }
        // The object is switched off while the pager is added and its fields are filled, and
        // switched on again only when content, direction and dots are in place, so the pager does
        // not come alive half configured.
        go->SetActive(false);
        auto* pager = go->AddComponent<PageView>();
        pager->content = engine::ComponentHandle<engine::RectTransform>(content);
        pager->vertical = false;
        if (withDots) {
            auto* dots = engine::GameObject::Create("dots", canvas->gameObject());
            dots->AddComponent<engine::RectTransform>();
            auto* indicator = dots->AddComponent<PageIndicator>();
            auto tex = engine::Texture2D::Create(2, 2);
            indicator->defaultState = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 100);
            indicator->selectedState = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f}, 100);
            indicator->space = 4;
            pager->pageIndicator = engine::ComponentHandle<PageIndicator>(indicator);
        }
        go->SetActive(true);
        Step();
        // The count is cleared and the listener added only after the first frame, so nothing
        // raised while the pager starts up is counted. This also gives each pager of a looping
        // test a fresh count.
        scrollOver = 0;
        pager->onScrollOver.AddListener([this] { ++scrollOver; });
        return pager;
    }
    // Reads zero on page 0 and goes negative towards later pages, so page 2 rests at -800.
    float ContentX(PageView* pager) { return pager->content->anchoredPosition().x; }
    // A one-finger drag by dx pixels over `frames` frames, lifted at the end (end drag, then the up).
    void Drag(PageView* pager, float dx, int frames) {
        engine::PointerEventData e;
        e.pressPosition = e.position = {640, 360};
        pager->OnBeginDrag(&e);
        // Counting from 1 makes the last move land exactly on dx, and stepping before each move
        // gives the drag its duration. With dx -60 and 9 frames the pointer goes from 640 to 580
        // in 0.15 s.
        for (int i = 1; i <= frames; ++i) {
            Step();
            e.position = {640 + dx * float(i) / float(frames), 360};
            pager->OnDrag(&e);
        }
        pager->OnEndDrag(&e);
        pager->OnPointerUp(&e);
    }
    // Steps until the pager stops updating itself. The limit of 120 frames, two seconds, lets a
    // pager that never comes to rest fail the expectations that follow instead of hanging the run.
    void Settle(PageView* pager) {
        for (int i = 0; i < 120 && pager->_enableUpdate; ++i) Step();
    }
    // Keeps the order of the host's calls, so the last entry is the latest address opened. A call
    // without a parameter still adds an entry, so the size counts the calls.
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls())
            if (c.action == ZAZidadiAction::ACTION_VOID_OPENURL) out.push_back(c.param.value_or(""));
        return out;
    }
    engine::Canvas* canvas = nullptr;
    int scrollOver = 0;
};

// The page is decided by the time and the length of the drag together. Half the view is 200 px, so
// a slow drag of 250 px turns the page and a slow one of 60 px does not, while a quick one of 60
// px does.
TEST_F(PromotePagerTest, AQuickSwipePagesAndASlowOneOnlyPastHalfTheView) {
    struct Case {
        float dx;
        int frames; // at 60 per second
        int page;
    };
    const Case cases[] = {
        {-60, 9, 1}, // 60 px left in 0.15 s: the next page
        {60, 9, 0}, // the same to the right on the first page: no page before it
        {-60, 18, 0}, // 0.3 s: a slow drag that travelled less than half the view settles back
        {-250, 18, 1}, // past half the view's width
        {-150, 9, 1}, // quick and long: still one page
    };
    for (const Case& c : cases) {
        PageView* pager = MakePager(3);
        Drag(pager, c.dx, c.frames);
        // Checked before settling, because the page number changes on release and not when the
        // content arrives.
        EXPECT_EQ(pager->currentPage(), c.page) << c.dx << " px in " << c.frames << " frames";
        Settle(pager);
        EXPECT_FLOAT_EQ(ContentX(pager), -kPage * float(c.page)) << "the content rests on its page";
        // Holds for the cases that stay on page 0 as well: sliding back to the same page also
        // counts as an arrival.
        EXPECT_EQ(scrollOver, 1) << "arrival is raised once";
        // The old pager goes before the next case builds its own, so a case starts from page 0
        // with nothing left from the one before.
        engine::GameObject::Destroy(pager->gameObject());
        Step();
    }
}

TEST_F(PromotePagerTest, TheRangeEndsHoldAndTheCurrentPageOnlyClearsTheDrag) {
    PageView* pager = MakePager(3);
    // The value is the last page's index and not the number of pages, so three pages give 2.
    EXPECT_EQ(pager->totalPage(), 2);
    int changes = 0;
    pager->onPageChange.AddListener([&](int) { ++changes; });
    pager->PrevPage();
    EXPECT_EQ(pager->currentPage(), 0);
    pager->GotoPage(2, false);
    EXPECT_EQ(ContentX(pager), -2 * kPage) << "without animation the content jumps";
    pager->NextPage();
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_FALSE(pager->HasNextPage());
    // Of the three calls so far only the jump from page 0 to 2 raised a change. Stepping back from
    // the first page and forward from the last are both ignored without an event.
    EXPECT_EQ(changes, 1);
    // The flag is set by hand to stand for a drag in progress. Going to the page already shown
    // must clear it and still raise no change, so the count stays at 1.
    pager->m_drag = true;
    pager->GotoPage(2, true);
    EXPECT_FALSE(pager->m_drag);
    EXPECT_EQ(changes, 1);
    // Content moves a fifth of the rest per frame between drags.
    pager->GotoPage(1, true);
    Step();
    // From -800 to the target at -400 there are 400 left to go, and a fifth of that is 80, so one
    // frame brings the content to -720.
    EXPECT_NEAR(ContentX(pager), -2 * kPage + kPage * 0.2f, 0.01f);
}

TEST_F(PromotePagerTest, TwoFingersDoNothingAndAFocusLossEndsTheDrag) {
    PageView* pager = MakePager(3);
    for (int finger = 0; finger < 2; ++finger) {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::TouchDown;
        e.fingerId = finger;
        e.position = {600.0f + 80 * float(finger), 360};
        engine::InputSystem::Current()->Queue(e);
    }
    // The queued touches count only once a frame has taken them in. The assertion after it makes
    // sure the pager really faces two fingers.
    Step();
    ASSERT_EQ(engine::Input::touchCount(), 2);
    engine::PointerEventData e;
    e.pressPosition = e.position = {640, 360};
    pager->OnBeginDrag(&e);
    EXPECT_FALSE(pager->m_drag);
    // With two fingers down the pager refuses to begin a drag, so the flag is forced to reach the
    // case where the second finger lands during one.
    pager->m_drag = true; // a drag begun with one finger
    const float before = ContentX(pager);
    e.position = {300, 360};
    pager->OnDrag(&e);
    EXPECT_EQ(ContentX(pager), before) << "the second finger stops the content";
    // The stored drag event is dropped too, so no earlier pointer position is left to continue
    // from.
    EXPECT_FALSE(pager->m_dragEventData.has_value());
    pager->m_drag = false;
    for (int finger = 0; finger < 2; ++finger) {
        engine::InputEvent up;
        up.kind = engine::InputEvent::Kind::TouchUp;
        up.fingerId = finger;
        engine::InputSystem::Current()->Queue(up);
    }
    Step(2);
    // The second half needs an empty screen, since a leftover touch could make the pager see more
    // than one finger and refuse the drag.
    ASSERT_EQ(engine::Input::touchCount(), 0);

    // One finger drags 250 px over 0.3 s; then the app loses its focus before the finger is lifted.
    engine::PointerEventData d;
    d.pressPosition = d.position = {640, 360};
    pager->OnBeginDrag(&d);
    for (int i = 1; i <= 18; ++i) {
        Step();
        d.position = {640 - 250 * float(i) / 18, 360};
        pager->OnDrag(&d);
    }
    ASSERT_TRUE(pager->m_drag);
    // No end-drag or pointer-up is sent here, so the focus loss alone must finish the gesture. It
    // does so by the rules of a release: 250 px is past half of 400, and the pager goes to page 1.
    engine().SendApplicationFocus(false);
    EXPECT_FALSE(pager->m_drag);
    EXPECT_FALSE(pager->m_isIn);
    EXPECT_EQ(pager->currentPage(), 1);
}

// Follows the link between pager and dots in both directions: the pager's page count decides how
// many dots are built, and a click on a dot sets the pager's page, which in turn moves the
// selected sprite.
TEST_F(PromotePagerTest, TheDotsAreBuiltInARowAndTurnThePager) {
    PageView* pager = MakePager(3, true);
    PageIndicator* dots = pager->pageIndicator.Get();
    Step(); // the layout pass after the indicator has started
    ASSERT_EQ(dots->children.size(), 3u);
    // 2 px at 100 per unit, times 15: 0.3 wide; (w + 5 space) i - (w + space)(n - 1) / 2.
    const float w = 0.3f;
    for (int i = 0; i < 3; ++i) {
        engine::Image* dot = dots->children[std::size_t(i)].Get();
        EXPECT_EQ(dot->gameObject()->name(), "PageItem");
        // With space 4 and three dots the positions are -4.3, 16.0 and 36.3.
        EXPECT_NEAR(dot->rectTransform()->anchoredPosition().x, (w + 20) * float(i) - (w + 4), 1e-4f);
        EXPECT_EQ(dot->sprite, i == 0 ? dots->selectedState : dots->defaultState);
    }
    auto* third = dots->children[2]->gameObject();
    // The click is handed over without event data, and the page and both sprites are read with no
    // frame in between, so the switch has to happen within the click itself.
    Quova::MODULE::EventTriggerListener::Get(third)->OnPointerClick(nullptr);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(dots->children[2]->sprite, dots->selectedState);
    EXPECT_EQ(dots->children[0]->sprite, dots->defaultState);
    Step();
    EXPECT_EQ(dots->children.size(), 3u) << "the same count builds nothing new";
}

TEST_F(PromotePagerTest, BannersAndRowsOpenTheirGameAndShowItsTexts) {
    auto banner = engine::GameObject::Create("BannerItem", canvas->gameObject());
    banner->AddComponent<engine::RectTransform>();
    banner->AddComponent<engine::RawImage>();
    auto* bannerButton = banner->AddComponent<engine::Button>();
    // This listener fails the test if it runs, which proves that setting up the banner removes
    // what the button carried before.
    bannerButton->onClick.AddListener([] { FAIL() << "the template's own listener is replaced"; });
    DisplayModel dm;
    dm.launchUrl = "https://games.example.com/one";
    dm.banner = engine::Texture2D::Create(270, 100);
    dm.icon = engine::Texture2D::Create(64, 64);
    dm.appName = "One";
    dm.desc = "The first";
    dm.buttonText = "Install";
    banner->AddComponent<BannerItemScript>()->Setup(dm, 0);
    // Banner and icon are different textures, so this tells whether the banner item took the right
    // one of the two. The row further down is checked against the icon in the same way.
    EXPECT_EQ(banner->GetComponent<engine::RawImage>()->texture, dm.banner);
    bannerButton->onClick.Invoke();
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://games.example.com/one"});

    auto row = engine::GameObject::Create("TableItem", canvas->gameObject());
    row->AddComponent<engine::RectTransform>();
    auto* item = row->AddComponent<TableItemScript>();
    auto child = [&](const char* name) {
        auto* go = engine::GameObject::Create(name, row);
        go->AddComponent<engine::RectTransform>();
        return go;
    };
    item->icon = engine::ComponentHandle<engine::RawImage>(child("icon")->AddComponent<engine::RawImage>());
    item->appName = engine::ComponentHandle<engine::Text>(child("name")->AddComponent<engine::Text>());
    item->desc = engine::ComponentHandle<engine::Text>(child("desc")->AddComponent<engine::Text>());
    // The text and the button sit on the same child object, so the row's label and its click
    // target are one.
    auto* install = child("install");
    item->buttonText = engine::ComponentHandle<engine::Text>(install->AddComponent<engine::Text>());
    item->installButton = engine::ComponentHandle<engine::Button>(install->AddComponent<engine::Button>());
    dm.launchUrl = "https://games.example.com/two";
    item->Setup(dm, 3);
    item->Setup(dm, 3);
    EXPECT_EQ(item->icon->texture, dm.icon);
    EXPECT_EQ(item->appName->text, "One");
    EXPECT_EQ(item->desc->text, "The first");
    EXPECT_EQ(item->buttonText->text, "Install");
    item->installButton->onClick.Invoke();
    // One call comes from the banner and one from the row. Had the second set-up added a listener
    // beside the first, the row's single click would have made it three.
    EXPECT_EQ(Opened().size(), 2u) << "a second set-up replaces the first listener";
    EXPECT_EQ(Opened().back(), "https://games.example.com/two");
}

TEST_F(PromotePagerTest, TheIconCrossFadesEveryThreeSecondsWithProgressInSeconds) {
    auto go = engine::GameObject::Create("icon", canvas->gameObject());
    go->AddComponent<engine::RectTransform>();
    auto* image = go->AddComponent<engine::RawImage>();
    auto* badge = engine::GameObject::Create("new", go)->AddComponent<engine::Image>();
    auto* icon = go->AddComponent<IconScript>();
    icon->newIcon = engine::ComponentHandle<engine::Image>(badge);
    Step(30);
    EXPECT_EQ(icon->mMat, nullptr) << "without a source the icon never changes";

    auto fallback = engine::Texture2D::Create(4, 4);
    std::vector<std::shared_ptr<engine::Texture2D>> icons;
    for (const char* name : {"a", "b", ""}) {
        icons.push_back(engine::Texture2D::Create(8, 8));
        icons.back()->SetName(name);
    }
    int asked = 0;
    icon->SetAction(
        [&]() -> std::optional<DisplayModel> {
            DisplayModel m;
            m.icon = icons[std::size_t(asked++ % 3)];
            // The counter has already gone up in the line before, so this is true for the second
            // model only, the one that carries icons[1]. The badge must therefore be hidden after
            // the first change and shown after the second.
            m.isNew = asked == 2;
            return m;
        },
        fallback);
    // The fallback is on the image as soon as the action is set, before a frame has passed.
    EXPECT_EQ(image->texture, fallback);
    icon->t = 11;
    Step();
    ASSERT_NE(icon->mMat, nullptr);
    EXPECT_EQ(icon->mMat->shader()->name(), IconScript::kShader);
    EXPECT_EQ(image->material, icon->mMat);
    EXPECT_EQ(icon->mMat->GetTexture("_MainTex"), fallback) << "the first fade starts from what the image showed";
    EXPECT_EQ(icon->mMat->GetTexture("_ToTex"), icons[0]);
    EXPECT_FALSE(badge->gameObject()->activeSelf());
    Step(60);
    // Sixty frames are one second, and the tolerance of 0.02 leaves room for about one frame of
    // 1/60 s.
    EXPECT_NEAR(icon->mMat->GetFloat("_Progress"), 1.0f, 0.02f) << "progress counts seconds since the change";
    // Together with the 60 frames before, this makes 182, or about 3.03 s, just past the interval.
    // The second fade must then start from the icon the first one ended on.
    Step(122);
    EXPECT_EQ(asked, 2) << "the next change after 3 seconds";
    EXPECT_EQ(icon->mMat->GetTexture("_MainTex"), icons[0]);
    EXPECT_EQ(icon->mMat->GetTexture("_ToTex"), icons[1]);
    EXPECT_TRUE(badge->gameObject()->activeSelf());
    // Another 190 frames are about 3.17 s, enough for one more request but not for two.
    Step(190);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(icon->mMat->GetTexture("_ToTex"), icons[1]) << "a model whose icon has no name changes nothing";
}

} // namespace
