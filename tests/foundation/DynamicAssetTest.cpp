// The image component over the shared cache: one reference per component, targets, sprites.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include "engine/render/Material.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonFixture.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetManager.h"
#include "foundation/FoundationTypes.h"
#include "engine/templates/ObjectTemplate.h"
#include "foundation/SetTextureScript.h"
#include "support/EngineFixture.h"

namespace {

// Sizes matter to the callers: the 16 px picture falls under the 32 px limit below which a
// component keeps asking again, while the 48 and 64 px ones stay above it.
std::vector<std::uint8_t> Png(int width, int height) {
    auto t = engine::Texture2D::Create(width, height);
    t->Fill(engine::Color{0, 0, 1, 1});
    return t->EncodeToPNG();
}

// A target that hands out its own material. It answers for index 1 alone, so a texture can arrive
// only if the component passes its materialIndex on.
class MaterialHolder : public SetTextureScript {
public:
    std::shared_ptr<engine::Material> material = engine::Material::Create(std::shared_ptr<engine::Shader>());
    std::shared_ptr<engine::Material> GetMaterial(int index) override { return index == 1 ? material : nullptr; }
};

class DynamicAssetTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        files = {{"ui/big.png.bytes", Png(64, 40)}, {"ui/other.png.bytes", Png(48, 48)}, {"ui/small.png.bytes", Png(16, 16)}};
        DynamicAssetManager::LoadTextureDelegate = nullptr;
        DynamicAssetManager::LoadTextureBytesDelegate = [this](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            ++fetches[path];
            auto it = files.find(path);
            // A path outside the map fails by exception, which the manager turns into a logged
            // load error.
            if (it == files.end()) throw std::runtime_error("no byte asset");
            return it->second;
        };
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture and sits in a static, so it is dropped before
        // the fixture ends.
        DynamicAssetManager::LoadTextureBytesDelegate = nullptr;
        EngineFixture::TearDown();
    }

    // An object with a UI image and the image component showing `path` (no sprite entries: the
    // unnamed entry covers the whole picture).
    DynamicAsset* Show(const std::string& name, const std::string& path) {
        auto* object = engine::GameObject::Create(name);
        object->AddComponent<engine::Image>();
        auto* asset = object->AddComponent<DynamicAsset>();
        auto data = std::make_shared<DynamicAssetData>();
        data->name = name;
        data->path = path;
        data->sprites.push_back(SpriteInfo{});
        asset->SetDynamicAssetData(data);
        return asset;
    }
    // Answers -1 when the cache has no entry for the read-only key. That keeps "never loaded"
    // apart from 0, which means an entry whose references have all been given back.
    int Count(const std::string& path) {
        const auto& cached = DynamicAssetManager::Instance()->Cached();
        auto it = cached.find(DynamicAssetManager::KeyOf(path, false));
        return it == cached.end() ? -1 : it->second.Count();
    }

    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, int> fetches;
};

TEST_F(DynamicAssetTest, ComponentsShareOneTextureAndGiveTheirReferenceBack) {
    DynamicAsset* a = Show("A", "ui/big.png.bytes");
    DynamicAsset* b = Show("B", "ui/big.png.bytes");
    // Several frames pass so that a component taking a new reference on each update would show up
    // as a count above 2.
    Step(3);
    ASSERT_TRUE(a->mainTexture());
    EXPECT_EQ(a->mainTexture(), b->mainTexture());
    EXPECT_EQ(Count("ui/big.png.bytes"), 2);
    EXPECT_EQ(fetches["ui/big.png.bytes"], 1);
    auto* image = a->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(image->sprite);
    // The unnamed entry has no rectangle of its own, so the sprite takes the full 64 x 40 of the
    // texture.
    EXPECT_EQ(image->sprite->rect().width, 64);
    EXPECT_EQ(image->sprite->rect().height, 40);

    // Switching to another picture gives the old reference back first.
    auto other = std::make_shared<DynamicAssetData>(*b->dynamicAssetData());
    // A copy is changed, not the held data, so the component learns of the new path only through
    // the call below.
    other->path = "ui/other.png.bytes";
    b->SetDynamicAssetData(other);
    // No frame runs in between: the swap of references happens inside SetDynamicAssetData itself.
    EXPECT_EQ(Count("ui/big.png.bytes"), 1);
    EXPECT_EQ(Count("ui/other.png.bytes"), 1);

    // Taken while the component is still alive, since its texture can't be asked for after the
    // destroy.
    std::weak_ptr<engine::Texture2D> watch = a->mainTexture();
    engine::GameObject::Destroy(a->gameObject());
    engine::GameObject::Destroy(b->gameObject());
    // The counts are read one frame after the destroy calls, when both components have given their
    // references back.
    Step();
    EXPECT_EQ(Count("ui/big.png.bytes"), 0);
    EXPECT_EQ(Count("ui/other.png.bytes"), 0);
    EXPECT_FALSE(watch.expired());
    Advance(1.2); // the release pass after the first second, one frame per entry
    EXPECT_TRUE(watch.expired());
    // Both entries remain as keys after their release; only the texture of an entry is freed.
    EXPECT_EQ(DynamicAssetManager::Instance()->Cached().size(), 2u);

    // A new component loads the same entry again with a single reference.
    DynamicAsset* c = Show("C", "ui/big.png.bytes");
    Step();
    EXPECT_TRUE(c->mainTexture());
    EXPECT_EQ(Count("ui/big.png.bytes"), 1);
}

