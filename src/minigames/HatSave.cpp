/*
 * Renders the save camera into its own target on request and stores the middle of that image as a
 * PNG. A caller sets animalID and then shouldRender; OnPreRender picks the request up later and
 * ConvertToImage does the work, so both fields must still hold the right values at that time.
 */
#include "minigames/HatSave.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/LinkFields.h"

const engine::FieldTable& HatSave::Fields() {
    using T = HatSave;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("shouldRender", &T::shouldRender)
                                            .Add("cam", &T::cam)
                                            .Add("imageWidth", &T::imageWidth)
                                            .Add("imageHeight", &T::imageHeight)
                                            .Add("animalID", &T::animalID)
                                            .Add("scaleFactor", &T::scaleFactor);
    return t;
}

std::string HatSave::PathOf(const std::string& slot) { return engine::Folders::persistent().string() + "/Hat" + slot + ".png"; }

void HatSave::Awake() {
    // The scene gives the save camera its size; the target is made here.
    engine::Camera* camera = cam.Get();
    // A target that is already set is kept. Without positive sizes none is made, and
    // ConvertToImage then reports the failure.
    if (camera != nullptr && camera->targetTexture == nullptr && imageWidth > 0 && imageHeight > 0)
        camera->targetTexture = engine::RenderTexture::Make(imageWidth, imageHeight, 24);
}

void HatSave::OnPreRender() {
    if (!shouldRender) return;
    // Cleared before the work, so a failed write is logged once and not tried again on each draw.
    shouldRender = false;
    ConvertToImage();
}

bool HatSave::ConvertToImage() {
    engine::Camera* camera = cam.Get();
    if (camera == nullptr || camera->targetTexture == nullptr || scaleFactor <= 0) {
        engine::LogError("HatSave: no save camera with a target; the hat picture is not written");
        return false;
    }
    // The camera is enabled for this one render and left disabled, so it does not draw by itself
    // in later frames.
    camera->SetEnabled(true);
    camera->Render();
    camera->SetEnabled(false);
    // ReadPixels reads from the current render target, so the camera's target is set for the copy
    // and the previous one put back afterwards.
    const auto previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(camera->targetTexture);
    // Integer division: a width of 1024 with factor 4 gives 256 pixels, cut from x = (1024 - 256)
    // / 2 = 384.
    const int w = imageWidth / scaleFactor;
    const int h = imageHeight / scaleFactor;
    auto picture = engine::Texture2D::Create(w, h, engine::TextureFormat::RGBA32);
    picture->ReadPixels({float((imageWidth - w) / 2), float((imageHeight - h) / 2), float(w), float(h)}, 0, 0);
    picture->Apply();
    engine::Graphics::SetRenderTarget(previous);
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    const std::string path = PathOf(animalID);
    if (png.empty() || !engine::Files::AtomicWriteBytes(path, png)) {
        engine::LogError("HatSave: cannot write " + path + "; the old picture stays");
        return false;
    }
    return true;
}
