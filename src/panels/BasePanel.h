#pragma once
// The frame of the common modal panels (settings, claim-coin, parental gate): the body grows in with the
// "popup" sound, a full-screen mask swallows touches while the body moves, the close button shakes and
// closes, and the panel destroys itself when its body has shrunk. A panel closes once: however many
// closes are asked for, OnClosed runs one time, just before the object goes. One clip plays at a time on
// the panel's own audio source; a clip asked for while another plays is dropped. Main thread only.
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class AudioSource;
class Graphic;
class RectTransform;
class Transform;
} // namespace engine

class BasePanel : public engine::Component {
public:
    // The body the open and close animations scale.
    engine::ComponentHandle<engine::RectTransform> container;
    // A full-screen blocker shown while the panel animates.
    engine::ComponentHandle<engine::RectTransform> maskLayer;
    // A second blocker for a loading state; may be none.
    engine::ComponentHandle<engine::RectTransform> maskLoadingLayer;
    // May be none: then the base wires no close button.
    engine::ComponentHandle<engine::Graphic> closeBtn;
    // When the body starts to grow.
    std::function<void()> OnOpened;
    // When the body has shrunk, just before the panel's object is destroyed; once per panel.
    std::function<void()> OnClosed;
    // What the panel opens from and closes back to; none runs both in place.
    engine::ObjectHandle mOrigin;

    static const engine::FieldTable& Fields();

    engine::RectTransform* mRectTransform() const;
    engine::AudioSource* mAudioSource() const;

    // The open sequence: the mask up, the root at the target (when given) gliding to (0, 20) while the
    // body grows, the buttons' own task, OnOpenReady, the mask down. Start it with StartCoroutine.
    engine::Task Open(engine::ObjectHandle target);
    // The close sequence: "popup", the mask up, the body shrinking (towards the target when given),
    // OnClosed and the object destroyed.
    engine::Task Close(engine::ObjectHandle target);
    // Starts Close(mOrigin).
    void Close();
    void ChangeMask(bool isOpen, bool isShowLoading);
    // Plays a clip of the built-in resources on the root's audio source, unless there is none or it is
    // still playing; the clip it held before is let go.
    void PlaySound(const std::string& clipName);

    bool IsClosing() const { return m_closing; }

protected:
    // Runs once, before the first frame update: the close button's wiring. Overrides run this at their end.
    virtual engine::Task StartTask();
    // When the open animation has finished, before the mask is lifted.
    virtual void OnOpenReady() {}
    // Awaited between the body's growth and OnOpenReady; the base waits one frame.
    virtual engine::Task DoBtnActions();

    void Start() override;

private:
    void OnCloseButtonClick();

    engine::AudioClipRef m_clip;
    std::string m_clipName;
    bool m_closing = false;
};
