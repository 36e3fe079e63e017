#pragma once
// Renders a camera into an off-screen target, keeps the result as the readable last capture, cuts
// rectangles out of it, writes it as PNG, and can lay a watermark over it by rendering once more
// with a watermark object shown. Main thread; needs a graphics context to capture (without one the
// capture is blank but safe).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
class Texture2D;
} // namespace engine

class QVCaptureHelper {
public:
    using EventAppendWatermarkOver = std::function<void(const std::shared_ptr<engine::Texture2D>&)>;

    struct AppendWatermarkInfo {
        bool NeedAppendWatermark = false;
        float WaitTime = 1;
        engine::ObjectHandle CurWatermarkTemp;
        float UICameraDepth = 0;
        EventAppendWatermarkOver OnAppendWatermarkOver;
    };

    static constexpr double kReadTimeoutSeconds = 3.0;
    static inline bool isCapFullScreen = true;
    static inline engine::Vector2 capSize{0, 0};

    // The main camera's capture; null (logged) without a main camera.
    static std::shared_ptr<engine::Texture2D> CaptureScreen(bool isTransparent, int cullingMask);
    static std::shared_ptr<engine::Texture2D> CaptureScreen(engine::Camera& camera, bool isTransparent, int cullingMask);
    static void SetCaptureScreenParm(bool isfullscreen, engine::Vector2 size);
    // A w x h cut of the capture target (clamped to it); it becomes the last capture.
    static std::shared_ptr<engine::Texture2D> ClipCaptureScreenTexture(int x, int y, int w, int h, bool isTransparent);
    static std::shared_ptr<engine::Texture2D> GetLastScreenshotTexture2D();
    // Reads a PNG or JPEG file (a path, or an address holding "://") as the last capture, waiting
    // at most kReadTimeoutSeconds; null (logged) when it cannot be read in time.
    static std::shared_ptr<engine::Texture2D> CaptureScreenFromFile(const std::string& fullPath);
    // Releases the target and forgets the last capture (and the file it came from).
    static void ReleaseLastScreenshot();
    // A capture read from a file is copied byte for byte; otherwise the last capture is encoded.
    static bool SaveLastScreenshot(const std::string& toFileNameFullPath, bool isTransparent);
    // Temporary folder + "screenshot.png", or none when there is nothing to write.
    static std::optional<std::string> SaveLastScreenshot(bool isTransparent);
    static std::string GetTemporaryFolderPath();
    static std::string SaveTextureToTemporaryFolderPath(const engine::Texture2D& texture);
    static std::string SaveTextureToDisk(const engine::Texture2D& texture, const std::string& fileNameFullPath);

    // The watermark pass: show the template, then after waitTime render the main camera once more
    // into the target and hand the new last capture to the callback.
    static void AppendWatermarkTemplate(engine::GameObject* watermarkTemplate, EventAppendWatermarkOver callback,
                                        float waitTime, int cameraDepth);
    // Once a frame after the updates, with the frame's time.
    static void LateUpdateAppendWatermark(float deltaTime);
    static const AppendWatermarkInfo& WatermarkInfo();
    static std::shared_ptr<engine::RenderTexture> CaptureTarget();
    // The first direct child of the template that shows a UI image or raw image; null for none
    // (and for no template).
    static engine::GameObject* GetWatermarkTemplateTexture(engine::GameObject* watermarkTemplate);
};
