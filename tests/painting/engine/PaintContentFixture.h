#pragma once
// The shipped content as the launch sets it up, for the tests that paint the real line pictures: the
// painting resources set as the drawing page sets them, and a camera on the pictures.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/ResourcesManager.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/templates/Resources.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/SkeletonAnimationPainter.h"
#include "painting/engine/TexturePainterManager.h"
#include "PaintTestSupport.h"
#include "support/RenderTestSupport.h"
#include "support/ShippedContentFixture.h"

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

class PaintContentFixture : public testsupport::ShippedContentFixture {
protected:
    // The screen the pictures are drawn on: one pixel a canvas pixel, the origin in the middle.
    static constexpr int kScreenW = 480, kScreenH = 360;

    void SetUp() override {
        ShippedContentFixture::SetUp();
        if (HasFatalFailure()) return;
        if (!rendertest::TryContext(kScreenW, kScreenH)) GTEST_SKIP() << "no headless GL context";
        // The pictures' templates name the layer "Drawing".
        engine::ProjectLayers::LoadFromResources();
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
        ShippedContentFixture::TearDown();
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

    engine::Camera* camera = nullptr;
};

} // namespace painttest
