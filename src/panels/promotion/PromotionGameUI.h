#pragma once
// The partner's promoted games on screen: a list row (icon and name, a tap asks the host to open the
// game), the rotating button that shows one game and changes it every 20 seconds, and the scrolling list
// panel "UI/Prefab/PromotionGame", which fetches the list itself and at close is only hidden when every
// row's icon loaded (so it can open again without fetching), else destroyed. All read the scene's
// PromotionItemManager. Main thread.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"
#include "panels/promotion/PromotionItemManager.h"

namespace engine {
class Button;
class GameObject;
class RawImage;
class Text;
class Transform;
} // namespace engine

class PromotionGameItem : public engine::Component {
public:
    static constexpr const char* kIconChild = "Icon";
    static constexpr const char* kNameChild = "Name";

    engine::RawImage* rawImage = nullptr;
    engine::Text* textGameName = nullptr;
    std::optional<PromotionGameData> itemData;

    // Binds the row to the store's entry `index`, shows its name and loads its icon.
    void Init(int index);
    void OnTap();

    // Under `listRoot` every child but the first (the row template) goes, then `count` copies of the
    // template are made, activated and bound to entries 0 .. count - 1.
    static void FillRows(engine::Transform* listRoot, PromotionGameItem* templateItem, int count);

protected:
    void Awake() override;

private:
    void FindParts();
    engine::Task LoadIcon();
};

class PromotionGameButton : public engine::Component {
public:
    static constexpr float kFirstRefreshSeconds = 4;
    static constexpr float kRefreshSeconds = 20;
    // Indexes drawn at each refresh, whatever the store holds.
    static constexpr int kCandidates = 7;

    engine::RawImage* rawImage = nullptr;
    engine::Text* textGameName = nullptr;
    std::optional<PromotionGameData> itemData;
    engine::Button* btnNavigate = nullptr;

    void Refresh();
    void OnTap();

protected:
    void Awake() override;

private:
    void Show(const PromotionGameData* entry);
    engine::Task Rotate();
    engine::Task LoadIcon(PromotionGameData entry);
};

class PromotionGameUI : public engine::Component {
public:
    static constexpr const char* kTemplate = "UI/Prefab/PromotionGame";
    static constexpr float kCloseDelaySeconds = 2;

    std::string url;
    PromotionGameItem* _templateListItem = nullptr;
    engine::Transform* _listRoot = nullptr;
    engine::GameObject* _btnClose = nullptr;

    static PromotionGameUI* Instance();
    // A new panel under "UiRoot" (the scene's root without one); none when the template is missing.
    static PromotionGameUI* Create();
    // Shows the existing panel again, its close button hidden for 2 s.
    static void Open();
    void DelayShow();
    void Close();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Fetch();
    engine::TaskHandle m_closeDelay;
};
