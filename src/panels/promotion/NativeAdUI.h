#pragma once
// The native-ad panel "UI/Prefab/NativeAd": at the top a strip of the partner's promoted games with a
// button that opens a random one, at the bottom one advertisement whose identifier, texts and picture
// the host hands over as one '#'-separated string, with install buttons whose taps go back to the host.
// Each advertisement shown counts under the day's key in stored preferences. Main thread.
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
class Transform;
} // namespace engine
class PromotionGameItem;

class NativeAdUI : public engine::Component {
public:
    static constexpr const char* kTemplate = "UI/Prefab/NativeAd";
    static constexpr const char* OppoNativeAdDailyDisplayCount = "OppoNativeAdDailyDisplayCount";
    static constexpr const char* kInstallLabel = "查看广告";
    // Fields of the host's description: id, (unused), description, picture address, title.
    static constexpr int kInfoFields = 5;
    // A picture narrower than this counts as not loaded; it is asked for again this many more times.
    static constexpr int kMinPictureWidth = 64;
    static constexpr int kPictureRetries = 3;
    static constexpr double kPictureTimeoutSeconds = 5;
    static constexpr float kCloseDelaySeconds = 2;

    std::string url;
    PromotionGameItem* _templateListItem = nullptr;
    engine::Transform* _listRoot = nullptr;
    engine::GameObject* _btnClose = nullptr;
    engine::GameObject* _btnMore = nullptr;
    engine::GameObject* _btnNavigateToRandomGame = nullptr;
    engine::RawImage* _rawImage = nullptr;
    engine::Text* _textTitle = nullptr;
    engine::GameObject* _btnInstall = nullptr;
    engine::Text* _textInstallButton = nullptr;
    engine::Text* _textDesc = nullptr;
    std::string _nativeAdId;
    engine::Transform* _bottom = nullptr;
    engine::GameObject* _btnLargeInstall = nullptr;
    // When the last advertisement was shown (or the panel first made); nothing reads it here.
    static engine::DateTime Time_Last_InsertAds;

    static NativeAdUI* Instance();
    // A new panel under `parent`, else under the first root canvas, else at the scene's root; none
    // when the template is missing.
    static NativeAdUI* Create(engine::GameObject* parent);

    // Shows one advertisement from the host's description. An empty one changes nothing; one with fewer
    // than five fields is refused with a log line before anything shows.
    void ShowNativeAd(const std::string& info);
    void DelayShow();
    void SyncPromotionGames(const std::string& address);

    // The number of advertisements shown today, and one more (stored at once).
    static int GetOppoNativeAdDailyDisplayCount();
    static void AddOppoNativeAdDailyDisplayCount();
    static std::string DailyKey();

    void OnClickClose();
    void OnClickMore();
    void OnClickNavigateToRandomGame();
    void OnClickInstall();
    void OnClickLargeInstall() { OnClickInstall(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task LoadPicture(std::string address);
    engine::Task SyncGames(std::string address);
    engine::TaskHandle m_closeDelay;
};
