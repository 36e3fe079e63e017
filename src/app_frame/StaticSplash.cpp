/*
 * Puts one still picture over the whole view and later fades it out. Show notes the folder and
 * adds the component; Awake then builds a camera, a quad and a material far from the scene's
 * origin and loads the picture that suits the screen's shape. Hide gives up the live handle at
 * once and leaves a tween to lower the alpha and destroy the object. Without a picture the splash
 * still stands, as an untextured quad that fills the view.
 */
#include "app_frame/StaticSplash.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/UrlRead.h"

namespace {
engine::ComponentHandle<StaticSplash>& LiveHandle() {
    static engine::ComponentHandle<StaticSplash> handle;
    return handle;
}
std::string& LastPath() {
    static std::string path;
    return path;
}

// A path holding "://" is an address (the streaming assets packed inside a phone's package):
// fetched with a short blocking wait, since the splash is up before the first frame.
constexpr double kPictureTimeoutSeconds = 3.0;

std::shared_ptr<engine::Texture2D> LoadPicture(const std::string& path) {
    // A plain path is checked first, so an absent file gives null with no read and no warning. An
    // address can't be checked that way; its failed fetch is logged.
    const bool address = path.find("://") != std::string::npos;
    if (!address && !engine::Files::Exists(path)) return nullptr;
    UrlReadResult read = ReadPathOrUrl(path, kPictureTimeoutSeconds);
    if (!read.Succeeded()) {
        if (address) engine::LogWarning("StaticSplash: no picture from " + path + ": " + read.error);
        return nullptr;
    }
    auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGB24);
    if (!texture->LoadImage(read.bytes)) return nullptr;
    return texture;
}
} // namespace

StaticSplash* StaticSplash::Live() { return LiveHandle().Get(); }

std::string StaticSplash::PicturePath(const std::string& splashPath) {
    // Only a strictly wider screen counts as landscape: 1920x1080 takes the landscape picture,
    // while 1080x1920 and a square screen take the portrait one.
    const bool landscape = engine::Device::screenWidth() > engine::Device::screenHeight();
    return (engine::Folders::streamingAssets() / (splashPath + "/" + (landscape ? "Default-Landscape" : "Default-Portrait") + ".png"))
        .string();
}

void StaticSplash::Show(const std::string& splashPath) {
    if (Live()) {
        engine::LogError("仅能存在一个静态Splash!");
        return;
    }
    // Must be stored before the component is added, because Awake takes no argument and reads the
    // folder from here.
    LastPath() = splashPath;
    LiveHandle() = engine::GameObject::Create("__StaticSplash__")->AddComponent<StaticSplash>();
}

void StaticSplash::Awake() {
    engine::GameObject::DontDestroyOnLoad(gameObject());
    transform()->SetPosition({1000, 1000, 1000});
    auto* camera = gameObject()->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::Depth;
    camera->depth = 99;

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    // The view's top right corner at distance 1, in local space, where the camera sits at the
    // origin. Doubling it gives the full view size at the depth where the quad is placed, and as
    // the quad is one unit wide and high, its scale is its size.
    const engine::Vector3 corner = transform()->InverseTransformPoint(camera->ViewportToWorldPoint({1, 1, 1}));
    const float viewWidth = corner.x * 2, viewHeight = corner.y * 2;

    auto* quad = engine::GameObject::Create("__splashQuad");
    quad->transform()->SetParent(transform());
    quad->transform()->SetLocalRotation(engine::Quaternion::identity());
    quad->transform()->SetLocalPosition({0, 0, 1});
    quad->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto shader = engine::Shader::Find("QVShader/Color");
    if (!shader) shader = engine::Shader::Find("Sprites/Default");
    material = engine::Material::Create(shader);
    quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    mSplashQuad = quad;

    picture = LoadPicture(PicturePath(LastPath()));
    if (!picture) {
        quad->transform()->SetLocalScale({viewWidth, viewHeight, 1});
        return;
    }
    material->SetMainTexture(picture);
    const float w = float(picture->width()), h = float(picture->height());
    // The larger ratio makes the picture cover the view and keep its proportions. A 1000x1000
    // picture in a view 1 wide and 2 high gets max(0.002, 0.001), so it becomes 2x2 and its sides
    // are cut off.
    const float s = std::max(viewHeight / h, viewWidth / w);
    quad->transform()->SetLocalScale({w * s, h * s, 0});
}

void StaticSplash::Hide() {
    StaticSplash* splash = Live();
    if (!splash) {
        engine::LogError("需要先调用StaticSplash.Show");
        return;
    }
    // Cleared before the fade starts, so a second Hide finds no splash, and a new Show is accepted
    // while the old picture is still fading.
    LiveHandle() = {};
    auto material = splash->material;
    engine::ObjectHandle object(splash->gameObject());
    engine::Tweens()
        .To([material] { return material->GetColor().a; },
            [material](float a) {
                auto c = material->GetColor();
                c.a = a;
                material->SetColor(c);
            },
            0.0f, 0.3)
        .SetDelay(0.15)
        .SetEase(engine::Ease::Linear)
        .SetTarget(engine::TweenTargetOf(*splash))
        .OnComplete([object, splash = engine::ComponentHandle<StaticSplash>(splash)] {
            // The component may have gone before the tween completes, hence the handle and the
            // check.
            if (auto* s = splash.Get()) s->picture.reset();
            engine::GameObject::Destroy(object.Get());
        });
}
