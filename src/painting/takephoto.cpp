/*
 * Shows a captured picture in a photo frame, with buttons to close, share, save and mail it. Awake
 * reads the channel and wires the buttons, and must have run before ShowSnapshot, which uses the
 * image and watermark choice it stored. ShowSnapshot stamps the watermark, fits frame and photo to
 * the picture and starts playui, whose delayed calls add the effects. Closing shrinks the popup
 * and deactivates it instead of destroying it. Share and mail ask the capture helper for a file
 * path rather than using the texture shown here.
 */
#include "painting/takephoto.h"

#include <algorithm>

#include "app_frame/QVCaptureHelper.h"
#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/QVRunaHelper.h"
#include "painting/ShareModel.h"
#include "painting/Texture2DIO.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "tables/CommonTemplate.h"

// Built once, on the first call. m_PhotoImage is not listed because Awake finds it on the
// photoTran object.
const engine::FieldTable& takephoto::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<takephoto>()
                                            .Add("photoTran", &takephoto::photoTran)
                                            .Add("Frame", &takephoto::Frame)
                                            .Add("sharebubble", &takephoto::sharebubble)
                                            .Add("closeBtn", &takephoto::closeBtn)
                                            .Add("shareBtn", &takephoto::shareBtn)
                                            .Add("photosBtn", &takephoto::photosBtn)
                                            .Add("emailBtn", &takephoto::emailBtn)
                                            .Add("watermarkImg", &takephoto::watermarkImg);
    return t;
}

// May be null; the button handlers then pass empty strings in place of the row's texts.
const CommonTemplate* takephoto::Row() const { return CommonTemplate::OfChannel(m_channel); }

void takephoto::Awake() {
    m_channel = GameUtil::GetZAZidadi().GetChannelName();
    hideWatermark = m_channel == kNoWatermarkChannel;

    // The callbacks hold a handle and look the popup up when they fire, because a button or the
    // share model may call after the popup is gone.
    engine::ComponentHandle<takephoto> self(this);
    auto bind = [&](const engine::ObjectHandle& button, void (takephoto::*action)()) {
        GameUtil::AddClickEvent(button.Get(), [self, action](engine::GameObject*, engine::PointerEventData*) {
            if (takephoto* popup = self.Get()) (popup->*action)();
        });
    };
    bind(closeBtn, &takephoto::OnClose);
    bind(shareBtn, &takephoto::OnShare);
    bind(photosBtn, &takephoto::OnAlbum);
    bind(emailBtn, &takephoto::OnMail);
    if (engine::GameObject* share = shareBtn.Get())
        if (auto* model = share->GetComponent<ShareModel>())
            model->OnFinishShare = [self] {
                if (takephoto* popup = self.Get()) popup->OnShareRewarded();
            };

    if (engine::GameObject* photo = photoTran.Get()) m_PhotoImage = photo->GetComponent<engine::Image>();
    GameUtil::saveCurrentPropertys(sharebubble.Get());
}

// Stops both pending delays, so neither effects nor the close step are still waiting for a
// destroyed popup.
void takephoto::OnDestroy() {
    m_open.Kill();
    m_close.Kill();
}

void takephoto::OnShare() {
    const CommonTemplate* row = Row();
    const auto path = QVCaptureHelper::SaveLastScreenshot(false);
    // Without a saved file there is nothing to hand over, so the share call is not made.
    if (!path) {
        engine::LogWarning("takephoto: no photo to share");
        return;
    }
    GameUtil::GetZAZidadi().SharePhoto(*path, "", row ? row->FACEBOOK_APPID : std::string());
}

void takephoto::OnAlbum() {
    const CommonTemplate* row = Row();
    GameUtil::GetZAZidadi().SaveLastScreenshotToSystemAlbum(row ? row->SAVETO_ALBUM_FOLDER : std::string());
}

