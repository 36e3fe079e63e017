/*
 * Builds the settings rows of the store channels from a compact list and finds the row for a
 * channel at run time. Fill turns a Channel's few choices (package suffix, follow link, language,
 * store) into links, ids and mail texts; Build runs it over kChannels for the "english" group and
 * once for the single "chinese" row. OfChannel falls back to a default channel's row when the
 * asked one has none. A set shared by its callers, guarded by a mutex, keeps the warning about
 * that to one per channel.
 */
#include "tables/CommonTemplate.h"

#include <mutex>
#include <set>
#include <string_view>

#include "engine/core/Log.h"
#include "foundation/SettingReader.h"

// The product's addresses and ids are placeholders on example domains, in the forms the readers expect.
namespace {

constexpr std::string_view kPackage = "com.example.pethouse";
// The App Store rows use this id, both alone and inside the review link; the other stores take
// kChannelAppId.
constexpr std::string_view kStoreAppId = "1493827465";
constexpr std::string_view kChannelAppId = "20200316PH";
constexpr std::string_view kTitleEn = "Pet House";
constexpr std::string_view kTitleZh = "宠物小屋";
constexpr std::string_view kTitleHuaweiGame = "宠物小屋乐园";
constexpr std::string_view kSocialPage = "https://social.example.com/pethouse";
constexpr std::string_view kVideoPage = "https://video.example.com/@pethouse";
constexpr std::string_view kParentsPage = "https://www.example.com/pethouse/parents";
constexpr std::string_view kFacebookAppId = "284615930217468";
constexpr std::string_view kAlbumFolder = "pethouse";
constexpr std::string_view kDownloadPage = "https://www.example.com/pethouse/download";
constexpr std::string_view kAppStoreShortLink = "https://www.example.com/s/pethouse";
constexpr std::string_view kFeedbackAddress = "support@example.com";
constexpr std::string_view kMoreGames = "https://store.example.com/developer?id=ExampleStudio";
constexpr std::string_view kRateMessageEn =
    "If you like this game please rate it to keep free updates coming. Thanks!";

enum class LikeUs {
    Social,
    Video,
    None
};
// The language is chosen per channel, not by group: HUAWEI sits in the "english" group with
// Chinese texts.
enum class Texts {
    English,
    Chinese
};
// Decides the app id, the store links, the edition name in the feedback subject and whether the
// share mail is HTML.
enum class Store {
    AppStore,
    Amazon,
    Market
};

// The choices from which Fill derives a whole row. The views point at string literals, which live
// as long as the program, so a Channel owns no text.
struct Channel {
    std::string_view key;
    std::string_view packageSuffix; // empty: the plain package id
    LikeUs likeUs;
    Texts texts;
    Store store;
};

// Build order of the "english" group.
constexpr Channel kChannels[] = {
    {"APP_STORE", "", LikeUs::Social, Texts::English, Store::AppStore},
    {"GOOGLE_PLAY", "", LikeUs::Social, Texts::English, Store::Market},
    {"AMAZON", "", LikeUs::Social, Texts::English, Store::Amazon},
    {"SAMSUNG", "", LikeUs::Social, Texts::English, Store::Market},
    {"HUAWEI", ".huawei", LikeUs::None, Texts::Chinese, Store::Market},
    {"TENCENT", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"BAIDU", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"OPPO", ".nearme.gamecenter", LikeUs::Video, Texts::Chinese, Store::Market},
    {"VIVO", ".vivo", LikeUs::None, Texts::Chinese, Store::Market},
    {"M4399", ".m4399", LikeUs::Video, Texts::Chinese, Store::Market},
    {"AUDIT", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"AIYOUXI", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"YOUTOU", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"XIAOMI", ".mi", LikeUs::Video, Texts::Chinese, Store::Market},
    {"MIGU", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"YUNOS", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"M360", "", LikeUs::Video, Texts::Chinese, Store::Market},
    {"ALI", ".aligames", LikeUs::Video, Texts::Chinese, Store::Market},
    {"WANDOUJIA", ".wdj", LikeUs::Video, Texts::Chinese, Store::Market},
    {"XYX233", ".m233", LikeUs::Video, Texts::Chinese, Store::Market},
    {"TOUTIAO", ".toutiao", LikeUs::Video, Texts::Chinese, Store::Market},
    {"HUAWEI_GAME", ".huawei.game", LikeUs::None, Texts::Chinese, Store::Market},
    {"TAPTAP", ".taptap", LikeUs::Video, Texts::Chinese, Store::Market},
};

// Puts nothing between the pieces, so callers pass each "|" and space themselves. The text is
// copied into the result, so the views need to last only for the call.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// The order of steps matters: PACKAGE_NAME must be set before the store links that embed it.
// URL_MOREGAME_DEF is assigned for the other stores but not for the App Store.
void Fill(CommonTemplate& row, const Channel& channel) {
    const bool english = channel.texts == Texts::English;
    // HUAWEI_GAME has a title of its own, so its key is tested before the language. The title also
    // goes into the mail subjects and the share text.
    const std::string_view title =
        channel.key == "HUAWEI_GAME" ? kTitleHuaweiGame : (english ? kTitleEn : kTitleZh);

    row.key = channel.key;
    row.URL_LIKE_US = channel.likeUs == LikeUs::Social ? kSocialPage
        : channel.likeUs == LikeUs::Video              ? kVideoPage
                                                       : std::string_view();
    row.URL_FOR_PARENTS = kParentsPage;
    row.FACEBOOK_APPID = kFacebookAppId;
    row.SAVETO_ALBUM_FOLDER = kAlbumFolder;
    // A suffix brings its own leading dot, so TAPTAP gets the plain id followed by ".taptap" and
    // GOOGLE_PLAY the plain id alone.
    row.PACKAGE_NAME = Join({kPackage, channel.packageSuffix});
    row.DESCRIPTION_NAME = title;

    const std::string reviewLink = Join({"https://apps.example.com/app/id", kStoreAppId, "?action=write-review"});
    switch (channel.store) {
    case Store::AppStore:
        row.THIS_APP_ID = kStoreAppId;
        row.THIS_APP_STORE_URL = kAppStoreShortLink;
        row.THIS_APP_STORE_URL_LONG = reviewLink;
        row.RATE_URL = Join({kStoreAppId, "|", reviewLink});
        break;
    case Store::Amazon:
    case Store::Market:
        row.THIS_APP_ID = kChannelAppId;
        row.THIS_APP_STORE_URL = channel.store == Store::Amazon
            ? Join({"https://amazon.example.com/apps/android?p=", row.PACKAGE_NAME})
            : Join({"market://details?id=", row.PACKAGE_NAME});
        // These stores have a single page link, so the long url and the rate url repeat it.
        row.THIS_APP_STORE_URL_LONG = row.THIS_APP_STORE_URL;
        row.RATE_URL = row.THIS_APP_STORE_URL;
        row.URL_MOREGAME_DEF = kMoreGames;
        break;
    }

    // The leading space parts the edition from the title; the App Store has no edition.
    // GOOGLE_PLAY gets the subject "Pet House Android V", HUAWEI "宠物小屋 安卓版 V".
    const std::string_view edition = channel.store == Store::AppStore ? ""
        : channel.store == Store::Amazon                              ? " Kindle Fire"
        : english                                                     ? " Android"
                                                                      : " 安卓版";
    row.EMAIL_FEEDBACK = Join({kFeedbackAddress, "|", title, edition, " V"});

    // Line breaks in the plain bodies are the two characters "\" and "n"; the host turns them into breaks.
    std::string body;
    // The App Store body is HTML with the picture inline. Join copies "{0}" as it stands, so the
    // picture's base64 data has to be put in later.
    if (channel.store == Store::AppStore) {
        body = english ? Join({"<html><body><p>Look at the picture I made in ", title, "!</p><p><a href=\"",
                               kAppStoreShortLink, "\">Get ", title,
                               "</a></p><img src=\"data:image/png;base64,{0}\"/></body></html>"})
                       : Join({"<html><body><p>快来看看我在", title, "里画的画！</p><p><a href=\"",
                               kAppStoreShortLink, "\">下载", title,
                               "</a></p><img src=\"data:image/png;base64,{0}\"/></body></html>"});
    } else if (english) {
        body = Join({"Look at the picture I made in ", title, "!\\nGet the game here: ", kDownloadPage});
    } else if (channel.key == "OPPO") {
        // This key is tested before the general Chinese body because its text has no download
        // link: it tells friends to search the app store for the title.
        body = Join({"快来看看我在", title, "里画的画！\\n在应用商店搜索“", title, "”就能一起玩！"});
    } else {
        body = Join({"快来看看我在", title, "里画的画！\\n下载地址：", kDownloadPage});
    }
    // The empty first field leaves the recipient open. As "|" parts the fields, neither the title
    // nor the body may contain one.
    row.EMAIL_SHARE = Join({"|", title, "!|", body, "|"});

    row.RATE_TITLE = "";
    // Written in English even for channels with Chinese texts; Build clears it for the "chinese"
    // group.
    row.RATE_MESSAGE = kRateMessageEn;
    row.RATE_NEW_VERSION_RATE_AGAIN = false;
}

} // namespace

