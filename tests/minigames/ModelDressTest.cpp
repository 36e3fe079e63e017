/*
 * Exercises how a dressable character turns outfit numbers into the pictures on its skeleton's
 * slots, using small rigs made in code. Tests register the art that should load, build an object
 * with Make, call init for the starting look, then change pieces by category and number, icon name
 * or catalogue key. Results are read from two sides: the picture a slot shows and the number
 * recorded for the category, which can differ for temporary costumes and missing art. Art is added
 * before the model that wants it is initialised. The last test drives the pet eyes component on a
 * bare skeleton, without a Model.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "app_frame/RigAttachmentChange2.h"
#include "engine/skeleton/BoneFollower.h"
#include "minigames/updatePetEyes.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using modeltest::ModelFixture;

// Flattens the outfit record into strings such as "hair=3" in the record's own order, so comparing
// two lists checks order as well as content.
std::vector<std::string> Keys(const Model& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m.getData().entries()) keys.push_back(k + "=" + std::to_string(v));
    return keys;
}

using ModelDressTest = ModelFixture;

// Checks the starting look of each body with nothing saved, then the choice between a model's own
// default art and the empty art.
TEST_F(ModelDressTest, DefaultLookPerState) {
    AddArt("hair/fah/cloth_b_fah");
    AddArt("hair/fal/cloth000_fal");
    struct Case {
        std::shared_ptr<engine::SkeletonData> rig;
        std::string name;
        ModelState state;
        std::vector<std::string> record;
        std::string head; // the skin's picture on the head slot
    };
    // Each row lists the categories its state records from the start, all with the number 0. The
    // land pet has no clothes or tail entry, and the mermaid has both.
    const Case cases[] = {
        {persons, "b", ModelState::Human, {"hair=0", "cloth=0", "bottoms=0", "face=0"}, "face00"},
        {landPets, "pet001", ModelState::Pet, {"phair=0", "peyes=0"}, "pet001"},
        {mermaids, "pet010", ModelState::PetFish, {"phair=0", "pcloth=0", "ptail=0", "peyes=0"}, "pet010"},
    };
    for (const auto& c : cases) {
        Model* model = Make(c.rig, c.name);
        // The last argument is false, so a saved outfit would be used. The in-memory preferences
        // start empty, which is why the default look still results.
        model->init(c.name, c.state, false);
        EXPECT_EQ(Keys(*model), c.record) << c.name;
        EXPECT_EQ(Shown(model, "head"), c.head) << c.name;
        EXPECT_EQ(Track0(model), "aniIdle") << c.name;
        EXPECT_EQ(model->curState, c.state);
        EXPECT_EQ(model->m_minInterval, 13);
        ASSERT_TRUE(model->m_rigAttachmentChange.Get());
    }
    // The person wears its own default where there is one, else the slot's empty art.
    Model* b = Make(persons, "Atovra_b");
    // Art and saves go by the name given to init, here "b", and not by the object name "Atovra_b".
    b->init("b", ModelState::Human, false);
    EXPECT_EQ(Shown(b, "fah"), "cloth_b_fah");
    EXPECT_EQ(Shown(b, "fal"), "cloth000_fal");
    EXPECT_EQ(b->SlotFileOf("fal"), "UI/p001_dressup/Dress/hair/fal/cloth000_fal.png.asset");
}

// Follows an outfit through the preferences: saved by one model, read by a second, ignored by a
// third, and read from a damaged list by a fourth.
TEST_F(ModelDressTest, SavedOutfitReadsBackAndIsDeafultIgnoresIt) {
    AddArt("hair/fah/cloth003_fah");
    AddArt("neck/cloth002_neck");
    Model* first = Make(persons, "Atovra_a");
    first->init("a", ModelState::Human, false);
    first->changeDressUp("hair", 3, false);
    first->changeDressUp("neck", 2, false);
    first->saveDataToFile();
    auto& prefs = engine::Prefs::Shared();
    // The index string holds one key per category, each led by '#', and every key holds that
    // category's number. Neck comes last because the default record has no neck entry, so dressing
    // it appends one.
    EXPECT_EQ(prefs.GetString("wirtedress_a"), "#dress_a_hair#dress_a_cloth#dress_a_bottoms#dress_a_face#dress_a_neck");
    EXPECT_EQ(prefs.GetString("dress_a_hair"), "3");

    // A different object name with the same init name "a" must find the same save, as the keys are
    // built from the init name.
    Model* again = Make(persons, "Atovra_a2");
    again->init("a", ModelState::Human, false);
    EXPECT_EQ(Keys(*again), Keys(*first));
    EXPECT_EQ(Shown(again, "fah"), "cloth003_fah");
    EXPECT_EQ(Shown(again, "neck"), "cloth002_neck");

    Model* fresh = Make(persons, "Atovra_a3");
    // Passing true skips the saved outfit, so hair is back to 0 and the added neck entry is gone,
    // although the preferences still hold both.
    fresh->init("a", ModelState::Human, true);
    EXPECT_EQ(Keys(*fresh), (std::vector<std::string>{"hair=0", "cloth=0", "bottoms=0", "face=0"}));
    EXPECT_NE(Shown(fresh, "fah"), "cloth003_fah");

    // A piece whose value is not a whole number is skipped, the others still dress.
    prefs.SetString("dress_a_neck", "2x");
    // The doubled and trailing '#' give empty pieces. Of the three named keys only hair holds a
    // usable number: neck is "2x" and missing was never set.
    prefs.SetString("wirtedress_a", "##dress_a_hair#dress_a_neck#dress_a_missing#");
    ClearLogs();
    Model* partial = Make(persons, "Atovra_a4");
    partial->init("a", ModelState::Human, false);
    // Only hair remains. A readable list replaces the default record, so cloth, bottoms and face
    // are not filled in with 0.
    EXPECT_EQ(Keys(*partial), (std::vector<std::string>{"hair=3"}));
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "dress_a_neck"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "dress_a_missing"), 1);
}

// Checks getSlotFile on its own: chosen art if it loads, else the model's own default, else the
// slot's empty art.
TEST_F(ModelDressTest, PathChoice) {
    // Built-in resources that failed once are not asked again, so all art is there before the models.
    for (const char* art : {"hair/fahk/cloth003_fahk", "hair/fahl/cloth_a_fahl", "hair/far/cloth_a_far", "hair/fael/cloth_a_fael",
                            "neck/cloth002_neck", "phair/jis/cloth004_jis", "phair/maweiz/cloth_pet001_maweiz"})
        AddArt(art);
    Model* a = Make(persons, "Atovra_a");
    a->init("a", ModelState::Human, false);
    Model* pet = Make(landPets, "pet001");
    pet->init("pet001", ModelState::Pet, false);
    // Paths the default look applied are answered without a load; clear them to ask afresh.
    a->m_slotFiles.clear();
    pet->m_slotFiles.clear();
    const std::string root = Model::kDressRoot;
    struct Case {
        Model* model;
        std::string category, slot;
        int idx;
        bool multi, ignoreDefault;
        std::string expected;
        const char* why;
    };
    // Numbers are padded to three digits, so 3 on "fahk" gives cloth003_fahk, while 0 and -1 both
    // mean nothing chosen. None of the cloth000 pictures was added above, so the empty art's path
    // is returned even when it cannot load. A category with several slots has a folder per slot,
    // and the _L and _R twins drop their suffix to share one.
    const Case cases[] = {
        {a, "hair", "fahk", 3, true, false, "hair/fahk/cloth003_fahk", "chosen art"},
        {a, "hair", "fahl", 0, true, false, "hair/fahl/cloth_a_fahl", "model default"},
        {a, "hair", "far", -1, true, false, "hair/far/cloth_a_far", "negative is none"},
        {a, "hair", "farhq", 0, true, false, "hair/farhq/cloth000_farhq", "no default: empty art"},
        {a, "hair", "fading", 9, true, false, "hair/fading/cloth000_fading", "no chosen art: empty art"},
        {a, "hair", "fael", 0, true, true, "hair/fael/cloth000_fael", "defaults ignored"},
        {a, "neck", "neck", 2, false, false, "neck/cloth002_neck", "one slot: no folder"},
        {pet, "phair", "jis_L", 4, true, false, "phair/jis/cloth004_jis", "twins share"},
        {pet, "phair", "jis_R", 4, true, false, "phair/jis/cloth004_jis", "twins share"},
        {pet, "phair", "maweiz_L", 0, true, false, "phair/maweiz/cloth_pet001_maweiz", "pet default"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.model->getSlotFile(c.category, c.slot, c.idx, c.multi, c.ignoreDefault), root + c.expected + ".png.asset")
            << c.slot << ": " << c.why;
    }
}

TEST_F(ModelDressTest, RedressingLoadsNothingAndAFaceKeepsEarlierSwaps) {
    // Every hair slot gets art number 3, so no slot of the set falls back to other art while loads
    // are being counted.
    for (const auto& slot : modeltest::SlotsOf({modeltest::DressSlots("hair")}))
        AddArt("hair/" + slot + "/cloth003_" + slot);
    Model* a = Make(persons, "Atovra_a");
    a->init("a", ModelState::Human, true);
    a->changeDressUp("hair", 3, false);
    EXPECT_EQ(Shown(a, "fah"), "cloth003_fah");
    auto* cache = DynamicAssetManager::Instance();
    const std::string fah = ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + Model::kDressRoot + "hair/fah/cloth003_fah.png.bytes";
    // The count is taken after the first dressing. A second request for the same picture would
    // raise it, which a look at the slot alone would not reveal.
    const int references = cache->Cached().at(DynamicAssetManager::KeyOf(fah, false)).Count();
    // A copy of the per-path counters, so the later comparison catches a fetch of any path and not
    // just this one.
    const auto fetched = fetches;

    a->changeDressUp("hair", 3, false);
    EXPECT_EQ(cache->Cached().at(DynamicAssetManager::KeyOf(fah, false)).Count(), references);
    EXPECT_EQ(fetches, fetched);

    a->changeDressUp("face", 12, false);
    EXPECT_EQ(Shown(a, "head"), "face12");
    EXPECT_EQ(Shown(a, "fah"), "cloth003_fah") << "the face skin keeps the hair";
    EXPECT_EQ(a->getClothByName("face"), 12);
    a->resetCloth("face");
    EXPECT_EQ(Shown(a, "head"), "face00");
}

// Checks that the hat picks its slots by whether the pet wears hair, and picks them again when
// only the hair changes.
TEST_F(ModelDressTest, PetHatSitsOnHairOrOnABareHead) {
    for (const char* art : {"phat/hat/cloth005_hat", "phat/hath/cloth005_hath", "phat/hatq/cloth005_hatq",
                            "phat/hatqb/cloth005_hatqb", "phat/hat/cloth000_hat", "phat/hath/cloth000_hath",
                            "phat/hatq/cloth000_hatq", "phat/hatqb/cloth000_hatqb", "phat/hatx/cloth000_hatx",
                            "phat/hatx_H/cloth005_hatx_H", "phat/hatx_Q/cloth005_hatx_Q", "phat/hatx_Q/cloth006_hatx_Q",
                            "phair/fah/cloth002_fah"})
        AddArt(art);
    Model* pet = Make(landPets, "pet001");
    pet->init("pet001", ModelState::Pet, true);
    // The picture expected on each watched slot. A slot and its _X twin draw from the same art
    // folder, so hat_X shows cloth005_hat.
    struct Look {
        const char* hat;
        const char* hat_X;
        const char* hath;
        const char* hatqb_X;
        const char* sideH;
        const char* sideQ;
    };
    auto expect = [&](const Look& l, const char* when) {
        EXPECT_EQ(Shown(pet, "hat"), l.hat) << when;
        EXPECT_EQ(Shown(pet, "hat_X"), l.hat_X) << when;
        EXPECT_EQ(Shown(pet, "hath"), l.hath) << when;
        EXPECT_EQ(Shown(pet, "hatqb_X"), l.hatqb_X) << when;
        EXPECT_EQ(Shown(pet, "hatx_H"), l.sideH) << when;
        EXPECT_EQ(Shown(pet, "hatx_Q"), l.sideQ) << when;
    };
    // The two looks mirror each other: on a bare head the _X twins carry hat 5 and the plain slots
    // are empty, with hair it is the other way round. Side art shows only on the bare head, and
    // just one side at a time.
    const Look bare{"cloth000_hat", "cloth005_hat", "cloth000_hath", "cloth005_hatqb", "cloth005_hatx_H", "cloth000_hatx"};
    const Look onHair{"cloth005_hat", "cloth000_hat", "cloth005_hath", "cloth000_hatqb", "cloth000_hatx", "cloth000_hatx"};

    pet->changeDressUp("phat", 5, false);
    expect(bare, "hat 5 without hair: the twins and the H side (H before Q)");
    // No hat call is made here or in the next step. Changing the hair alone has to move hat 5
    // between the slots.
    pet->changeDressUp("phair", 2, false);
    expect(onHair, "hair put on");
    pet->changeDressUp("phair", 0, false);
    expect(bare, "hair taken off");
    // Hat 6 has art for the Q side alone, so this reaches the fallback that hat 5, with art for
    // both sides, never gets to.
    pet->changeDressUp("phat", 6, false);
    EXPECT_EQ(Shown(pet, "hatx_H"), "cloth000_hatx");
    EXPECT_EQ(Shown(pet, "hatx_Q"), "cloth006_hatx_Q") << "no H side art: the Q side";
    EXPECT_EQ(Shown(pet, "hat_X"), "cloth000_hat") << "hat 6 has no art: empty";
}

// Follows a hat drawn by the player from its saved file to the sprite on "phatImg", and back to a
// catalogue hat.
TEST_F(ModelDressTest, DrawnHatHangsOnTheHatBoneAndANormalHatHidesIt) {
    AddArt("phat/hat/cloth005_hat");
    // The unusual size identifies the picture: a sprite texture 40 wide can only be this file.
    auto picture = engine::Texture2D::Create(40, 30);
    ASSERT_TRUE(Texture2DIO::SaveTexture(*picture, engine::Folders::persistent().string() + "/Hat1.png"));
    const auto* drawn = ScrollItemsConfigWrap::Tem(std::string("phat_33"));
    // Guards the premise that catalogue row 33 is a drawn hat, as otherwise the steps below would
    // test the ordinary path.
    ASSERT_TRUE(drawn && drawn->IsDiyIcon);

    Model* pet = Make(landPets, "pet001");
    pet->init("pet001", ModelState::Pet, true);
    auto* node = pet->gameObject()->transform()->Find("phatNode")->gameObject();
    pet->changeDressUp("phat", 33, false);
    EXPECT_TRUE(node->activeSelf());
    auto* follower = node->GetComponent<engine::BoneFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->boneName, "hat");
    EXPECT_EQ(follower->skeletonAnimation.Get(), pet->getSkeletonAnimation());
    auto* image = node->transform()->Find("phatImg")->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture()->width(), 40);
    // A pivot of 0, 0 is the bottom-left corner, the point of the picture that sits on the
    // followed bone.
    EXPECT_FLOAT_EQ(image->sprite->pivot().x, 0);
    EXPECT_FLOAT_EQ(image->sprite->pivot().y, 0);
    // 7 is the order Make gives the skeleton's renderer, so the hat is sorted with its own
    // character.
    EXPECT_EQ(image->sortingOrder(), 7);
    EXPECT_NE(Shown(pet, "hat"), "cloth005_hat");
    EXPECT_EQ(pet->getClothByName("phat"), 33);

    // A drawn hat whose file is missing leaves the node showing what it had.
    auto before = image->sprite;
    pet->changeDressUp("phat", 34, false);
    EXPECT_TRUE(node->activeSelf());
    EXPECT_EQ(image->sprite, before);

    pet->changeDressUp("phat", 5, false);
    EXPECT_FALSE(node->activeSelf());
    // The pet has no hair, so the ordinary hat appears on the _X twin.
    EXPECT_EQ(Shown(pet, "hat_X"), "cloth005_hat");
}

// Checks costumes that are worn without being recorded, and dressing by catalogue key or icon
// name, including names that lead nowhere.
TEST_F(ModelDressTest, TemporaryCostumesAndCatalogueKeys) {
    AddArt("ptail/wei/cloth004_wei");
    AddArt("ptail/wei/cloth000_wei");
    Model* fish = Make(mermaids, "pet010");
    fish->init("pet010", ModelState::PetFish, true);
    // A category never recorded: default art, recorded -1, which the next read removes.
    fish->reductionCategory("pshoes");
    EXPECT_EQ(*fish->getData().Find("pshoes"), -1);
    // This read returns -1 and drops the entry. The repeat below gets -1 with no entry left, so
    // callers see the same answer both times.
    EXPECT_EQ(fish->getCategorySelectedIndex("pshoes"), -1);
    EXPECT_EQ(fish->getData().Find("pshoes"), nullptr);
    EXPECT_EQ(fish->getCategorySelectedIndex("pshoes"), -1);

    // The pool's bare tail is not recorded; taking it off puts the recorded tail back.
    fish->changeDressUp("ptail", 4, false);
    // The last argument true makes the change temporary: the slot shows tail 0 while the record
    // keeps 4, which reductionCategory then uses to restore the look.
    fish->changeDressUp("ptail", 0, true);
    EXPECT_EQ(Shown(fish, "wei"), "cloth000_wei");
    EXPECT_EQ(fish->getClothByName("ptail"), 4);
    fish->reductionCategory("ptail");
    EXPECT_EQ(Shown(fish, "wei"), "cloth004_wei");

    Model* a = Make(persons, "Atovra_a");
    a->init("a", ModelState::Human, true);
    a->changeDressupWithKey("dress_1"); // icon "icon_dress073": a one-piece dress
    // The icon's trailing 073 is read as 73 and recorded under both categories, since the dress
    // covers top and bottom.
    EXPECT_EQ(a->getClothByName("bottoms"), 73);
    EXPECT_EQ(a->getClothByName("cloth"), 73);
    EXPECT_EQ(a->getCurCategory(), "cloth");
    // The name supplies both parts, "hair" as category and 007 as number 7, although the current
    // category is still cloth.
    a->changeDressUpWithIconName("hair007", std::nullopt);
    EXPECT_EQ(a->getClothByName("hair"), 7);
    a->changeDressUpWithIconName("hairabc", std::nullopt);
    a->changeDressupWithKey("hair_999");
    // Neither the icon without a number nor the unknown key may disturb the hair. Each leaves one
    // warning instead.
    EXPECT_EQ(a->getClothByName("hair"), 7);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "hairabc"), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "hair_999"), 1);
}

// Checks that the eyes component dresses lower-case pupil slots on the land pet and upper-case
// ones on the mermaid, with one picture for both sides.
TEST_F(ModelDressTest, PetEyesPickTheirSlotsByBody) {
    AddArt("peyes/pupill/cloth_pet001_pupill");
    AddArt("peyes/pupill/cloth_pet010_pupill");
    struct Case {
        std::shared_ptr<engine::SkeletonData> rig;
        const char* pet;
        std::vector<const char*> dressed;
        const char* untouched;
    };
    // The land rig also has an upper-case "pupill_L", which must stay as it was. The mermaid has
    // no such slot to check, hence the null.
    const Case cases[] = {{landPets, "pet001", {"pupill_l", "pupill_r"}, "pupill_L"},
                          {mermaids, "pet010", {"pupill_L", "pupill_R"}, nullptr}};
    for (const auto& c : cases) {
        auto* skeleton = testrigs::Spawn(c.rig, c.pet);
        skeleton->gameObject()->AddComponent<RigAttachmentChange2>();
        skeleton->gameObject()->AddComponent<updatePetEyes>()->updatePetEye(c.pet);
        auto shown = [&](const char* slot) {
            auto* s = skeleton->skeleton()->FindSlot(slot);
            auto* r = s ? dynamic_cast<engine::RegionAttachment*>(s->attachment().get()) : nullptr;
            return r ? r->region()->name : std::string("<none>");
        };
        // The region name is compared in full, so the expected text includes the file's
        // ".png.bytes" ending.
        for (const char* slot : c.dressed) EXPECT_EQ(shown(slot), std::string("cloth_") + c.pet + "_pupill.png.bytes") << c.pet << " " << slot;
        if (c.untouched) {
            // An undressed slot shows the rig's own region, which has the slot's name, so the slot
            // name doubles as the expected picture.
            EXPECT_EQ(shown(c.untouched), c.untouched) << "the land pet's upper-case pupil stays";
        }
    }
}

} // namespace
