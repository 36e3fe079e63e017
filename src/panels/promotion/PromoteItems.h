#pragma once
// The promote page's cells: a banner of one game, a table row with its install button, the page's
// more-games entry button (Chinese or English face), and an icon that cross-fades to the next game's
// icon every 3 seconds on the "QVShader/CrossFade" material. A tap on a banner or an install button opens
// the game's launch link through the host. None of them does anything per frame but the icon. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_frame/PromoteModels.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class AudioSource;
class Button;
class FieldTable;
class Image;
class Material;
class RawImage;
class Text;
class Texture;
class Texture2D;
} // namespace engine

// The link a promote-page cell opens: no sound, then the host's action 1.
void OpenPromotedGame(const std::string& launchUrl);

class BannerItemScript : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    void Setup(const DisplayModel& dm, int index);
    engine::RawImage* rawImage();

private:
    engine::ComponentHandle<engine::RawImage> _rawImage;
};

class TableItemScript : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::RawImage> icon;
    engine::ComponentHandle<engine::Text> appName;
    engine::ComponentHandle<engine::Text> desc;
    engine::ComponentHandle<engine::Text> buttonText;
    engine::ComponentHandle<engine::Button> installButton;

    void Setup(const DisplayModel& dm, int index);
};

class MoreGameButtonScript : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::RawImage> zh;
    engine::ComponentHandle<engine::RawImage> en;
    std::function<void()> OnClick;
    std::shared_ptr<engine::Texture> DefaultIcon;
    std::string DefaultURL;
    engine::AudioClipRef clickSound;
    engine::AudioClipRef popupSound;

    // The face for the language; the caller wires OnClick.
    MoreGameButtonScript* Show(std::function<void()> onClickClose);
    MoreGameButtonScript* Hide();
    void SetupUI(engine::RawImage*, std::function<std::optional<DisplayModel>()>, std::function<void()>) {}
    engine::AudioSource* mAudioSource();
    static bool isChinese();
};

class IconScript : public engine::Component {
public:
    static constexpr float INTERVAL = 3;
    static constexpr const char* kShader = "QVShader/CrossFade";

    engine::ComponentHandle<engine::Image> newIcon;
    std::shared_ptr<engine::Texture> _defaultIcon;
    std::function<std::optional<DisplayModel>()> mGetTextureAction;
    float t = 11;
    float p = 0;
    std::shared_ptr<engine::Material> mMat;
    std::shared_ptr<engine::Texture> targetTex;
    std::shared_ptr<engine::Texture> mainTex;

    static const engine::FieldTable& Fields();

    void SetAction(std::function<std::optional<DisplayModel>()> source, std::shared_ptr<engine::Texture> defaultIcon);
    void OnClicked();
    engine::RawImage* rawImage();

protected:
    void Update() override;

private:
    void ChangeTexture();
    engine::ComponentHandle<engine::RawImage> _rawImage;
};
