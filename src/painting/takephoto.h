#pragma once
// The photo popup: the picture a page has just captured, framed like a photo, with close, share (with
// the daily share reward), save to the device album and send by mail. Outside the channel
// "HUAWEI_GAME" the watermark is stamped into the picture itself before it shows, so the shared file,
// the album copy and the mail attachment carry it too. Pages make it from "Prefab/UI/Snapshot" under
// their popup layer, name it "Snapshot", deactivate it and later call ShowSnapshot with the capture
// helper's last capture. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RawImage;
class Texture;
class Texture2D;
} // namespace engine
class CommonTemplate;

class takephoto : public engine::Component {
public:
    static constexpr const char* kPrefabPath = "Prefab/UI/Snapshot";
    static constexpr const char* kNoWatermarkChannel = "HUAWEI_GAME";
    static constexpr int kWatermarkMargin = 50;
    static constexpr float kFrameBorder = 86;
    static constexpr float kCloseDebounce = 0.5f;
    static constexpr float kCloseSeconds = 0.6f;
    static constexpr int kShareReward = 10;

    std::function<void()> m_closedCallback;
    engine::ObjectHandle photoTran;
    engine::ComponentHandle<engine::Image> m_PhotoImage;
    engine::ObjectHandle Frame;
    engine::ObjectHandle sharebubble;
    engine::ObjectHandle closeBtn;
    engine::ObjectHandle shareBtn;
    engine::ObjectHandle photosBtn;
    engine::ObjectHandle emailBtn;
    engine::ComponentHandle<engine::RawImage> watermarkImg;
    bool hideWatermark = false;
    bool m_isClickBtn = true;

    static const engine::FieldTable& Fields();

    void ShowSnapshot(const std::shared_ptr<engine::Texture2D>& tex);
    // Stamps the watermark's opaque pixels (alpha above one half, their alpha kept) into the picture, its
    // lower right corner 50 px in from the right and bottom edges; only where both overlap, so a small
    // picture is never written outside. Answers background, changed in place and applied.
    static std::shared_ptr<engine::Texture2D> AddWatermark(const std::shared_ptr<engine::Texture2D>& background,
                                                           const std::shared_ptr<engine::Texture>& watertex);
    void playui();
    void closeui();
    void setClickClosedCallback(std::function<void()> callback) { m_closedCallback = std::move(callback); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClose();
    void OnShare();
    void OnAlbum();
    void OnMail();
    void OnShareRewarded();
    const CommonTemplate* Row() const;

    std::string m_channel;
    engine::Sequence m_open, m_close;
};
