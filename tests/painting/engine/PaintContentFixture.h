#pragma once
// The shipped packages installed on a fresh persistent folder, for the tests that paint the real line
// pictures: the painting resources set as the drawing page sets them, and a camera on the pictures.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/AssetBundleManager.h"
#include "content/AssetBundleSubGameManager.h"
#include "content/Loader.h"
#include "content/LocalGameStateInfo.h"
#include "content/ResourcesManager.h"
#include "content/SceneResourcesManager.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/templates/Resources.h"
#include "foundation/SettingReader.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/SkeletonAnimationPainter.h"
#include "painting/engine/TexturePainterManager.h"
#include "PaintTestSupport.h"
#include "support/GameFixture.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace painttest {

// A soft white pen disc, as the shipped pen images: "_Color" tints it.
inline std::shared_ptr<engine::Texture2D> WhiteDisc(int size) {
    auto t = engine::Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = size / 2.0f, dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float a = std::clamp(2 * (1 - std::sqrt(dx * dx + dy * dy) / r), 0.0f, 1.0f);
            t->SetPixel(x, y, engine::Color(1, 1, 1, a));
        }
    t->Apply(false);
    return t;
}

class PaintContentFixture : public testsupport::GameFixture {
protected:
    // The screen the pictures are drawn on: one pixel a canvas pixel, the origin in the middle.
    static constexpr int kScreenW = 480, kScreenH = 360;

    void SetUp() override {
        GameFixture::SetUp();
        if (!rendertest::TryContext(kScreenW, kScreenH)) GTEST_SKIP() << "no headless GL context";
        engine::Folders::SetPersistent(dir / "persistent");
        engine::Folders::SetStreamingAssets(testsupport::ContentPath("streaming"));
        engine::Folders::SetResources(testsupport::ContentPath("resources"));
        // The pictures' templates name the layer "Drawing".
        engine::ProjectLayers::LoadFromResources();
        engine::Folders::SetTemporaryCache(dir / "cache");
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::Application::SetVersion("1.0.0");
        engine::Resources::ClearCache();
        SettingReader::SetResourceLoader([](std::string_view) { return std::make_unique<SettingAsset>(); });
        LocalGameStateInfo::ResetInstance();
        ResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        SceneResourcesManager::LoadPattern = std::make_shared<DefaultLoadPattern>();
        ResourcesManager::SetGameFolderName("pet");
        Loader::InitLoader();
        auto& main = *AssetBundleManager::Instance();
        for (int i = 0; i < 200 && !main.WaitForLaunch(); ++i) Step();
        ASSERT_TRUE(main.WaitForLaunch());
        auto& sub = *AssetBundleSubGameManager::Instance();
        sub.Relaunch("Pet", false);
        for (int i = 0; i < 200 && !sub.WaitForLaunch(); ++i) Step();
        ASSERT_TRUE(sub.WaitForLaunch());
        UseShippedShaders();
        SkeletonPainter::TexturePainterManager::ResetParticleSetting();
        auto* camObject = engine::GameObject::Create("Main Camera");
        camObject->transform()->SetPosition({0, 0, -10});
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<engine::Camera>();
        camera->orthographicSize = float(kScreenH) / 200;
        camera->backgroundColor = engine::Color(0.85f, 0.9f, 0.95f, 1);
    }

    void TearDown() override {
        ForgetResources();
        SkeletonPainter::TexturePainterManager::ResetParticleSetting();
        Texture2DIO::Clear();
        AssetBundleManager::ResetForTests();
        AssetBundleSubGameManager::ResetForTests();
        GameFixture::TearDown();
        LocalGameStateInfo::ResetInstance();
        SettingReader::SetResourceLoader({});
        engine::Resources::ClearCache();
        ResourcesManager::SetGameFolderName("");
        engine::Folders::ResetToDefaults();
        engine::Prefs::SetShared(engine::Prefs::InMemory());
    }

    // A fresh copy of a line picture from its template, or null.
    SkeletonPainter::SkeletonAnimationPainter* Picture(const std::string& name) {
        auto tmpl = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>("Prefab/Drawpic/" + name + ".prefab");
        if (!tmpl) return nullptr;
        engine::GameObject* go = tmpl->Instantiate();
        go->SetName(name);
        return go->GetComponent<SkeletonPainter::SkeletonAnimationPainter>();
    }

    // The screen point over a point of the picture (pixels from its origin, y up).
    engine::Vector3 At(float x, float y) const { return camera->WorldToScreenPoint({x / 100, y / 100, 0}); }

    testsupport::TempDir dir;
    engine::Camera* camera = nullptr;
};

} // namespace painttest