void CommonTemplate::Build(RecordTableBuilder<CommonTemplate>& table) {
    // The iOS store edition with its Chinese texts.
    table.BeginGroup("chinese", 1);
    CommonTemplate& chinese = table.AddRow();
    // This row isn't in kChannels: it shares the key "APP_STORE" with a row of the "english" group
    // but has Chinese texts and the video page as its follow link.
    Fill(chinese, Channel{"APP_STORE", "", LikeUs::Video, Texts::Chinese, Store::AppStore});
    // Has to come after Fill, which writes the English message.
    chinese.RATE_MESSAGE = "";

    // The announced count and the rows both come from kChannels, so a new entry there is enough to
    // add a channel.
    table.BeginGroup("english", std::size(kChannels));
    for (const Channel& channel : kChannels) Fill(table.AddRow(), channel);
}

namespace {
// A function-local static is built on first use, so the lock is there even for a call made during
// static initialisation, and C++ lets just one thread construct it.
std::mutex& LoggedLock() {
    static std::mutex lock;
    return lock;
}
// Callers must hold LoggedLock() while they use the set.
std::set<std::string>& LoggedChannels() {
    static std::set<std::string> logged;
    return logged;
}
} // namespace

void CommonTemplate::ResetLoggedChannelsForTests() {
    std::lock_guard<std::mutex> guard(LoggedLock());
    LoggedChannels().clear();
}

