/*
 * Describes the settings object to the engine as a table of named fields and builds two strings
 * from its values. Fields pairs each text name with a member, so code holding the table can reach
 * the members by name. GetCopyRightString and GetBaseUrl read the members at the time of the call
 * and store nothing, so a changed setting shows in the next result.
 */
#include "foundation/SettingAsset.h"

#include "engine/platform/Folders.h"

const engine::FieldTable& SettingAsset::Fields() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // until the program shuts down. The text and the member pointer are independent: renaming a
    // member leaves its name in the table alone, while editing the text changes the name the field
    // is looked up by. A new member stays out of the table until it gets its own Add.
    static const engine::FieldTable table = engine::FieldTable::Of<SettingAsset>()
                                                .Add("Language", &SettingAsset::Language)
                                                .Add("isSingleGameApp", &SettingAsset::isSingleGameApp)
                                                .Add("isLoadFromAssetBundle", &SettingAsset::isLoadFromAssetBundle)
                                                .Add("GameName", &SettingAsset::GameName)
                                                .Add("MainAppName", &SettingAsset::MainAppName)
                                                .Add("isUseProductionServerInDebug", &SettingAsset::isUseProductionServerInDebug)
                                                .Add("nativeInstallGame", &SettingAsset::nativeInstallGame)
                                                .Add("IsNeedHotFix", &SettingAsset::IsNeedHotFix)
                                                .Add("IsRealtimeHotFix", &SettingAsset::IsRealtimeHotFix)
                                                .Add("IsStaging", &SettingAsset::IsStaging)
                                                .Add("IsEducationalApp", &SettingAsset::IsEducationalApp)
                                                .Add("IsUsingServer", &SettingAsset::IsUsingServer)
                                                .Add("IsClearCache", &SettingAsset::IsClearCache)
                                                .Add("PromoteGames", &SettingAsset::PromoteGames)
                                                .Add("IsLogEnabled", &SettingAsset::IsLogEnabled)
                                                .Add("CommandPostions", &SettingAsset::CommandPostions)
                                                .Add("IsParentControlEnable", &SettingAsset::IsParentControlEnable)
                                                .Add("isChineseStoreEnable", &SettingAsset::isChineseStoreEnable)
                                                .Add("showHealthNotice", &SettingAsset::showHealthNotice)
                                                .Add("showQuovaGameCode", &SettingAsset::showQuovaGameCode)
                                                .Add("code1", &SettingAsset::code1)
                                                .Add("code2", &SettingAsset::code2)
                                                .Add("code3", &SettingAsset::code3)
                                                .Add("code4", &SettingAsset::code4)
                                                .Add("code5", &SettingAsset::code5)
                                                .Add("code6", &SettingAsset::code6)
                                                .Add("ResLoadFrom", &SettingAsset::ResLoadFrom)
                                                .Add("LocalBaseUrl", &SettingAsset::LocalBaseUrl)
                                                .Add("CDNBaseUrl", &SettingAsset::CDNBaseUrl)
                                                .Add("RootFolder", &SettingAsset::RootFolder)
                                                .Add("BuildTime", &SettingAsset::BuildTime)
                                                .Add("DeployTarget", &SettingAsset::DeployTarget)
                                                .Add("IsKeepDataRunaWebFile", &SettingAsset::IsKeepDataRunaWebFile)
                                                .Add("IsKeepCodeRunaWebFile", &SettingAsset::IsKeepCodeRunaWebFile)
                                                .Add("AdIds", &SettingAsset::AdIds)
                                                .Add("DefaultChannel", &SettingAsset::DefaultChannel)
                                                .Add("PromoteBaseUrl", &SettingAsset::PromoteBaseUrl)
                                                .Add("PromoteReportBaseUrl", &SettingAsset::PromoteReportBaseUrl)
                                                .Add("MoreGameManageBaseUrl", &SettingAsset::MoreGameManageBaseUrl)
                                                .Add("PromotionInfoHost", &SettingAsset::PromotionInfoHost)
                                                .Add("PromotionInfoAppId", &SettingAsset::PromotionInfoAppId)
                                                .Add("StoreDeveloperPageUrl", &SettingAsset::StoreDeveloperPageUrl);
    return table;
}

std::string SettingAsset::GetCopyRightString() const {
    // The numbers in the names do not give the order: the first line takes 6, 3, 2 and the second
    // 1, 4, 5. With the values a to f in code1 to code6 the result is "f c b", a line break, then
    // "a d e". The spaces and the break are there even when a part is empty.
    return code6 + " " + code3 + " " + code2 + "\n" + code1 + " " + code4 + " " + code5;
}

// Every branch ends in a slash, so a relative path can be appended directly. The pieces are joined
// without any check, so a setting that ends in a slash itself gives a double one.
std::string SettingAsset::GetBaseUrl() const {
    switch (ResLoadFrom) {
    case WebResLoadFrom::LocalStreamingAssets:
        // generic_string writes forward slashes on Windows too, as a URL needs. RootFolder and
        // BuildTime play no part in this case.
        return "file:///" + engine::Folders::data().generic_string() + "/";
    case WebResLoadFrom::CDNServer:
        // With the values base, web and 7 this gives base/web/7/. A new BuildTime therefore
        // changes the address even when the server and folder stay the same.
        return CDNBaseUrl + "/" + RootFolder + "/" + BuildTime + "/";
    // Takes every remaining value, including a number outside the enum, so the function has a
    // result for any setting. It differs from the case above only in the server part.
    default:
        return LocalBaseUrl + "/" + RootFolder + "/" + BuildTime + "/";
    }
}