void takephoto::OnMail() {
    // Of the button handlers only this one looks at the flag, which starts out true.
    if (!m_isClickBtn) return;
    const CommonTemplate* row = Row();
    const auto path = QVCaptureHelper::SaveLastScreenshot(false);
    if (!path) {
        engine::LogWarning("takephoto: no photo to mail");
        return;
    }
    // The mail text ends in "|", so the path becomes the attachment field.
    GameUtil::GetZAZidadi().SendEMail((row ? row->EMAIL_SHARE : std::string()) + *path);
}

// Pays the share reward through the HUD, with the hearts starting at the share button, or at the
// origin when that button is gone. Without a HUD it returns before AddHeart, so nothing is paid.
void takephoto::OnShareRewarded() {
    CommonUI* hud = CommonUI::Instance();
    if (hud == nullptr) return;
    engine::Canvas* canvas = hud->heartCanvas.Get();
    if (canvas) canvas->gameObject()->SetActive(true);
    hud->SetHeartSorting("pop02");
    engine::GameObject* share = shareBtn.Get();
    const engine::Vector3 from = share ? share->transform()->position() : engine::Vector3{};
    // The canvas was switched on for the hearts and is switched off in AddHeart's callback; it is
    // held by handle because it may be gone by then.
    engine::ComponentHandle<engine::Canvas> heart(canvas);
    hud->AddHeart(kShareReward, from, true, [heart] {
        if (engine::Canvas* c = heart.Get()) c->gameObject()->SetActive(false);
    });
}

