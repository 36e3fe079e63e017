/*
 * Downloads the promoted games and turns the JSON answer into entries that readers look up by
 * index. Fetch waits, sends the GET, awaits it and passes a good body to AppendAnswer, which
 * converts each element with FromJson and appends it through AddData. The refresh notice is a
 * separate countdown in Update and does not touch the network.
 */
#include "panels/promotion/PromotionItemManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectHandle.h"
#include "foundation/SettingReader.h"
#include "panels/promotion/ScreenParts.h"

namespace {
engine::ComponentHandle<PromotionItemManager> gInstance;
}

std::string PromotionGameData::ToString() const {
    return "游戏名字 " + GameName + " 游戏路径 " + GamePackageUrl + " 游戏图标 " + GameIcon;
}

std::optional<PromotionGameData> PromotionGameData::FromJson(const engine::Json& element) {
    if (!element.is_object()) return std::nullopt;
    auto text = [&element](const char* key) -> std::optional<std::string> {
        auto it = element.find(key);
        if (it == element.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto name = text("Description"), path = text("PromoUrl"), tag = text("Tag"), icon = text("FilePath");
    if (!name || !path || !tag || !icon) return std::nullopt;
    // The braces fill the members by position, so this order must match the declaration order of
    // PromotionGameData.
    return PromotionGameData{*name, *path, *tag, *icon};
}

PromotionItemManager* PromotionItemManager::Get() {
    if (PromotionItemManager* live = gInstance.Get()) return live;
    PromotionItemManager* found = engine::GameObject::FindObjectOfType<PromotionItemManager>();
    // Storing none is harmless: the next call finds no live store and searches the scene again.
    gInstance = found;
    return found;
}

std::string PromotionItemManager::ServiceUrl() {
    const SettingAsset* settings = SettingReader::ScriptableObject();
    if (settings == nullptr) return {};
    return settings->PromotionInfoHost + "/getpromoinfo?appid=" + settings->PromotionInfoAppId;
}

// The pointer goes into the vector, so it holds only until the next append; copy the entry to keep
// it across a wait.
const PromotionGameData* PromotionItemManager::GetItemDataByIndex(int index) const {
    if (index < 0 || index >= TotalItemCount()) return nullptr;
    return &mItemDataList[std::size_t(index)];
}

void PromotionItemManager::Awake() {
    // An address set beforehand wins over the one built from the settings.
    if (url.empty()) url = ServiceUrl();
    StartCoroutine(Fetch());
}

void PromotionItemManager::Init() { StartCoroutine(Fetch()); }

// There is one callback slot: a second request before the notice replaces the first callback and
// restarts the second.
void PromotionItemManager::RequestRefreshDataList(std::function<void()> onReflushFinished) {
    mOnRefreshFinished = std::move(onReflushFinished);
    mDataLoadLeftTime = kRefreshNoticeSeconds;
    mIsWaittingRefreshData = true;
}

void PromotionItemManager::Update() {
    if (!mIsWaittingRefreshData) return;
    mDataLoadLeftTime -= engine::Time::deltaTime();
    // Zero counts as elapsed: with frames of 0.25 s the 1 s notice comes on the fourth.
    if (mDataLoadLeftTime > 0) return;
    mIsWaittingRefreshData = false;
    if (mOnRefreshFinished) mOnRefreshFinished();
}

void PromotionItemManager::OnDestroy() {
    // Another store may be the remembered one, and destroying this one must not forget it.
    if (gInstance.Get() == this) gInstance = {};
}

std::optional<int> PromotionItemManager::AppendAnswer(const std::string& body) {
    std::string error;
    const std::optional<engine::Json> answer = engine::ParseJson(body, &error);
    if (!answer || !answer->is_object() || !answer->contains("info") || !(*answer)["info"].is_array()) {
        engine::LogError("promoted games: the answer is not an object with an \"info\" list" +
                         (error.empty() ? std::string() : ": " + error));
        return std::nullopt;
    }
    int count = 0;
    // With four elements whose third lacks "Tag", two are appended, the fourth is not read and
    // none is returned. An empty list gives 0, which is not a failure.
    for (const engine::Json& element : (*answer)["info"]) {
        std::optional<PromotionGameData> data = PromotionGameData::FromJson(element);
        if (!data) {
            engine::LogError("promoted games: an entry lacks one of \"Description\", \"PromoUrl\", \"Tag\", \"FilePath\"");
            return std::nullopt;
        }
        AddData(std::move(*data));
        ++count;
    }
    return count;
}

engine::Task PromotionItemManager::Fetch() {
    co_await engine::WaitForSeconds(kFetchDelaySeconds);
    // The address is read after the wait, so a change to url during it still counts. The local
    // operation must live to the end of the task, since both the wait and the response refer to
    // it.
    engine::HttpOperationPtr operation = promotion::Get(url);
    co_await promotion::Done(operation);
    const engine::HttpResponse& response = promotion::Response(operation);
    if (response.error == engine::HttpErrorKind::Http)
        engine::LogWarning("服务器错误" + std::to_string(response.status));
    else if (response.status == 200)
        AppendAnswer(response.body);
    else
        engine::LogWarning("连接不成功" + std::to_string(response.status));
}
