#pragma once
// The build settings record. Reached only through SettingReader::ScriptableObject(), which loads the
// shipped record once and overlays "settingasset.json" on it at every access.
//
// Fields keep the declaration order and the names of the shipped data: the JSON overlay matches
// members to fields by exact name, and the record writes out in this order.
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "foundation/CommandPosEnum.h"
#include "foundation/SystemLanguage.h"
#include "foundation/keyValuePair.h"

class SettingAsset {
public:
    // Where a web build loads its content from.
    enum class WebResLoadFrom : int {
        LocalStreamingAssets = 0,
        LocalServer = 1,
        CDNServer = 2
    };
    enum class DeployTargetEnum : int {
        Oppo = 0,
        WebHtml = 1
    };

    // The game language. The data tables pick their language group by its name in lower case.
    SystemLanguage Language = SystemLanguage::English;
    bool isSingleGameApp = false;
    bool isLoadFromAssetBundle = false;
    // The game's sub-package name and content folder (lower-cased by its users).
    std::string GameName = "GameTemplate";
    std::string MainAppName = "Wumbrel";
    bool isUseProductionServerInDebug = false;
    std::vector<std::string> nativeInstallGame;
    bool IsNeedHotFix = true;
    bool IsRealtimeHotFix = false;
    bool IsStaging = true;
    bool IsEducationalApp = false;
    bool IsUsingServer = false;
    bool IsClearCache = false;
    std::vector<keyValuePair> PromoteGames;
    bool IsLogEnabled = false;
    // The tap sequence of the hidden log switch.
    std::vector<CommandPosEnum> CommandPostions;
    bool IsParentControlEnable = false;
    bool isChineseStoreEnable = false;
    bool showHealthNotice = false;
    bool showQuovaGameCode = false;
    // The launch screen's publishing lines.
    std::string code1;
    std::string code2;
    std::string code3 = "游戏著作权人:小宠物之家工作室";
    std::string code4 = "出版服务单位:小宠物之家出版服务部";
    std::string code5;
    std::string code6;
    WebResLoadFrom ResLoadFrom = WebResLoadFrom::LocalServer;
    std::string LocalBaseUrl = "http://127.0.0.1:8080";
    std::string CDNBaseUrl = "https://cdn.example.com/petgame";
    std::string RootFolder;
    std::string BuildTime;
    DeployTargetEnum DeployTarget = DeployTargetEnum::Oppo;
    bool IsKeepDataRunaWebFile = false;
    bool IsKeepCodeRunaWebFile = false;
    std::vector<std::string> AdIds;
    // The channel whose settings stand in for a channel the channel table has no row for (the channel
    // the desktop host reports unless told otherwise).
    std::string DefaultChannel = "GOOGLE_PLAY";
    // The maker's cross-promotion services: the promotion base (entry icons, house interstitials), the
    // report base and the more-games management base, each without a trailing "/". The defaults are a
    // loopback port nothing listens on, so a build that is not configured never calls out.
    std::string PromoteBaseUrl = "http://127.0.0.1:9";
    std::string PromoteReportBaseUrl = "http://127.0.0.1:9";
    std::string MoreGameManageBaseUrl = "http://127.0.0.1:9";
    // The partner's promotion-info service and this app's identifier there.
    std::string PromotionInfoHost = "http://127.0.0.1:9";
    std::string PromotionInfoAppId = "pethouse";
    // The maker's developer page in the Google store, the default store link on that channel.
    std::string StoreDeveloperPageUrl = "https://play.google.com/store/apps/dev?id=0";

    // "{code6} {code3} {code2}\n{code1} {code4} {code5}".
    std::string GetCopyRightString() const;
    // The content base address of a web build, by ResLoadFrom; always ends in "/".
    std::string GetBaseUrl() const;

    // Every field above, by its name.
    static const engine::FieldTable& Fields();
};
