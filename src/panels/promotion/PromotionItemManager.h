#pragma once
// The partner's promoted games: one store per scene that asks the partner's promotion-info service for
// its list 5 seconds after it comes alive (and again on Init) and only ever appends what arrives; the
// games list, its rows, the rotating button and the native-ad panel read it. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"

// One promoted game as the service names it.
struct PromotionGameData {
    std::string GameName; // "Description"
    std::string GamePath; // "PromoUrl", kept only
    std::string GamePackageUrl; // "Tag", what the host is given to open the game
    std::string GameIcon; // "FilePath"

    // The log form.
    std::string ToString() const;
    // None when the element is not an object holding the four keys as texts.
    static std::optional<PromotionGameData> FromJson(const engine::Json& element);
};

class PromotionItemManager : public engine::Component {
public:
    static constexpr float kFetchDelaySeconds = 5;
    static constexpr float kRefreshNoticeSeconds = 1;

    std::vector<PromotionGameData> mItemDataList;
    std::function<void()> mOnRefreshFinished;
    float mDataLoadLeftTime = 0;
    bool mIsWaittingRefreshData = false;
    bool mIsWaitLoadingMoreData = false;
    // Entries of the games list's last answer, and its rows whose icon has loaded since.
    int TotalDataCount = 0;
    int DownloadIconCount = 0;
    std::string url;

    // The remembered store, else the first one in the scene (remembered); none without one.
    static PromotionItemManager* Get();
    // The address of the partner's list: its host + "/getpromoinfo?appid=" + this app's id there.
    static std::string ServiceUrl();

    const PromotionGameData* GetItemDataByIndex(int index) const;
    int TotalItemCount() const { return int(mItemDataList.size()); }
    void AddData(PromotionGameData itemData) { mItemDataList.push_back(std::move(itemData)); }
    // Fetches again (after the same 5 s); every fetch appends.
    void Init();
    // Raises the callback once, about a second later; fetches nothing.
    void RequestRefreshDataList(std::function<void()> onReflushFinished);

    // Appends every element of the answer's "info" in order and gives their number. A body that is not
    // JSON, or an element without the four keys, ends it with an error line (and none); what was
    // appended before the faulty element stays.
    std::optional<int> AppendAnswer(const std::string& body);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task Fetch();
};