TEST_F(DynamicAssetTest, RefetchingTheHeldPathKeepsOneReferenceAndAFailingPathIsLoggedOnce) {
    failOnErrorLogs = false;
    // A picture 32 px wide or less is asked for again every frame; the component still holds one reference.
    DynamicAsset* small = Show("Small", "ui/small.png.bytes");
    Step(10);
    // Ten frames mean repeated requests for the same path, yet the count is 1. A component that
    // counted each request would leave references behind when destroyed, and the picture could
    // never be released.
    EXPECT_EQ(Count("ui/small.png.bytes"), 1);
    engine::GameObject::Destroy(small->gameObject());
    Step();
    EXPECT_EQ(Count("ui/small.png.bytes"), 0);

    DynamicAsset* missing = Show("Missing", "ui/gone.png.bytes");
    Step(10);
    EXPECT_FALSE(missing->mainTexture());
    // One fetch in ten frames: a failed path is remembered and not tried again, which also keeps
    // the error log to a single line.
    EXPECT_EQ(fetches["ui/gone.png.bytes"], 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "Load Faild:ui/gone.png.bytes"), 1);
    // Destroying it gives nothing back: it never held a reference.
    engine::GameObject::Destroy(missing->gameObject());
    Step();
    // Giving back a path the cache doesn't know logs a "not find" warning, so none here shows that
    // the component tracks whether it really holds a reference.
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "not find"), 0);
}

TEST_F(DynamicAssetTest, SpritesFollowTheirEntries) {
    failOnErrorLogs = false;
    auto* object = engine::GameObject::Create("Icons");
    auto* image = object->AddComponent<engine::Image>();
    auto* asset = object->AddComponent<DynamicAsset>();
    asset->SetSpriteName("star"); // no asset data yet: not even stored
    EXPECT_EQ(asset->spriteName(), "");

    auto data = std::make_shared<DynamicAssetData>();
    data->path = "ui/big.png.bytes";
    data->Add("star", {10, 10, 100, 100}, "g"); // reaches past the texture: clamped to it
    data->Add("moon", {4, 2, 8, 6}, "g");
    // The pivot is set on the stored entry, since these Add calls pass only a name, a rectangle
    // and a GUID.
    data->sprites.back().pivot = {0, 1};
    asset->SetDynamicAssetData(data);
    asset->SetSpriteName("star");
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name(), "star");
    // Copied by value, because the next SetSpriteName replaces the sprite it came from. The entry
    // spans 10 to 110 both ways: cut at the 64 px width it leaves 54, and at the 40 px height it
    // leaves 30.
    const engine::Rect star = image->sprite->rect();
    EXPECT_EQ(star.x, 10);
    EXPECT_EQ(star.width, 54);
    EXPECT_EQ(star.height, 30);
    asset->SetSpriteName("moon");
    EXPECT_EQ(image->sprite->rect().width, 8);
    // The component's own rect and pivot follow the selected entry, here "moon", and not the whole
    // texture.
    EXPECT_EQ(asset->rect().height, 6);
    EXPECT_EQ(asset->pivot().y, 1);
    // An empty name and an unknown one both take the sprite off the image instead of keeping the
    // previous one. The unknown name also leaves one message, logged as plain Log and not as
    // Error.
    asset->SetSpriteName("");
    EXPECT_FALSE(image->sprite);
    asset->SetSpriteName("sun");
    EXPECT_FALSE(image->sprite);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "ERROR: Not sprite info set for this with name:sun"), 1);

    // Data whose path is exactly ".bytes" and no plain path: nothing happens at all.
    auto* idle = engine::GameObject::Create("Idle")->AddComponent<DynamicAsset>();
    auto none = std::make_shared<DynamicAssetData>();
    none->path = ".bytes";
    idle->SetDynamicAssetData(none);
    Step(2);
    EXPECT_EQ(idle->CurrentPath(), "");
}

