/*
 * Renders a camera into an off-screen target, copies the pixels into a texture and saves that as
 * PNG; a picture read from a path or address can take the place of the rendering. All calls work
 * on one shared state, so each capture replaces the one before. Clipping and watermarking read the
 * target again and therefore need a rendered capture first. A watermark takes two stages:
 * AppendWatermarkTemplate shows the template and starts a countdown, and
 * LateUpdateAppendWatermark, called repeatedly, renders again when it has run out and reports the
 * result.
 */
#include "app_frame/QVCaptureHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "foundation/UrlRead.h"

namespace {

// The target holds the full rendering, while last is what callers get and what is saved; after a
// clip the two differ in size. A set fromFile means that last came from a file and that no target
// exists.
struct State {
    std::shared_ptr<engine::RenderTexture> target;
    std::shared_ptr<engine::Texture2D> last;
    std::optional<std::string> fromFile;
    engine::Bytes fromFileBytes; // what was read from it, written out again byte for byte
    QVCaptureHelper::AppendWatermarkInfo watermark;
};

// Built on first use and kept until the program ends, so every static method sees the same
// capture.
State& S() {
    static State s;
    return s;
}

// Copies the overlap of (x, y, w, h) of the target into the texture at (0, 0).
void CopyFromTarget(engine::Texture2D& texture, int x, int y, int w, int h) {
    // The target must exist; callers check or create it first. With a target of 100 x 80, asking
    // for (90, 70, 20, 20) clamps to x 90 to 100 and y 70 to 80, so 10 x 10 pixels are copied. The
    // rest of the texture is not written.
    auto& target = S().target;
    const int x0 = std::clamp(x, 0, target->width()), y0 = std::clamp(y, 0, target->height());
    const int x1 = std::clamp(x + w, 0, target->width()), y1 = std::clamp(y + h, 0, target->height());
    const int cw = std::min(x1 - x0, texture.width()), ch = std::min(y1 - y0, texture.height());
    auto previous = engine::Graphics::GetRenderTarget();
    // ReadPixels is given no source and reads the current render target, so ours is made current
    // for the copy and the previous one is put back afterwards.
    engine::Graphics::SetRenderTarget(target);
    if (cw > 0 && ch > 0)
        texture.ReadPixels(engine::Rect(float(x0), float(y0), float(cw), float(ch)), 0, 0, false);
    texture.Apply(false);
    engine::Graphics::SetRenderTarget(previous);
}

} // namespace

std::shared_ptr<engine::Texture2D> QVCaptureHelper::CaptureScreen(bool isTransparent, int cullingMask) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::LogError("RZUtils CaptureScreen: not found the mainCamera.");
        return nullptr;
    }
    return CaptureScreen(*camera, isTransparent, cullingMask);
}

std::shared_ptr<engine::Texture2D> QVCaptureHelper::CaptureScreen(engine::Camera& camera, bool isTransparent,
                                                                  int cullingMask) {
    State& s = S();
    // From here on the rendering is the source. With fromFile still set, SaveLastScreenshot would
    // write the old file's bytes instead.
    s.fromFile.reset();
    const std::uint32_t savedMask = camera.cullingMask;
    // -1 keeps the camera's own mask; any other value applies to this one rendering and is undone
    // before returning.
    if (cullingMask != -1) camera.cullingMask = static_cast<std::uint32_t>(cullingMask);
    int w = isCapFullScreen ? engine::Device::screenWidth() : static_cast<int>(capSize.x);
    int h = isCapFullScreen ? engine::Device::screenHeight() : static_cast<int>(capSize.y);
    // A size of zero, or a fraction such as 0.5 that truncates to zero, becomes 1, so the target
    // and texture always have an area.
    w = std::max(1, w);
    h = std::max(1, h);
    // A target of another size would be read outside its area: make it again at this size.
    if (!s.target || s.target->width() != w || s.target->height() != h) {
        if (s.target) s.target->Release();
        s.target = std::make_shared<engine::RenderTexture>(w, h, 24, engine::RenderTextureFormat::ARGB32,
                                                           engine::RenderTextureReadWrite::sRGB);
    }
    // After a clip or a file the texture may have another size. One of the right size is reused,
    // so a caller still holding the previous capture sees it overwritten by this one.
    if (s.last && (s.last->width() != w || s.last->height() != h)) s.last.reset();
    if (!s.last) {
        s.last = engine::Texture2D::Create(w, h, isTransparent ? engine::TextureFormat::ARGB32 : engine::TextureFormat::RGB24);
        s.last->SetWrapMode(engine::TextureWrapMode::Clamp);
    }
    auto previousTarget = camera.targetTexture;
    // Borrowed for one explicit Render. The camera's former target must come back, or its later
    // frames would go into the capture instead of where they went before.
    camera.targetTexture = s.target;
    camera.Render();
    camera.targetTexture = previousTarget;
    CopyFromTarget(*s.last, 0, 0, s.target->width(), s.target->height());
    if (cullingMask != -1) camera.cullingMask = savedMask;
    return s.last;
}

