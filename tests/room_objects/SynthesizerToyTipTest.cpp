// The matching machine's hint bubble on the shipped eggs atlas: the partner it names for a pet, the order
// in which it looks for a pair, the egg picture of a pet that never hatched, and its 5 s shown / 15 s
// hidden cycle on the fixed frame clock, which stops once nothing is left to combine.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/ResourcesManager.h"
#include "economy/HudFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetData.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/SynthesizerToyTip.h"
#include "shell/GameDataManager.h"
#include "tables/PetConfigWrap.h"

namespace {

using engine::GameObject;

constexpr float kResting = 0.8f;

class SynthesizerToyTipTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        PetConfigWrap::CurGroup.clear();
        atlas = ResourcesManager::LoadByRelativePath<DynamicAssetData>("UI/Atlas/peteggs.png.asset");
        ASSERT_NE(atlas, nullptr);
    }
    void TearDown() override {
        atlas.reset();
        HudFixture::TearDown();
    }
    GameObject* Icon(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Image>();
        go->AddComponent<DynamicAsset>()->StoreAssetData(atlas);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // A bubble as the templates carry it: its background "bg" and three icons, resting at kResting.
    SynthesizerToyTip* MakeTip() {
        GameObject* root = GameObject::Create("tip");
        root->AddComponent<engine::RectTransform>();
        root->transform()->SetParent(gameUI->transform(), false);
        root->transform()->SetLocalScale({kResting, kResting, kResting});
        GameObject* bg = Icon(root, "bg");
        bg->transform()->SetLocalScale({1.2f, 1, 1});
        GameObject* left = Icon(root, "left");
        GameObject* right = Icon(root, "right");
        GameObject* result = Icon(root, "result");
        auto* tip = root->AddComponent<SynthesizerToyTip>();
        tip->leftGo = left;
        tip->rightGo = right;
        tip->resultGo = result;
        tip->SetData(SynthesizerToy::CollectPairData());
        return tip;
    }
    static void Own(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) GameDataManager::SetOwnPet(key, false);
    }
    static std::string Picture(const engine::ObjectHandle& icon) { return icon->GetComponent<DynamicAsset>()->spriteName(); }
    static std::string Shown(SynthesizerToyTip* tip) { return tip->_curLeft + " + " + tip->_curRight + " = " + tip->_curResult; }
    static float Scale(SynthesizerToyTip* tip) { return tip->transform()->localScale().x; }

    std::shared_ptr<DynamicAssetData> atlas;
};

TEST_F(SynthesizerToyTipTest, ThePartnerOfAPetIsTheCheapestForSaleOrTheOwnedOneGrownUpFirst) {
    // pet011 makes pet004 with pet006 (60 hearts), pet013 with pet019 (600), pet018 with pet007 (150).
    struct Case {
        const char* pet;
        std::vector<std::string> owned, grown;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"pet011", {}, {}, "pet011 + pet006 = pet004"},
        {"pet011", {"pet019"}, {}, "pet011 + pet019 = pet013"},
        {"pet011", {"pet007", "pet019"}, {}, "pet011 + pet019 = pet013"}, // none grown: the first owned
        {"pet011", {"pet007", "pet019"}, {"pet007"}, "pet011 + pet007 = pet018"},
        {"pet011", {"pet004"}, {}, "pet011 + pet007 = pet018"}, // a made pet is no longer offered
        {"pet014", {}, {}, "pet014 + pet009 = pet003"}, // the only partner is bred, not sold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pet) + " " + c.shown);
        engine::Prefs::Shared().DeleteAll();
        Own(c.owned);
        for (const std::string& key : c.grown) GameDataManager::SetPetGrowUp(key);
        SynthesizerToyTip* tip = MakeTip();
        tip->ShowTip(c.pet);
        EXPECT_EQ(Shown(tip), c.shown);
        EXPECT_TRUE(tip->_isShow);
        EXPECT_FALSE(engine::Tweens().IsTweening(SynthesizerToyTip::kAutoShowTipId));
        GameObject::DestroyImmediate(tip->gameObject());
    }
    // A pet no recipe uses: a pair of its own instead.
    engine::Prefs::Shared().DeleteAll();
    SynthesizerToyTip* tip = MakeTip();
    EXPECT_FALSE(tip->TipOther("pet010"));
    tip->ShowTip("pet010");
    EXPECT_EQ(Shown(tip), "pet002 + pet020 = pet012");
}