TEST_F(DynamicAssetTest, MaterialTargetsGetTheTextureUnderTheirPropertyName) {
    auto* raw = engine::GameObject::Create("Raw");
    raw->AddComponent<engine::RawImage>();
    auto* rawAsset = raw->AddComponent<DynamicAsset>();
    // A plain targetPath is enough; no asset data is set on this component.
    rawAsset->targetPath = "ui/other.png.bytes";
    Step();
    EXPECT_EQ(raw->GetComponent<engine::RawImage>()->texture, rawAsset->mainTexture());

    auto* custom = engine::GameObject::Create("Custom");
    auto* holder = custom->AddComponent<MaterialHolder>();
    auto* asset = custom->AddComponent<DynamicAsset>();
    // The index selects the holder's only material and nameId the property written on it, so the
    // texture must show up under "_PaintTex".
    asset->materialIndex = 1;
    asset->nameId = "_PaintTex";
    asset->targetPath = "ui/big.png.bytes";
    Step();
    ASSERT_TRUE(asset->mainTexture());
    EXPECT_EQ(holder->material->GetTexture("_PaintTex"), asset->mainTexture());
}

// Covers the skeleton drawn in the UI: the picture goes into the graphic's override texture, and
// the skeleton can be swapped at run time.
TEST_F(DynamicAssetTest, AUiSkeletonGraphicDrawsThePictureAndTakesNewSkeletons) {
    auto pet = skeletontest::MakePet();
    auto* object = engine::GameObject::Create("RigUI");
    auto* graphic = object->AddComponent<engine::SkeletonGraphic>();
    graphic->skeletonDataAsset = engine::SkeletonDataAsset::FromData(pet.data);
    auto* asset = object->AddComponent<DynamicAsset>();
    asset->isAutoNativeSize = true;
    asset->targetPath = "ui/big.png.bytes";
    // The two skeleton kinds exclude each other here, and the answer is already right before the
    // first frame.
    EXPECT_TRUE(asset->IsRigUI());
    EXPECT_FALSE(asset->IsRig());
    Step();
    ASSERT_TRUE(asset->mainTexture());
    EXPECT_EQ(graphic->overrideTexture, asset->mainTexture());
    EXPECT_GT(object->GetComponent<engine::RectTransform>()->sizeDelta().x, 0) << "native size taken";

    // A picture already there stays when told not to update.
    auto placed = engine::Texture2D::Create(8, 8);
    // A texture other than the component's own is put in place, so an overwrite by LoadTexture
    // would be visible.
    graphic->overrideTexture = placed;
    asset->isForceNoUpdate = true;
    asset->LoadTexture(true);
    EXPECT_EQ(graphic->overrideTexture, placed);

    auto other = skeletontest::MakePet();
    auto data = std::make_shared<DynamicAssetData>();
    data->path = "ui/other.png.bytes";
    const auto newSkeleton = engine::SkeletonDataAsset::FromData(other.data);
    // The swap works within the call: the graphic has the new skeleton and is valid without a
    // frame in between. The new data is only kept, so the old picture stays current until a later
    // load.
    asset->ChangeRigSkeleton(newSkeleton, data);
    EXPECT_EQ(graphic->skeletonDataAsset, newSkeleton);
    ASSERT_TRUE(graphic->valid());
    EXPECT_EQ(asset->dynamicAssetData(), data);
    EXPECT_EQ(asset->CurrentPath(), "ui/big.png.bytes") << "stored, not loaded";

    // Neither kind of skeleton: nothing changes.
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<DynamicAsset>();
    plain->ChangeRigSkeleton(newSkeleton, data);
    // The call stops before storing the data when the object has no skeleton to change.
    EXPECT_EQ(plain->dynamicAssetData(), nullptr);
}

TEST_F(DynamicAssetTest, ATemplatePlacesTheComponentWithAPlainPath) {
    // The template names its component by text, so the type has to be registered before the
    // template is used.
    RegisterFoundationTypes();
    const auto prefab = engine::ObjectTemplate::Parse(R"({"name": "Badge", "components": [
        {"type": "DynamicAsset", "fields": {"targetPath": "ui/other.png.bytes", "materialIndex": 2, "_spriteName": "x"}}]})");
    ASSERT_TRUE(prefab);
    engine::GameObject* badge = prefab->Instantiate();
    ASSERT_NE(badge, nullptr);
    auto* asset = badge->GetComponent<DynamicAsset>();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->materialIndex, 2);
    Step();
    ASSERT_TRUE(asset->mainTexture());
    // Only the "other" picture is 48 px wide, so the width proves that the path came through from
    // the template's fields.
    EXPECT_EQ(asset->mainTexture()->width(), 48);
    EXPECT_EQ(Count("ui/other.png.bytes"), 1);
}

// Runs without the fixture and its loaders, since the sprite doesn't come from a path.
TEST(DynamicAssetManagerSprites, TransparentSpriteIsSharedAndClear) {
    const auto& sprite = DynamicAssetManager::transparentSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite, DynamicAssetManager::transparentSprite());
    EXPECT_EQ(sprite->name(), "transparentSprite");
    EXPECT_EQ(sprite->rect().width, 2);
    auto texture = std::static_pointer_cast<engine::Texture2D>(sprite->texture());
    // The pixels are white with zero alpha: fully clear, though the red channel still reads 255.
    EXPECT_EQ(texture->GetPixel32(1, 1).a, 0);
    EXPECT_EQ(texture->GetPixel32(0, 0).r, 255);
}

} // namespace
