#pragma once
// The promote page: a full-screen list of the maker's other games behind an entry button. The entry
// button (the "MoreGameButton" template) opens the sheet when the promotion manager has banners and
// table rows whose pictures are loaded, and the default store link otherwise. The sheet fades its
// background in and slides up; the banner strip turns a page every 3 s (wrapping), the rows sit below
// it 100 units each. Its panel follows the screen's safe area (a simulated phone's in the editor). This
// game ships no template for it and opens it nowhere; whoever reuses it builds the page's template with
// the references below. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_frame/PromoteModels.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class Button;
class FieldTable;
class ObjectTemplate;
class RectTransform;
} // namespace engine
namespace MoreGame::UI {
class PageView;
}
class MoreGameButtonScript;

enum class SimDevice : int {
    None = 0,
    iPhoneX = 1,
    iPhoneXsMax = 2,
};

class PromoteUIScript : public engine::Component {
public:
    static constexpr const char* kButtonTemplate = "MoreGameButton";
    static constexpr const char* kBannerTemplate = "BannerItem";
    static constexpr const char* kTableTemplate = "TableItem";
    static constexpr float kRowHeight = 100;
    static constexpr float kBannerAspect = 2.7f;
    static constexpr float kCarouselSeconds = 3;

    using ModelSource = std::function<std::optional<DisplayModel>()>;
    using ListSource = std::function<std::vector<DisplayModel>()>;

    static const engine::FieldTable& Fields();

    engine::ComponentHandle<MoreGameButtonScript> mMoreGameButton;
    engine::ComponentHandle<engine::RectTransform> P2;
    engine::ComponentHandle<engine::RectTransform> Mask;
    engine::ComponentHandle<engine::RectTransform> SafeArea;
    engine::ComponentHandle<engine::RectTransform> root;
    engine::ComponentHandle<engine::RectTransform> bannerRoot;
    engine::ComponentHandle<engine::RectTransform> tableRoot;
    engine::ComponentHandle<engine::RectTransform> bannerView;
    engine::ComponentHandle<engine::RectTransform> bgPanel;
    engine::ComponentHandle<engine::Button> close;
    engine::AudioClipRef closeSound;
    engine::AudioClipRef clickSound;
    static SimDevice Sim;
    // Normalised safe areas of the simulated phones: portrait, then landscape.
    static constexpr engine::Rect NSA_iPhoneX[2] = {{0, 0.04187192f, 1, 0.9039409f}, {0.054187194f, 0.056f, 0.89162564f, 0.944f}};
    static constexpr engine::Rect NSA_iPhoneXsMax[2] = {{0, 0.03794643f, 1, 0.9129464f},
                                                        {0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f}};
    engine::ComponentHandle<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{0, 0, 0, 0};
    bool ConformX = true;
    bool ConformY = true;
    float bannerHeight = 0;
    engine::ComponentHandle<MoreGame::UI::PageView> mPageView;
    bool isChinese = false;
    std::shared_ptr<engine::ObjectTemplate> mMoreGameButtonPrefab;
    std::function<void()> mOnClickClose;
    float t = 0;
    std::vector<DisplayModel> _banners;
    std::vector<DisplayModel> _tables;

    // Shows the entry button unless it is already up. The three sources are not read: the entries
    // always come from the promotion manager.
    void OpenP1(bool isChinese, ModelSource getTexAction, ListSource getBanners, ListSource getTables);
    void OnClickMoreGame(std::function<void()> onClickClose);
    void CloseAll();
    void Close();
    bool IsDataValid();
    MoreGameButtonScript* MoreGameButton();
    ListSource getBanners() const;
    ListSource getTables() const;
    void Refresh();
    void OpenInterstitial() {}

    // The safe area the panel follows: the screen's, or in the editor the simulated phone's.
    engine::Rect GetSafeArea() const;
    void ApplySafeArea(engine::Rect area);

protected:
    void Awake() override;
    void Update() override;

private:
    void OnEntryClick();
    engine::Task Opening();
    engine::Task Closing();
    void BuildBanners();
    void BuildTable();
    float SheetWidth() const;
};
