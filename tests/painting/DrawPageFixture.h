#pragma once
// The drawing page on the shipped scene "p005_draw", with the HUD, a headless context of 960 x 540 and
// real touches through the event system (fixed frame steps). The suite shares one persistent folder, so
// each test starts without the folder of painted pictures; album saves land in a folder of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/SceneResourcesManager.h"
#include "economy/HudFixture.h"
#include "economy/ScrollBaseLayer.h"
#include "engine/graphics/Camera.h"
#include "engine/host/DesktopHost.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ProjectLayers.h"
#include "painting/P005Draw.h"
#include "painting/Texture2DIO.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/LoadingScene.h"
#include "support/RenderTestSupport.h"
#include "support/TempDir.h"

namespace drawtest {

class DrawPageFixture : public hudtest::HudFixture {
protected:
    static constexpr int kW = 960, kH = 540;

    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        if (!rendertest::TryContext(kW, kH)) GTEST_SKIP() << "no headless GL context";
        engine::Device::SetScreen(kW, kH, 160);
        // The scene and the pictures name the layers "Background" and "Drawing", as the launch loads them.
        engine::ProjectLayers::LoadFromResources();
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
        engine::DesktopHostSettings settings;
        settings.albumRoot = album.Path();
        engine::SetHost(std::make_unique<engine::DesktopHost>(settings));
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        LoadingScene::Register();
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        Texture2DIO::Clear();
        HudFixture::TearDown();
    }

    static std::filesystem::path Folder() { return engine::Folders::persistent() / "213Drawing"; }
    static engine::Prefs& prefs() { return engine::Prefs::Shared(); }

    // Loads the page as the loading scene does and runs it until the intro has ended.
    P005Draw* Open(const std::string& picture = "linepic003", bool throughIntro = true) {
        prefs().SetString(P005Draw::kChosenKey, picture);
        const engine::AsyncOperationPtr load = SceneResourcesManager::LoadSceneAsync("p005_draw", engine::LoadSceneMode::Single);
        EXPECT_TRUE(load);
        if (!load) return nullptr;
        for (int i = 0; i < 300 && !load->isDone(); ++i) Step();
        Step(3);
        page = P005Draw::instance.Get();
        EXPECT_NE(page, nullptr);
        if (page && throughIntro) {
            for (int i = 0; i < 900 && !page->canPaint; ++i) Step();
            EXPECT_TRUE(page->canPaint) << "the intro ends";
        }
        return page;
    }

    // Screen pixels of a world point, and of a point of the picture (its pixels from its origin).
    engine::Vector2 ScreenOf(engine::Vector3 world) const {
        const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Vector2 OnPicture(float x, float y) const {
        return ScreenOf(page->targetAnim->transform()->TransformPoint({x / 100, y / 100, 0}));
    }
    // A point of the board away from the picture.
    engine::Vector2 OnBoard() const { return ScreenOf(page->painterCanvas->transform()->TransformPoint({-5.5f, -3.2f, 0})); }

    // One finger event queued for the next frame.
    void Queue(engine::InputEvent::Kind kind, int finger, engine::Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.position = at;
        engine::InputSystem::Current()->Queue(e);
    }
    void Down(int finger, engine::Vector2 at) { Queue(engine::InputEvent::Kind::TouchDown, finger, at); }
    void Move(int finger, engine::Vector2 at) { Queue(engine::InputEvent::Kind::TouchMove, finger, at); }
    void Up(int finger, engine::Vector2 at) { Queue(engine::InputEvent::Kind::TouchUp, finger, at); }
    void Cancel(int finger, engine::Vector2 at) { Queue(engine::InputEvent::Kind::TouchCancel, finger, at); }

    // A one-finger stroke: down, held until it paints, moved in steps, lifted.
    void Stroke(engine::Vector2 from, engine::Vector2 to, int steps = 8) {
        Down(0, from);
        Step(4);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            Move(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Step();
        }
        Up(0, to);
        Step(2);
    }
    // Two fingers placed startGap apart on the board, moved to endGap apart, lifted one after the other.
    void Pinch(engine::Vector2 centre, float startGap, float endGap, int steps = 10) {
        Down(0, {centre.x - startGap / 2, centre.y});
        Down(1, {centre.x + startGap / 2, centre.y});
        Step(2);
        for (int i = 1; i <= steps; ++i) {
            const float gap = startGap + (endGap - startGap) * float(i) / float(steps);
            Move(0, {centre.x - gap / 2, centre.y});
            Move(1, {centre.x + gap / 2, centre.y});
            Step();
        }
        Up(1, {centre.x + endGap / 2, centre.y});
        Step(2);
        Up(0, {centre.x - endGap / 2, centre.y});
        Step(2);
    }

    float BoardScale() const { return page->board->transform()->localScale().x; }
    bool ListenerOn(const engine::ObjectHandle& button) const {
        auto* l = button->GetComponent<Custom::EventTriggerListener>();
        return l && l->enabled();
    }

    testsupport::TempDir album{"petgame-album"};
    P005Draw* page = nullptr;
};

} // namespace drawtest