// The first lookup spares a known channel the read of the settings. Without a settings object, a
// default-constructed SettingAsset supplies the fallback name.
const CommonTemplate* CommonTemplate::OfChannel(const std::string& channel) {
    if (const CommonTemplate* row = Tem(channel)) return row;
    const SettingAsset* settings = SettingReader::ScriptableObject();
    return OfChannel(channel, settings ? settings->DefaultChannel : SettingAsset().DefaultChannel);
}

// The result is null when neither name has a row, so callers must check it.
const CommonTemplate* CommonTemplate::OfChannel(const std::string& channel, const std::string& fallback) {
    if (const CommonTemplate* row = Tem(channel)) return row;
    const CommonTemplate* row = Tem(fallback);
    // A host that reports an unknown channel asks on every use; the log says so once.
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(LoggedLock());
        // insert().second is true just the first time a name is added. The fallback isn't part of
        // the entry, so a later call for the same channel with another fallback stays silent.
        first = LoggedChannels().insert(channel).second;
    }
    // The lock is already released here, so writing the log doesn't hold up other callers.
    if (first) {
        if (row != nullptr) engine::LogWarning("CommonTemplate: no row for the channel \"" + channel + "\"; the default channel \"" + fallback + "\" stands in");
        else engine::LogWarning("CommonTemplate: no row for the channel \"" + channel + "\" nor for the default channel \"" + fallback + "\"");
    }
    return row;
}