TEST_F(SynthesizerToyTipTest, PairsAreSoughtAmongOwnedPetsThenOwnedWithForSaleThenForSaleOnly) {
    struct Case {
        std::vector<std::string> owned;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {{}, "pet002 + pet020 = pet012"}, // for sale with for sale
        {{"pet001"}, "pet001 + pet002 = pet016"}, // owned with for sale
        {{"pet001", "pet015"}, "pet001 + pet015 = pet017"}, // owned with owned comes first
        {{"pet001", "pet016"}, "pet001 + pet015 = pet017"}, // pet001 + pet002 would make an owned pet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        engine::Prefs::Shared().DeleteAll();
        Own(c.owned);
        SynthesizerToyTip* tip = MakeTip();
        tip->ShowTip("");
        EXPECT_EQ(Shown(tip), c.shown);
        GameObject::DestroyImmediate(tip->gameObject());
    }
}

TEST_F(SynthesizerToyTipTest, APetThatNeverHatchedShowsAsItsEgg) {
    Own({"pet001", "pet015"});
    GameDataManager::SetIsBornFromEgg("pet001");
    SynthesizerToyTip* tip = MakeTip();
    Step(); // the icons load their page
    tip->ShowTip("");
    EXPECT_EQ(Picture(tip->leftGo), "pet001");
    EXPECT_EQ(Picture(tip->rightGo), "egg015");
    EXPECT_EQ(Picture(tip->resultGo), "egg017");
    EXPECT_NE(tip->leftGo->GetComponent<engine::Image>()->sprite, nullptr);
    // An empty key leaves the icon as it was; the background mirrors and comes back.
    tip->ShowTipOnce("", "pet015", "pet017");
    EXPECT_EQ(Picture(tip->leftGo), "pet001");
    tip->SetBorderDirection(1);
    EXPECT_FLOAT_EQ(tip->bg->transform()->localScale().x, -1.2f);
    tip->SetBorderDirection(0);
    EXPECT_FLOAT_EQ(tip->bg->transform()->localScale().x, 1.2f);
}

TEST_F(SynthesizerToyTipTest, TheCycleShowsFiveSecondsHidesFifteenAndStopsWhenNothingCombines) {
    SynthesizerToyTip* tip = MakeTip();
    Step();
    EXPECT_FLOAT_EQ(Scale(tip), 0); // it starts hidden and remembers where it rests
    EXPECT_FLOAT_EQ(tip->_targetScale.x, kResting);
    tip->AutoShowTip();
    // Shown for 5 s (0.5 s of them growing), then 0.5 s shrinking, hidden until 20 s, shown again.
    struct Mark {
        double at;
        bool shown;
    };
    double now = 0;
    for (const Mark& m : {Mark{1.0, true}, Mark{4.9, true}, Mark{5.6, false}, Mark{19.9, false}, Mark{20.6, true},
                          Mark{24.9, true}, Mark{25.6, false}}) {
        SCOPED_TRACE(m.at);
        Advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(Scale(tip), m.shown ? kResting : 0, 0.02);
        EXPECT_EQ(tip->_isShow, m.shown);
    }
    EXPECT_TRUE(engine::Tweens().IsTweening(SynthesizerToyTip::kAutoShowTipId));

    // Every bred pet owned: nothing left to combine, so the cycle ends and the bubble stays hidden.
    for (const auto& recipe : SynthesizerToy::CollectPairData()) GameDataManager::SetOwnPet(recipe.GetResult(), false);
    Advance(41.0 - now);
    EXPECT_FALSE(engine::Tweens().IsTweening(SynthesizerToyTip::kAutoShowTipId));
    Advance(30);
    EXPECT_FLOAT_EQ(Scale(tip), 0);
    EXPECT_FALSE(tip->_isShow);
}

} // namespace
