/*
 * Keeps the word table, the language and the promoted games in one static State, which
 * EnsureInitialised fills on first use. Get and Font go through RefreshLanguage, which compares
 * the channel's language with the stored one and reads the table again on a change. LocalizeUtil
 * is separate: it keeps its own lower-cased language name and writes its decision into the shared
 * settings asset.
 */
#include "app_frame/I18N.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app_frame/RZChannelUtils.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/templates/Resources.h"
#include "engine/text/Font.h"
#include "foundation/SettingReader.h"

namespace {

struct State {
    bool initialised = false;
    std::map<std::string, WordPair> words;
    engine::SystemLanguage lang = engine::SystemLanguage::English;
    std::map<std::string, keyValuePair> promoteGames;
};

State& S() {
    static State state;
    return state;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The search goes on behind the inserted text, so a replacement is not itself replaced again. The
// text in from must not be empty, or the search would match everywhere.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

} // namespace

void I18N::ParseWords(const std::string& text, std::map<std::string, WordPair>& table) {
    std::string normalised = text;
    ReplaceAll(normalised, "\r\n", "\n");
    std::size_t start = 0;
    // The bound includes the size itself: after a final newline one empty line is read and
    // skipped, then start passes the end.
    while (start <= normalised.size()) {
        std::size_t end = normalised.find('\n', start);
        if (end == std::string::npos) end = normalised.size();
        const std::string line = normalised.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // The first '=' divides the line, so the value may hold more of them; spaces around it
        // stay part of key and value.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        WordPair pair;
        pair.key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        // The file writes a line break as a backslash and an n, as a real one would end the entry.
        ReplaceAll(value, "\\n", "\n");
        // In "Yes|||Oui|||x" cut is 3 and next is 9, so en is "Yes" and zh the 9 - 3 - 3 = 3 bytes
        // "Oui"; what follows a second separator is dropped.
        const std::size_t cut = value.find("|||");
        if (cut == std::string::npos) {
            // No Chinese column: the whole value serves as English.
            pair.en = value;
        } else {
            pair.en = value.substr(0, cut);
            const std::size_t next = value.find("|||", cut + 3);
            pair.zh = value.substr(cut + 3, next == std::string::npos ? std::string::npos : next - cut - 3);
        }
        // The move takes place in the assignment, after the subscript has read pair.key. For a
        // repeated key the later line wins.
        table[pair.key] = std::move(pair);
    }
}

void I18N::LoadTable() {
    auto asset = engine::Resources::Load<engine::TextAsset>("words");
    if (!asset) {
        engine::LogError("I18N: the built-in text \"words\" is missing; every text is empty");
        return;
    }
    ParseWords(asset->text(), S().words);
    // The table holds its own copies of the strings, so the asset can go.
    engine::Resources::Unload("words");
}

void I18N::EnsureInitialised() {
    State& s = S();
    if (s.initialised) return;
    // Set before the load, so a missing table is not asked for again on each lookup, just after a
    // change of language.
    s.initialised = true;
    s.words.clear();
    s.promoteGames.clear();
    s.lang = RZChannelUtils::GetLanguageByChannel();
    LoadTable();
}

void I18N::RefreshLanguage() {
    EnsureInitialised();
    const auto lang = RZChannelUtils::GetLanguageByChannel();
    if (lang != S().lang) {
        S().lang = lang;
        LoadTable();
    }
}

std::string I18N::Get(const std::string& key) {
    RefreshLanguage();
    auto it = S().words.find(key);
    if (it == S().words.end()) {
        engine::LogError("No text for :" + key);
        return "";
    }
    // Exactly Chinese picks the second column; any other value, the simplified and traditional
    // ones included, gets English.
    return S().lang == engine::SystemLanguage::Chinese ? it->second.zh : it->second.en;
}

bool I18N::isChinese() {
    EnsureInitialised();
    return S().lang == engine::SystemLanguage::Chinese;
}

std::shared_ptr<engine::Font> I18N::Font(bool isBold) {
    RefreshLanguage();
    return engine::Font::Load(isBold ? "Font/SourceHanSansSC-Bold" : "Font/simhei");
}

const std::map<std::string, keyValuePair>& I18N::mPromoteGamesDic() {
    EnsureInitialised();
    auto& games = S().promoteGames;
    // An empty map counts as not yet filled, so without settings the next call tries again. Keys
    // that differ in case alone share one entry, and the later one stays.
    if (games.empty()) {
        if (const SettingAsset* settings = SettingReader::ScriptableObject())
            for (const auto& entry : settings->PromoteGames) games[Lower(entry.key)] = entry;
    }
    return games;
}

const keyValuePair* I18N::GetRandomPromoteGame() {
    // An empty channel name is found in any key, so then all games match.
    const std::string channel = Lower(ZAZidadi::Instance().GetChannelName());
    const auto& games = mPromoteGamesDic();
    std::vector<const keyValuePair*> matches;
    for (const auto& [key, entry] : games)
        if (key.find(channel) != std::string::npos) matches.push_back(&entry);
    // Leaves before Range is asked for a number from an empty span.
    if (matches.empty()) return nullptr;
    return matches[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(matches.size())))];
}

void I18N::ResetForTests() { S() = State{}; }

namespace {

std::string& CurrentLanguage() {
    static std::string language;
    return language;
}

} // namespace

// Without settings the stored name stays empty, so GetLanguage returns "" and decides again on its
// next call.
void LocalizeUtil::SetLanuage() {
    SettingAsset* settings = SettingReader::ScriptableObject();
    if (settings == nullptr) return;
    if (!engine::Application::isEditor()) {
        engine::SystemLanguage decided;
        if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
            decided = engine::Device::language();
            // IsChinese compares with "chinese" alone, so both written forms are folded into the
            // one value first.
            if (decided == engine::SystemLanguage::ChineseSimplified || decided == engine::SystemLanguage::ChineseTraditional)
                decided = engine::SystemLanguage::Chinese;
        } else {
            decided = RZChannelUtils::GetLanguageByChannel();
        }
        // Both enumerations carry the engine's numbers.
        settings->Language = static_cast<SystemLanguage>(static_cast<int>(decided));
    }
    std::string name = SystemLanguageName(settings->Language);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    CurrentLanguage() = name;
}

std::string LocalizeUtil::GetLanguage() {
    if (CurrentLanguage().empty()) SetLanuage();
    return CurrentLanguage();
}

bool LocalizeUtil::IsChinese() { return GetLanguage() == "chinese"; }

void LocalizeUtil::ResetForTests() { CurrentLanguage().clear(); }
