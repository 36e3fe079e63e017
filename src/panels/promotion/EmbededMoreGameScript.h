#pragma once
// The more-games button's icon: one of the maker's other games, changed every 600 frames, with the
// advert corner mark when asked and rounded corners. A tap (behind the parental gate when the settings
// ask for it) opens the host's more-games page and, while the entry icons are ready, reports the click;
// the show is reported once when the icon comes alive. At most one tap is taken per 60-frame window, and
// a release that ends a drag is no tap. Main thread.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class AudioSource;
class Camera;
class FieldTable;
class GameObject;
class RawImage;
class RoundCornerRawImage;
struct PointerEventData;
} // namespace engine
class WebImage;
class _RoundScript;

enum class MoreGameType : int {
    moregame_butt_main_entry = 0,
    moregame_butt_game_own = 1,
};
// The value's name, as the host is told it.
const char* MoreGameTypeName(MoreGameType type);

class EmbededMoreGameScript : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    bool isDragged = false;
    bool isEmbedded = false;
    MoreGameType moreGameType = MoreGameType::moregame_butt_game_own;
    bool IsShowAdCornerMark = false;
    float CornerSizeScale = 0.3f;
    bool isClickable = true;
    std::string mCurrentUrl;

    void OnPointerUp(engine::GameObject* object, engine::PointerEventData* eventData);
    void OnBeginDrag(engine::GameObject* object, engine::PointerEventData* eventData);
    void OnMoreGameClicked();
    void SetGameIcon();
    void SetCornerMark(const std::string& markType, int roundAngle);
    void PlayClickSound();
    engine::AudioSource* audioSource();
    WebImage* mRawImage();
    engine::RoundCornerRawImage* mMarker() const;

    // Live icons that are not embedded and lie wholly inside the camera's view (the main camera when none).
    static std::vector<EmbededMoreGameScript*> GetAllVisibleScripts(engine::Camera* camera = nullptr);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Task SetUp();

    engine::ComponentHandle<WebImage> _rawImage;
    engine::ComponentHandle<_RoundScript> _RoundScript_;
    engine::ComponentHandle<engine::AudioSource> _audioSource;
    engine::ComponentHandle<engine::RoundCornerRawImage> _marker;
};
