#pragma once
// The settings that differ between the store channels the game ships to: links of the settings panel, app
// ids, the album folder, the photo popup's share and mail texts, the feedback mail and the store page of
// the rate-us reward. Groups "chinese" (only "APP_STORE") and "english" (every channel).
// Key: the channel name the host reports ("GOOGLE_PLAY").
//
// Mail requests are fields joined by "|": recipient, subject, body, attachment.
#include <string>

#include "tables/RecordTable.h"

class CommonTemplate : public RecordTable<CommonTemplate> {
public:
    std::string key;
    std::string URL_LIKE_US; // the follow link, or empty
    std::string URL_FOR_PARENTS;
    std::string FACEBOOK_APPID; // passed with every photo share
    std::string SAVETO_ALBUM_FOLDER; // the device album folder for saved photos
    std::string PACKAGE_NAME; // handed to the native bridge at start
    std::string DESCRIPTION_NAME;
    std::string THIS_APP_ID; // more-games data and the settings panel's award button
    std::string THIS_APP_STORE_URL; // the rate-us reward's url
    std::string THIS_APP_STORE_URL_LONG;
    std::string EMAIL_FEEDBACK; // recipient "|" subject ending in " V"; the version name is appended
    std::string EMAIL_SHARE; // "|" subject "|" body "|"; the photo's path is appended
    std::string RATE_TITLE;
    std::string RATE_MESSAGE;
    std::string RATE_URL; // "APP_STORE": app id "|" review link; else the store page
    bool RATE_NEW_VERSION_RATE_AGAIN = false;
    std::string URL_MOREGAME_DEF;

    // The row of a channel; a channel without one takes the row of the settings' default channel, with
    // one log line per channel and run. None (logged) when the default channel has no row either.
    static const CommonTemplate* OfChannel(const std::string& channel);
    // The same with the stand-in channel named by the caller.
    static const CommonTemplate* OfChannel(const std::string& channel, const std::string& defaultChannel);
    // Forgets which channels were logged, as a fresh process has it (tests).
    static void ResetLoggedChannelsForTests();

private:
    friend class RecordTable<CommonTemplate>;
    static void Build(RecordTableBuilder<CommonTemplate>& table);
};
