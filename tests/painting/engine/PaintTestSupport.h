#pragma once
// What the painting tests share: the drawing page's shaders in the painting resources, a camera on which
// one screen pixel is one world unit, and canvas objects scaled by 100 so that one screen pixel is
// exactly one canvas pixel (stroke lengths then come out whole).
#include <memory>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "painting/engine/PaintingResources.h"
#include "support/GameFixture.h"
#include "support/RenderTestSupport.h"

namespace painttest {

inline void UseShippedShaders() {
    P005DrawResources::staticDrawLineShader = engine::Shader::Find("QVShader/DrawLine");
    P005DrawResources::staticCanvasParticleShader = engine::Shader::Find("QVShader/CanvasParticle");
    P005DrawResources::staticDrawGlitterLineShader = engine::Shader::Find("QVShader/DrawGlitterLine");
    P005DrawResources::staticScribbleShader = engine::Shader::Find("QVShader/Scribble");
    P005DrawResources::staticDrawImageLineShader = engine::Shader::Find("QVShader/DrawImageLine");
}

inline void ForgetResources() {
    P005DrawResources::staticDrawLineShader = P005DrawResources::staticCanvasParticleShader = nullptr;
    P005DrawResources::staticDrawGlitterLineShader = P005DrawResources::staticScribbleShader = nullptr;
    P005DrawResources::staticDrawImageLineShader = nullptr;
    P005DrawResources::staticParticleImg = nullptr;
}

inline engine::Camera* PixelCamera() {
    auto* camObject = engine::GameObject::Create("Camera");
    camObject->transform()->SetLocalPosition({0, 0, -10});
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->orthographicSize = float(camera->pixelHeight()) / 2;
    return camera;
}

inline engine::GameObject* CanvasObject(const std::string& name = "Canvas") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetLocalScale({100, 100, 1});
    return go;
}

// The screen point over a canvas pixel (y down from the top-left) of a canvas of this size on object.
inline engine::Vector3 ScreenOf(const engine::Camera& camera, const engine::Transform& canvas, engine::Vector2 size,
                                float px, float py) {
    const engine::Vector3 local{(px - size.x / 2) / 100, (size.y / 2 - py) / 100, 0};
    return camera.WorldToScreenPoint(canvas.TransformPoint(local));
}

// The game fixture with a headless GL context (skipped without one), the shipped shaders and the camera.
class PaintFixture : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!rendertest::TryContext(64, 64)) GTEST_SKIP() << "no headless GL context";
        UseShippedShaders();
        camera = PixelCamera();
    }
    void TearDown() override {
        ForgetResources();
        engine::Shader::SetGlobalVector("_Time", {0, 0, 0, 0});
        GameFixture::TearDown();
    }

    engine::Camera* camera = nullptr;
};

} // namespace painttest