void takephoto::ShowSnapshot(const std::shared_ptr<engine::Texture2D>& tex) {
    gameObject()->SetActive(true);
    if (!tex) {
        engine::LogWarning("takephoto: no picture to show");
        return;
    }
    // Taken as floats so that w / h keeps its fraction; a division of whole numbers would lose it.
    const float w = float(tex->width()), h = float(tex->height());
    auto* photoRect = photoTran.Get() ? photoTran->GetComponent<engine::RectTransform>() : nullptr;
    const float ph = photoRect ? photoRect->sizeDelta().y : h;
    // The photo keeps its laid-out height and the width follows the picture. A 1600 x 1200 picture
    // at height 600 becomes 800 wide, and its frame 886.
    const float pw = w / h * ph;
    if (engine::GameObject* frame = Frame.Get())
        if (auto* rect = frame->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({pw + kFrameBorder, rect->sizeDelta().y});
    // Changes the pixels of tex itself. Stamping copies pixels rather than blending them, so
    // showing the same texture again changes nothing more.
    if (!hideWatermark && watermarkImg.Get()) AddWatermark(tex, watermarkImg->texture);
    if (engine::Image* image = m_PhotoImage.Get())
        image->sprite = engine::Sprite::Create(tex, engine::Rect(0, 0, w, h), {0, 0});
    if (photoRect) photoRect->SetSizeDelta({pw, ph});
    GameUtil::saveCurrentPropertys(gameObject());
    playui();
}

std::shared_ptr<engine::Texture2D> takephoto::AddWatermark(const std::shared_ptr<engine::Texture2D>& background,
                                                           const std::shared_ptr<engine::Texture>& watertex) {
    if (!background || !watertex) return background;
    // A readable copy of the watermark; a picture without its pixels on the CPU goes through the GPU.
    std::shared_ptr<engine::Texture2D> mark;
    auto source = std::dynamic_pointer_cast<engine::Texture2D>(watertex);
    if (source && source->isReadable()) {
        // Used directly without a copy, since the mark is only read.
        mark = source;
    } else {
        const int ww = watertex->width(), wh = watertex->height();
        // Drawing through a temporary texture can change the active render target, so the previous
        // one is remembered and put back. The temporary is released only after its pixels have
        // been read.
        auto previous = engine::Graphics::GetRenderTarget();
        auto rt = engine::RenderTexture::GetTemporary(ww, wh, 32);
        engine::Graphics::Blit(*watertex, rt);
        mark = Texture2DIO::ClipRenderTextureToTexture2D(rt, engine::Rect(0, 0, float(ww), float(wh)), true);
        engine::RenderTexture::ReleaseTemporary(rt);
        engine::Graphics::SetRenderTarget(previous);
    }
    // Stamping needs both pixel sets on the CPU; otherwise the picture is answered unchanged.
    if (!mark || !background->isReadable()) return background;

    const int bw = background->width(), bh = background->height();
    const int ww = mark->width(), wh = mark->height();
    // Row 0 is the bottom row, so y0 is simply the margin. A 200 x 60 mark on a 1000 x 800 picture
    // starts at x 750, y 50 and covers columns 750 to 949 and rows 50 to 109.
    const int x0 = bw - ww - kWatermarkMargin, y0 = kWatermarkMargin;
    // Clips the mark to the picture. If both are 200 wide, x0 is -50, so xFrom is 50 and the
    // mark's first 50 columns are left out.
    const int xFrom = std::max(0, -x0), xTo = std::min(ww, bw - x0);
    const int yFrom = std::max(0, -y0), yTo = std::min(wh, bh - y0);
    if (xFrom < xTo && yFrom < yTo) {
        const std::vector<engine::Color32> marks = mark->GetPixels32();
        std::vector<engine::Color32> pixels = background->GetPixels32();
        for (int y = yFrom; y < yTo; ++y)
            for (int x = xFrom; x < xTo; ++x) {
                const engine::Color32 m = marks[std::size_t(y) * ww + x];
                // A hard cut without blending: alpha 127 leaves the picture's pixel, 128 replaces
                // it.
                if (m.a > 127) pixels[std::size_t(y0 + y) * bw + (x0 + x)] = m;
            }
        // The loop worked on a copy of the pixels, so the whole set has to be written back.
        background->SetPixels32(pixels);
    }
    background->Apply();
    return background;
}

// The value returned by the bounce is used as the delay before the sound and the first effects;
// the second particle effect follows one second later.
void takephoto::playui() {
    const float t = GameUtil::playBounceAction(gameObject(), 1, false, false, 1);
    GameUtil::OnQVPopupOpen();
    // Ends a chain left from an earlier showing, so its effects do not play on top of the new
    // ones.
    m_open.Kill();
    engine::ComponentHandle<takephoto> self(this);
    m_open = GameUtil::DelayCall(t, [self] {
        takephoto* popup = self.Get();
        if (popup == nullptr) return;
        GameUtil::playBreathAction4(popup->sharebubble.Get());
        GameUtil::PlayParticleFromResource("Particals/linshi/common/photoget", popup->gameObject(), {0, 0, 0}, 0.01f, "pop", 60, true);
        Common::PlaySoundEffect("Common:029");
        // Kept in the same member as the first delay, so a Kill on m_open reaches whichever of the
        // two is pending.
        popup->m_open = GameUtil::DelayCall(1.0f, [self] {
            if (takephoto* p = self.Get())
                GameUtil::PlayParticleFromResource("Particals/linshi/common/photobgp", p->gameObject(), {0, 0, 0}, 1, "pop", 60, true);
        });
    });
}

// Only taps pass through the debounce; a direct call of closeui does not.
void takephoto::OnClose() {
    if (QVRunaHelper::CanClick("closeui", kCloseDebounce)) closeui();
}

void takephoto::closeui() {
    // A repeated call replaces the pending delay, so the closing steps and the callback run once,
    // timed from the last call.
    m_close.Kill();
    engine::TweenLocalScale(engine::Tweens(), *transform(), 0.3f, kCloseSeconds).SetEase(engine::Ease::InBack);
    engine::ComponentHandle<takephoto> self(this);
    m_close = GameUtil::DelayCall(kCloseSeconds, [self] {
        takephoto* popup = self.Get();
        if (popup == nullptr) return;
        GameUtil::OnQVPopupClose(false);
        popup->gameObject()->SetActive(false);
        // Runs last, when the popup is already inactive.
        if (popup->m_closedCallback) popup->m_closedCallback();
    });
}