// Takes effect at the next capture; the size is ignored while full screen is on.
void QVCaptureHelper::SetCaptureScreenParm(bool isfullscreen, engine::Vector2 size) {
    isCapFullScreen = isfullscreen;
    capSize = size;
}

std::shared_ptr<engine::Texture2D> QVCaptureHelper::ClipCaptureScreenTexture(int x, int y, int w, int h,
                                                                             bool isTransparent) {
    State& s = S();
    if (!s.target || !s.last) {
        engine::LogError("Please use CaptureScreen before call me!");
        return nullptr;
    }
    // A new texture each time, so a picture returned earlier stays as it was. The pixels come from
    // the target and not from last, so a second clip again uses the coordinates of the full
    // capture, not those of the first clip.
    s.last = engine::Texture2D::Create(std::max(1, w), std::max(1, h),
                                       isTransparent ? engine::TextureFormat::RGBA32 : engine::TextureFormat::RGB24);
    CopyFromTarget(*s.last, x, y, w, h);
    return s.last;
}

std::shared_ptr<engine::Texture2D> QVCaptureHelper::GetLastScreenshotTexture2D() { return S().last; }

std::shared_ptr<engine::Texture2D> QVCaptureHelper::CaptureScreenFromFile(const std::string& fullPath) {
    // Everything old goes first, so after a failed read there is no last picture. With the target
    // gone as well, clipping and watermarking refuse until the next rendered capture.
    ReleaseLastScreenshot();
    // A plain path and an address (the streaming assets inside a package) are both fetched; the
    // wait is short, since it blocks the frame.
    UrlReadResult read = ReadPathOrUrl(fullPath, kReadTimeoutSeconds);
    if (read.timedOut) {
        engine::LogWarning("QVCaptureHelper: the picture " + fullPath + " did not come within 3 s");
        return nullptr;
    }
    if (!read.Succeeded()) {
        engine::LogError("QVCaptureHelper: cannot read the picture " + fullPath + ": " + read.error);
        return nullptr;
    }
    auto texture = engine::Texture2D::Create(1, 1);
    if (!texture->LoadImage(read.bytes)) return nullptr;
    // Only a picture that came is remembered as the source, so a failed read saves nothing later.
    S().fromFile = fullPath;
    // Moved only after LoadImage has used the bytes.
    S().fromFileBytes = std::move(read.bytes);
    S().last = texture;
    return texture;
}

// Callers holding the last texture keep it, since only this class's reference is dropped. The
// watermark state is left alone: a running countdown goes on and then finds no target and no
// picture, so its callback is not called.
void QVCaptureHelper::ReleaseLastScreenshot() {
    if (S().target) S().target->Release();
    S().target.reset();
    S().last.reset();
    S().fromFile.reset();
    S().fromFileBytes.clear();
}

bool QVCaptureHelper::SaveLastScreenshot(const std::string& to, bool /*isTransparent*/) {
    State& s = S();
    // The file's bytes take precedence over encoding, so a picture that was read in is saved
    // without being compressed again.
    if (s.fromFile) return engine::Files::WriteBytes(to, s.fromFileBytes);
    if (!s.last) return false;
    auto png = s.last->EncodeToPNG();
    if (png.empty()) return false;
    return engine::Files::WriteBytes(to, png);
}

// The name is fixed, so each call overwrites the previous file. No value comes back when there is
// no picture or the write fails.
std::optional<std::string> QVCaptureHelper::SaveLastScreenshot(bool isTransparent) {
    const std::string path = GetTemporaryFolderPath() + "screenshot.png";
    if (!SaveLastScreenshot(path, isTransparent)) return std::nullopt;
    return path;
}

