/*
 * Fills the promote page's cells from a DisplayModel and drives the cross-fading icon. Setup wires
 * a cell's button to the launch link, then puts textures and texts into whichever parts are
 * present. The icon pulls its data instead: SetAction hands it a source, Update asks that source
 * for a model at intervals, and ChangeTexture turns the former target into the picture to fade
 * from. The progress p links the two, reset by a change and advanced by Update.
 */
#include "panels/promotion/PromoteItems.h"

#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

void OpenPromotedGame(const std::string& launchUrl) {
    // Only the sound depends on the manager; the link opens without one too.
    if (PromoteManager* manager = PromoteManager::Instance()) manager->PlayClickSound();
    ZAZidadi::Instance().OpenURL(launchUrl, false);
}

namespace {

void WireOpen(engine::Button* button, const std::string& launchUrl) {
    if (button == nullptr) return;
    // A cell can be set up again for another game; without this, one tap would open the earlier
    // links as well.
    button->onClick.RemoveAllListeners();
    // The link is captured by value, because the model it came from may be gone by the time of the
    // tap.
    button->onClick.AddListener([launchUrl] { OpenPromotedGame(launchUrl); });
}

void SetText(engine::Text* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}

} // namespace

// --- Banner and row ------------------------------------------------------------------------------------------

const engine::FieldTable& BannerItemScript::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<BannerItemScript>();
    return table;
}

engine::RawImage* BannerItemScript::rawImage() {
    // Looked up on first use, and again if the component held so far has gone.
    if (_rawImage.Get() == nullptr) _rawImage = gameObject()->GetComponent<engine::RawImage>();
    return _rawImage.Get();
}

void BannerItemScript::Setup(const DisplayModel& dm, int) {
    WireOpen(gameObject()->GetComponent<engine::Button>(), dm.launchUrl);
    if (engine::RawImage* image = rawImage()) image->texture = dm.banner;
}

const engine::FieldTable& TableItemScript::Fields() {
    using T = TableItemScript;
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("icon", &T::icon)
                                                .Add("appName", &T::appName)
                                                .Add("desc", &T::desc)
                                                .Add("buttonText", &T::buttonText)
                                                .Add("installButton", &T::installButton);
    return table;
}

void TableItemScript::Setup(const DisplayModel& dm, int) {
    WireOpen(installButton.Get(), dm.launchUrl);
    if (engine::RawImage* image = icon.Get()) image->texture = dm.icon;
    SetText(appName.Get(), dm.appName);
    SetText(desc.Get(), dm.desc);
    SetText(buttonText.Get(), dm.buttonText);
}

// --- Entry button --------------------------------------------------------------------------------------------------

const engine::FieldTable& MoreGameButtonScript::Fields() {
    using T = MoreGameButtonScript;
    static const engine::FieldTable table =
        engine::FieldTable::Of<T>().Add("zh", &T::zh).Add("en", &T::en).Add("DefaultURL", &T::DefaultURL);
    return table;
}

bool MoreGameButtonScript::isChinese() { return PromoteManager::isChinese(); }

// Switches only the two faces, so that the one for the language shows. The active state of the
// button's own object, which Hide clears, stays as it is.
MoreGameButtonScript* MoreGameButtonScript::Show(std::function<void()>) {
    const bool chinese = isChinese();
    if (engine::RawImage* face = zh.Get()) face->gameObject()->SetActive(chinese);
    if (engine::RawImage* face = en.Get()) face->gameObject()->SetActive(!chinese);
    return this;
}

MoreGameButtonScript* MoreGameButtonScript::Hide() {
    gameObject()->SetActive(false);
    return this;
}

engine::AudioSource* MoreGameButtonScript::mAudioSource() { return gameObject()->GetComponent<engine::AudioSource>(); }

// --- Cross-fading icon -----------------------------------------------------------------------------------------------

const engine::FieldTable& IconScript::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<IconScript>().Add("newIcon", &IconScript::newIcon);
    return table;
}

engine::RawImage* IconScript::rawImage() {
    if (_rawImage.Get() == nullptr) _rawImage = gameObject()->GetComponent<engine::RawImage>();
    return _rawImage.Get();
}

void IconScript::SetAction(std::function<std::optional<DisplayModel>()> source, std::shared_ptr<engine::Texture> defaultIcon) {
    mGetTextureAction = std::move(source);
    _defaultIcon = defaultIcon;
    if (engine::RawImage* image = rawImage()) image->texture = std::move(defaultIcon);
}

void IconScript::OnClicked() {
    if (mGetTextureAction) (void)mGetTextureAction();
}

void IconScript::Update() {
    // t starts at 11, above INTERVAL, so the first update asks for a picture at once. The timer
    // restarts even when nothing comes back, so a source without a model is asked again only after
    // a further 3 seconds.
    if (t > INTERVAL) {
        t = 0;
        ChangeTexture();
    }
    // Written before p advances, so the frame of a change shows progress 0. p is not capped at 1;
    // it keeps growing until the next change resets it.
    if (mMat) mMat->SetFloat("_Progress", p);
    if (targetTex && !targetTex->name().empty()) p += engine::Time::deltaTime();
    t += engine::Time::deltaTime();
}

void IconScript::ChangeTexture() {
    if (!mGetTextureAction) return;
    const std::optional<DisplayModel> model = mGetTextureAction();
    // An incomplete model leaves the present pair of textures and its progress alone. An icon with
    // an empty name counts as unusable here, and Update would not advance p for it.
    if (!model || !model->icon || model->icon->name().empty()) return;
    engine::RawImage* image = rawImage();
    if (image == nullptr) return;
    // The texture faded from is let go here; whoever else still shows it keeps it alive.
    mainTex.reset();
    p = 0;
    // The first change fades from the picture already on the image, such as the default icon, to
    // A; the next one fades from A to B.
    mainTex = targetTex ? targetTex : image->texture;
    targetTex = model->icon;
    if (!mMat) {
        // Made once for this icon and then kept. Working on a copy leaves the image's former
        // material, which others may use, without this icon's textures and progress.
        mMat = image->material ? engine::Material::Copy(*image->material) : engine::Material::Create(kShader);
        image->material = mMat;
    }
    image->texture = mainTex;
    mMat->SetTexture("_MainTex", mainTex);
    mMat->SetTexture("_ToTex", targetTex);
    if (engine::Image* badge = newIcon.Get()) badge->gameObject()->SetActive(model->isNew);
}
