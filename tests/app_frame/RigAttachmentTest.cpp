/*
 * Checks that RigAttachmentChange2 puts new pictures on one skeleton's slots and carries them
 * through skin switches. Two skeletons share the same data in each test: one is dressed, the other
 * shows whether the shared skins were written to. A change leaves a material record under its slot
 * name and an attachment record of its own, and a later ChangeSkin brings the replaced attachments
 * into the new skin.
 */
#include <gtest/gtest.h>

#include "app_frame/RigAttachmentChange2.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonFixture.h"
#include "support/EngineFixture.h"

namespace {

using RigAttachmentTest = testsupport::EngineFixture;

std::shared_ptr<engine::Texture2D> Picture(const std::string& name, int w, int h) {
    auto t = engine::Texture2D::Create(w, h);
    t->SetName(name);
    return t;
}

TEST_F(RigAttachmentTest, ClothSwapStaysOnItsSkeletonAndSurvivesASkinSwitch) {
    auto pet = skeletontest::MakePet();
    engine::Skeleton dressed(pet.data), other(pet.data);
    auto* change = engine::GameObject::Create("Pet")->AddComponent<RigAttachmentChange2>();

    change->ChangeTexture(&dressed, "eye", Picture("eye_blue", 32, 32), 8, 0, false);
    change->ChangeTexture(&dressed, "eye", Picture("eye_green", 32, 32), 8, 0, false);
    EXPECT_EQ(change->m_slotDict.size(), 1u) << "one material record per slot, the newest";
    EXPECT_EQ(change->m_slotDict["eye"]->GetTexture("_MainTex")->name(), "eye_green");
    // Attachment records pile up, one per change, while the slot's material record is replaced.
    EXPECT_EQ(change->m_AttachmentDict.size(), 2u);

    auto* worn = dynamic_cast<engine::RegionAttachment*>(dressed.FindSlot("eye")->attachment().get());
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->region()->name, "eye_green");
    // 32 pixels at 100 a unit make 0.32. The eye's own tiny size is not kept, as it only marks the
    // place.
    EXPECT_FLOAT_EQ(worn->width, 0.32f) << "a small placeholder takes the picture's size at 100 pixels a unit";
    EXPECT_EQ(dynamic_cast<engine::RegionAttachment*>(other.FindSlot("eye")->attachment().get())->region()->name, "eye")
        << "the other skeleton of the same data keeps its picture";

    // The replaced eye comes along into "red", whose own eye it overrides.
    change->ChangeSkin(&dressed, "red", true, true);
    auto* afterSwitch = dynamic_cast<engine::RegionAttachment*>(dressed.FindSlot("eye")->attachment().get());
    ASSERT_NE(afterSwitch, nullptr);
    EXPECT_EQ(afterSwitch->region()->name, "eye_green");

    // A skin the data lacks keeps the current one.
    const auto skinBefore = dressed.skin();
    change->ChangeSkin(&dressed, "no_such_skin", true, true);
    EXPECT_EQ(dressed.skin(), skinBefore);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "no skin \"no_such_skin\""), 1);

    // A missing attachment index warns and changes nothing; no texture restores the setup picture.
    change->ChangeTexture(&dressed, "eye", Picture("x", 4, 4), 8, 5, false);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Not attachment found for slot: eye"), 1);
    // Dropping the slot's material record is part of the restore, or the slot would still count as
    // changed.
    change->ChangeTexture(&dressed, "eye", nullptr, 8, 0, false);
    EXPECT_EQ(change->m_slotDict.count("eye"), 0u);
}

TEST_F(RigAttachmentTest, SkinSwitchesKeepTheSwapToThisSkeletonAndCarryItAgain) {
    auto pet = skeletontest::MakePet();
    engine::Skeleton dressed(pet.data), other(pet.data);
    auto* change = engine::GameObject::Create("Pet")->AddComponent<RigAttachmentChange2>();
    change->ChangeTexture(&dressed, "body", Picture("shirt", 32, 32), 8, 0, false);
    change->ChangeSkin(&dressed, "red", true, true);
    auto shown = [](engine::Skeleton& s, const char* slot) {
        auto* r = dynamic_cast<engine::RegionAttachment*>(s.FindSlot(slot)->attachment().get());
        return r && r->region() ? r->region()->name : std::string("<none>");
    };
    EXPECT_EQ(shown(dressed, "body"), "shirt");
    // The data's own "red" skin is not written into: another skeleton switching to it wears no shirt.
    other.SetSkin("red");
    other.SetSlotsToSetupPose();
    EXPECT_EQ(shown(other, "body"), "body");
    // "red" has no body picture of its own, so finding one here would mean that the swap was
    // written into the shared data.
    EXPECT_EQ(pet.data->FindSkin("red")->GetAttachment(0, "body"), nullptr);
    // A second switch still carries the shirt.
    change->ChangeSkin(&dressed, "default", true, true);
    EXPECT_EQ(shown(dressed, "body"), "shirt");
    EXPECT_EQ(shown(dressed, "eye"), "eye");
}

} // namespace