std::string QVCaptureHelper::GetTemporaryFolderPath() { return engine::Folders::temporaryCache().string() + "/"; }

std::string QVCaptureHelper::SaveTextureToTemporaryFolderPath(const engine::Texture2D& texture) {
    return SaveTextureToDisk(texture, GetTemporaryFolderPath() + "temptexture.png");
}

// The path is returned in either case; a failed write shows only in the log.
std::string QVCaptureHelper::SaveTextureToDisk(const engine::Texture2D& texture, const std::string& path) {
    if (!engine::Files::WriteBytes(path, texture.EncodeToPNG())) engine::LogError("QVCaptureHelper: cannot write " + path);
    return path;
}

void QVCaptureHelper::AppendWatermarkTemplate(engine::GameObject* watermarkTemplate, EventAppendWatermarkOver callback,
                                              float waitTime, int cameraDepth) {
    auto& w = S().watermark;
    // A template still showing from an earlier call is hidden before its handle is replaced, since
    // nothing would refer to it afterwards.
    if (auto* shown = w.CurWatermarkTemp.Get()) shown->SetActive(false);
    w.CurWatermarkTemp = {};
    // The watermark is drawn by rendering into the existing target again, so without a capture the
    // request is cleared and its callback dropped.
    if (!S().target || !S().last) {
        engine::LogError("Please use CaptureScreen before call me!");
        w.WaitTime = 0;
        w.NeedAppendWatermark = false;
        w.OnAppendWatermarkOver = nullptr;
        return;
    }
    w.OnAppendWatermarkOver = std::move(callback);
    w.CurWatermarkTemp = watermarkTemplate;
    w.WaitTime = waitTime;
    w.NeedAppendWatermark = true;
    if (engine::Camera* camera = engine::Camera::Main()) {
        w.UICameraDepth = camera->depth;
        camera->depth = static_cast<float>(cameraDepth);
    }
    if (watermarkTemplate) watermarkTemplate->SetActive(true);
}

void QVCaptureHelper::LateUpdateAppendWatermark(float deltaTime) {
    auto& w = S().watermark;
    if (!w.NeedAppendWatermark) return;
    // Zero still counts as waiting, so a wait of 0 lets one call pass before rendering. With a
    // wait of 0.05 and steps of 0.02 the value goes 0.03, 0.01, -0.01, and the fourth call
    // renders.
    if (w.WaitTime >= 0) {
        w.WaitTime -= deltaTime;
        return;
    }
    // Cleared before the work, so one request renders and calls back at most once.
    w.NeedAppendWatermark = false;
    if (engine::Camera* camera = engine::Camera::Main(); camera && S().target) {
        auto previous = camera->targetTexture;
        camera->targetTexture = S().target;
        camera->Render();
        camera->targetTexture = previous;
        camera->depth = w.UICameraDepth;
    }
    // Writes into the same texture the capture returned, so its holders and a later save get the
    // newly rendered picture.
    if (S().target && S().last) CopyFromTarget(*S().last, 0, 0, S().target->width(), S().target->height());
    // Hidden only after the rendering and the copy, which need it visible, and before the callback
    // runs.
    if (auto* shown = w.CurWatermarkTemp.Get()) shown->SetActive(false);
    if (w.OnAppendWatermarkOver && S().last) w.OnAppendWatermarkOver(S().last);
}

// A reference to the live state: its values change as the countdown runs.
const QVCaptureHelper::AppendWatermarkInfo& QVCaptureHelper::WatermarkInfo() { return S().watermark; }
std::shared_ptr<engine::RenderTexture> QVCaptureHelper::CaptureTarget() { return S().target; }

// Looks at direct children only, in their order, and returns the first with an Image or RawImage.
// The template itself and deeper levels are not searched; null means none was found.
engine::GameObject* QVCaptureHelper::GetWatermarkTemplateTexture(engine::GameObject* watermarkTemplate) {
    if (watermarkTemplate == nullptr) return nullptr;
    engine::Transform* t = watermarkTemplate->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child->GetComponent<engine::Image>() || child->GetComponent<engine::RawImage>()) return child;
    }
    return nullptr;
}
