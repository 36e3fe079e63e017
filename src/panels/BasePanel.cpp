/*
 * Runs a panel from opening to destruction as coroutines. Open raises the mask, grows the body
 * from nothing, waits for the button actions and only then reports ready and lowers the mask.
 * Close raises the mask again, shrinks the body, calls OnClosed and destroys the object. The two
 * can overlap, so they share m_closing: Close sets it before its first wait, and Open tests it
 * after each of its own waits and stops.
 */
#include "panels/BasePanel.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/QuovaEventTriggerListener.h"

namespace {

// Times both the root's move and the body's growth; the growth starts a frame after the move.
constexpr double kOpenSeconds = 0.5;
constexpr double kCloseSeconds = 0.2;
const engine::Vector2 kOpenPlace{0, 20};

} // namespace

const engine::FieldTable& BasePanel::Fields() {
    using T = BasePanel;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("container", &T::container)
                                            .Add("maskLayer", &T::maskLayer)
                                            .Add("maskLoadingLayer", &T::maskLoadingLayer)
                                            .Add("closeBtn", &T::closeBtn);
    return t;
}

// Looked up at each call and possibly null, so Open tests it before moving the panel.
engine::RectTransform* BasePanel::mRectTransform() const { return gameObject()->GetComponent<engine::RectTransform>(); }

engine::AudioSource* BasePanel::mAudioSource() const { return gameObject()->GetComponent<engine::AudioSource>(); }

void BasePanel::Start() { StartCoroutine(StartTask()); }

engine::Task BasePanel::StartTask() {
    if (engine::Graphic* button = closeBtn.Get()) {
        auto* listener = Quova::MODULE::EventTriggerListener::Get(button->gameObject());
        // Cleared before adding, so a second run of this task does not make one tap close twice.
        // This also removes handlers that others put on the button's click.
        listener->OnRunaClick.Clear();
        engine::ComponentHandle<BasePanel> self(this);
        listener->OnRunaClick.Add([self] {
            if (BasePanel* panel = self.Get()) panel->OnCloseButtonClick();
        });
    }
    co_await engine::NextFrame{};
}

// Open awaits this between the end of the growth and OnOpenReady, with the mask still up.
engine::Task BasePanel::DoBtnActions() { co_await engine::NextFrame{}; }

void BasePanel::OnCloseButtonClick() {
    // Close asks for "popup" right after this, but PlaySound drops that request while this clip is
    // playing.
    PlaySound("close");
    if (engine::Graphic* button = closeBtn.Get()) {
        engine::Transform& t = *button->transform();
        // A second tap would otherwise start its shake from a scale in the middle of the first
        // one.
        engine::Tweens().KillTarget(engine::TweenKeyOf(t));
        engine::ShakeScale(engine::Tweens(), t, {1.1f, 1.1f, 1.1f}, 0.3, 2, 0.0f, true);
    }
    Close();
}

engine::Task BasePanel::Open(engine::ObjectHandle target) {
    ChangeMask(true, false);
    engine::RectTransform* body = container.Get();
    // Set before the first wait, so the body is not seen at full size before it grows.
    if (body) body->SetLocalScale({0, 0, 0});
    engine::RectTransform* root = mRectTransform();
    if (engine::GameObject* from = target.Get(); from && root) {
        root->SetPosition(from->transform()->position());
        engine::Tweens()
            .To([root] { return root->anchoredPosition(); }, [root](engine::Vector2 p) { root->SetAnchoredPosition(p); },
                kOpenPlace, kOpenSeconds)
            .SetTarget(engine::TweenTargetOf(*root));
    }
    co_await engine::NextFrame{};
    // A close that began meanwhile owns the panel from here on: the mask stays up and it is never ready.
    if (m_closing) co_return;

    if (OnOpened) OnOpened();
    PlaySound("popup");
    // Read again because the container may have gone during the wait.
    if ((body = container.Get()) != nullptr) {
        engine::Tween grow =
            engine::TweenLocalScale(engine::Tweens(), *body, 1.0f, kOpenSeconds).SetEase(engine::Ease::OutBack);
        // Also ends when the tween is killed, as Close does; the test that follows then stops the
        // opening.
        co_await engine::WaitWhile([&grow] { return grow.isActive(); });
    }
    if (m_closing) co_return;

    co_await DoBtnActions();
    if (m_closing) co_return;
    OnOpenReady();
    ChangeMask(false, false);
}

void BasePanel::Close() { StartCoroutine(Close(mOrigin)); }

engine::Task BasePanel::Close(engine::ObjectHandle target) {
    // One close per panel: a tap that lands while the body shrinks changes nothing.
    if (m_closing) co_return;
    // Set before anything here waits, so a second Close and a running Open both see it.
    m_closing = true;
    PlaySound("popup");
    ChangeMask(true, false);
    if (engine::RectTransform* body = container.Get()) {
        // Stops a growth still under way, which would otherwise work against the shrinking.
        engine::Tweens().KillTarget(engine::TweenKeyOf(static_cast<engine::Transform&>(*body)));
        if (engine::GameObject* to = target.Get())
            engine::TweenPosition(engine::Tweens(), *body, to->transform()->position(), kCloseSeconds);
        engine::Tween shrink = engine::TweenLocalScale(engine::Tweens(), *body, 0.0f, kCloseSeconds);
        co_await engine::WaitWhile([&shrink] { return shrink.isActive(); });
    } else {
        co_await engine::NextFrame{};
    }
    if (OnClosed) {
        auto closed = OnClosed; // the hook may replace itself
        closed();
    }
    // Comes after the hook, so OnClosed still finds the panel's object.
    engine::GameObject::Destroy(gameObject());
}

void BasePanel::ChangeMask(bool isOpen, bool isShowLoading) {
    if (engine::RectTransform* mask = maskLayer.Get()) mask->gameObject()->SetActive(isOpen);
    if (engine::RectTransform* loading = maskLoadingLayer.Get()) loading->gameObject()->SetActive(isShowLoading);
}

// A request made while a clip is playing is dropped, not queued. The previous clip is taken off
// the source and released before it is unloaded by name.
void BasePanel::PlaySound(const std::string& clipName) {
    engine::AudioSource* source = mAudioSource();
    if (source == nullptr || source->isPlaying()) return;
    if (m_clip) {
        source->SetClip(nullptr);
        m_clip.reset();
        engine::Resources::Unload(m_clipName);
    }
    m_clip = engine::Resources::Load<engine::AudioClip>(clipName);
    if (!m_clip) return;
    // Stored only after a successful load, so the name always belongs to the clip held in m_clip
    // when it is unloaded.
    m_clipName = clipName;
    source->SetClip(m_clip);
    source->SetLoop(false);
    source->Play();
}
