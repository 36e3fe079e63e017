#pragma once
// The partner's promoted games beside a loopback promotion-info service: the cross-promotion fixture
// with the partner's host pointed at the recording server, a "UiRoot" canvas, and helpers that answer
// "/getpromoinfo" with games whose icons the server serves (or not).
#include <string>

#include "GameTypes.h"
#include "app_frame/PromoteFixture.h"
#include "app_frame/ZAZidadiAction.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "panels/promotion/PromotionItemManager.h"

class PromotionGamesFixture : public PromoteFixture {
protected:
    static constexpr const char* kListPath = "/getpromoinfo";
    static constexpr int kOpenGame = ZAZidadiAction::ACTION_VOID_TO_MINIGAME;

    void SetUp() override {
        PromoteFixture::SetUp();
        RegisterGameTypes();
        const std::string base = server().Url("");
        SettingReader::SetResourceLoader([base](std::string_view name) -> std::unique_ptr<SettingAsset> {
            if (name != "SettingAsset") return nullptr;
            auto settings = std::make_unique<SettingAsset>();
            settings->PromoteBaseUrl = settings->PromoteReportBaseUrl = settings->MoreGameManageBaseUrl = base;
            settings->PromotionInfoHost = base;
            return settings;
        });
        uiRoot = engine::GameObject::Create("UiRoot");
        uiRoot->AddComponent<engine::Canvas>();
        server().Route("GET", "/games/*", Picture(128));
        server().Route("GET", kListPath, Json(Games(0)));
    }

    // An answer of `count` games; game i's icon is "/games/<i>.png" (or "/missing/<i>.png" past
    // `servedIcons`).
    std::string Games(int count, int servedIcons = 1 << 20) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            if (i) list += ",";
            list += R"({"Description":"Game )" + n + R"(","PromoUrl":"https://partner.example.com/p)" + n +
                R"(","Tag":"com.example.game)" + n + R"(","FilePath":")" +
                server().Url((i < servedIcons ? "/games/" : "/missing/") + n + ".png") + R"("})";
        }
        return R"({"info":[)" + list + "]}";
    }
    PromotionItemManager* MakeStore() {
        return engine::GameObject::Create("PromotionItemManager")->AddComponent<PromotionItemManager>();
    }
    // The store as its first fetch leaves it (5 s after it came alive).
    PromotionItemManager* FilledStore(int count) {
        server().Route("GET", kListPath, Json(Games(count)));
        PromotionItemManager* store = MakeStore();
        Run(PromotionItemManager::kFetchDelaySeconds);
        Pump(3);
        return store;
    }

    engine::GameObject* uiRoot = nullptr;
};
