#pragma once
// The interface's texts and fonts in its two display languages. The table is the built-in text
// "words" (key=english|||chinese per line); the language is the channel's, asked afresh on every
// lookup, and the table is read again when it changes. Main thread.
#include <map>
#include <memory>
#include <string>

#include "engine/platform/SystemLanguage.h"
#include "foundation/keyValuePair.h"

namespace engine {
class Font;
}

struct WordPair {
    std::string key;
    std::string en;
    std::string zh;
};

class I18N {
public:
    // The key's text in the current language; "" (and an error line) for a missing key.
    static std::string Get(const std::string& key);
    // The last decided language is Chinese (nothing is asked).
    static bool isChinese();
    // "Font/SourceHanSansSC-Bold" when bold, else "Font/simhei"; shared, may be null (logged).
    static std::shared_ptr<engine::Font> Font(bool isBold);
    // A random promoted game whose lower-cased key holds the lower-cased channel name; null when none.
    static const keyValuePair* GetRandomPromoteGame();
    static const std::map<std::string, keyValuePair>& mPromoteGamesDic();

    // Reads a "words" text into the table, replacing entries by key.
    static void ParseWords(const std::string& text, std::map<std::string, WordPair>& table);
    // Forgets the table, the language and the promoted games (the next use starts over).
    static void ResetForTests();

private:
    static void EnsureInitialised();
    static void RefreshLanguage();
    static void LoadTable();
};

// The smaller language utility: decides the language into the settings asset's Language and keeps
// its lower-cased name. An iPhone takes the system language (every Chinese as Chinese), the Android
// device (and the desktop standing in for it) the channel's language; inside the editor the
// settings stay as they are. Nothing in the game calls it. Main thread.
class LocalizeUtil {
public:
    static void SetLanuage();
    // The lower-cased language name ("english", "chinese"); decided on first use.
    static std::string GetLanguage();
    static bool IsChinese();
    // Forgets the decided name.
    static void ResetForTests();
};
