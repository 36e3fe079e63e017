/*
 * Keeps keys and values as strings in memory and writes them as one JSON file. The first read or
 * write of a key loads the store through Init; setters change it through Put and start a clock,
 * and Update saves once that clock reaches AUTOSAVE_TIMEOUT. Entry i of s_pairs and entry i of
 * s_blocks belong together, and s_index leads from a key to i, so the three are cleared and grown
 * together. Save encodes the changed pairs, writes and checks a temporary file, and only then
 * replaces the main file, keeping the previous text as a backup.
 */
#include "shell/SavedData.h"

#include <algorithm>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "shell/JsonText.h"
#include "shell/TextReplace.h"

namespace {

std::string PathOf(const char* name) { return (engine::Folders::persistent() / name).string(); }

// A value that begins with "{" holds JSON whose quotes SetJSON already escaped: a quote gets a
// backslash unless it has one, a backslash that escapes no quote is doubled, control characters are
// escaped. The reader then gives back exactly the JSON text.
void AppendObjectValue(std::string& out, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, since a UTF-8 byte above 0x7F in a signed char would be negative and pass for
        // a control character below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out += "\\\"";
                ++i;
            } else {
                out += "\\\\";
            }
        } else if (c == '"') {
            // A value loaded from a file has plain quotes again, so {"a":1} set just now and the
            // same value after a reload give the same file text.
            out += "\\\"";
        } else if (c < 0x20) {
            JsonText::AppendEscapedControl(out, c);
        } else {
            out += text[i];
        }
    }
}

// Sixteen characters: the milliseconds of the current second padded to three places, then thirteen
// drawn symbols. The bounds of pick are inclusive, 0 to 35 for the 36 symbols.
std::string NewPlayerId() {
    const engine::DateTime now = engine::Clock::utcNow();
    const std::int64_t ms = (now.ticks() / engine::TimeSpan::kTicksPerMillisecond) % 1000;
    std::string id = engine::NumberText::Padded(ms, 3);
    std::mt19937 random(static_cast<std::uint32_t>(now.ticks() ^ (now.ticks() >> 32)));
    static const char* symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uniform_int_distribution<int> pick(0, 35);
    for (int i = 0; i < 13; ++i) id += symbols[pick(random)];
    return id;
}

bool FailsForTest(SavedData::SaveStep step) { return SavedData::s_failStepForTest == step; }

} // namespace

void SavedData::ResetForTests() {
    s_pairs.clear();
    s_index.clear();
    s_blocks.clear();
    s_player_id.reset();
    s_session_num = 1;
    s_total_play_time = 0;
    s_first_launch_timestamp = 0;
    has_modifications = false;
    time_since_first_modification = 0;
    s_initialized = false;
    s_failStepForTest = SaveStep::None;
}

void SavedData::EnsureInit() {
    if (!s_initialized) Init();
}

// The pointer goes into s_pairs, and a Put of a new key may move the strings there, so copy the
// value before storing anything.
const std::string* SavedData::Find(const std::string& key) {
    auto it = s_index.find(key);
    return it == s_index.end() ? nullptr : &s_pairs[it->second].second;
}

// An unchanged value leaves its block as it is, so RefreshBlocks does not encode it again; a
// changed one marks it stale. SetModified is not called here, which lets ReadPairs and Save use
// this without starting the autosave clock.
void SavedData::Put(const std::string& key, const std::string& val) {
    auto it = s_index.find(key);
    if (it != s_index.end()) {
        std::string& stored = s_pairs[it->second].second;
        if (stored == val) return;
        stored = val;
        s_blocks[it->second].stale = true;
        return;
    }
    s_index.emplace(key, s_pairs.size());
    s_pairs.emplace_back(key, val);
    s_blocks.emplace_back();
}

// Adds to what is already stored, so Init empties the store before each try. False means that the
// file as a whole gave no list; single malformed pairs are skipped and the load still counts as a
// success.
bool SavedData::ReadPairs(const std::string& path) {
    if (!engine::Files::IsFile(path)) {
        engine::LogWarning("SavedData::GetSavedData: Failed To read " + path + " file missing");
        return false;
    }
    auto text = engine::Files::ReadText(path);
    std::string error;
    std::optional<engine::Json> doc = text ? engine::ParseJson(*text, &error) : std::nullopt;
    if (!text) error = "unreadable";
    if (!doc) {
        engine::LogWarning("SavedData::GetSavedData: Failed To read " + path + " " + error);
        return false;
    }
    if (!doc->is_object() || !doc->contains("pairs") || !(*doc)["pairs"].is_array()) {
        engine::LogWarning("SavedData::GetSavedData: Failed To read " + path + " no pairs list");
        return false;
    }
    int skipped = 0;
    for (const auto& pair : (*doc)["pairs"]) {
        if (!pair.is_object() || !pair.contains("k") || !pair["k"].is_string() || !pair.contains("v") || !pair["v"].is_string()) {
            ++skipped;
            continue;
        }
        // A repeated key keeps its first place and its last value.
        Put(pair["k"].get<std::string>(), pair["v"].get<std::string>());
    }
    if (skipped > 0) engine::LogWarning("SavedData::GetSavedData: skipped " + std::to_string(skipped) + " malformed pairs in " + path);
    return true;
}

void SavedData::Init() {
    s_pairs.clear();
    s_index.clear();
    s_blocks.clear();
    s_player_id.reset();
    has_modifications = false;
    time_since_first_modification = 0;
    s_session_num = 1;
    s_total_play_time = 0;
    s_first_launch_timestamp = 0;
    // The accessors below must not come back here.
    s_initialized = true;

    // The main file alone decides whether there is a save. Clear deletes just that one, so a
    // temporary or backup file left behind does not bring old data back.
    if (engine::Files::Exists(PathOf(SAVED_DATA_FILE))) {
        // A temporary file that is still there comes from a later save than the backup, so it is
        // tried first.
        const char* order[] = {SAVED_DATA_FILE, SAVED_DATA_FILE_TEMP, SAVED_DATA_FILE_BACKUP};
        bool loaded = false;
        for (const char* name : order) {
            s_pairs.clear();
            s_index.clear();
            s_blocks.clear();
            if (ReadPairs(PathOf(name))) {
                loaded = true;
                break;
            }
        }
        if (!loaded) {
            s_pairs.clear();
            s_index.clear();
            s_blocks.clear();
            engine::LogError("SavedData::GetSavedData: no save file could be read, starting empty");
        }
        if (const std::string* id = Find("player_id")) s_player_id = *id;
        // A stored 4 makes this session 5; without a stored number it is 1.
        s_session_num = GetInt("session_num", 0) + 1;
        s_total_play_time = GetInt("total_play_time", 0);
        s_first_launch_timestamp = GetDouble("first_launch_timestamp", 0);
    } else {
        s_first_launch_timestamp = (engine::Clock::utcNow().ticks() - engine::DateTime::kUnixEpochTicks) /
            static_cast<double>(engine::TimeSpan::kTicksPerSecond);
        engine::Log::Write(engine::LogType::Log, "SavedData doesn't exist, creating new.");
        s_player_id = NewPlayerId();
    }
    Save();
}

// The default stands in only for an absent key; a stored empty string comes back as such.
std::optional<std::string> SavedData::GetString(const std::string& key, std::optional<std::string> default_val) {
    EnsureInit();
    if (const std::string* v = Find(key)) return *v;
    return default_val;
}

void SavedData::SetString(const std::string& key, const std::string& val) {
    EnsureInit();
    Put(key, val);
    SetModified();
}

// Values are kept as text, so one that does not parse gives the default just as a missing one
// does.
int SavedData::GetInt(const std::string& key, int default_val) {
    EnsureInit();
    const std::string* v = Find(key);
    if (v == nullptr) return default_val;
    return engine::NumberText::ParseInt(*v).value_or(default_val);
}

void SavedData::SetInt(const std::string& key, int val) { SetString(key, engine::NumberText::Int(val)); }

double SavedData::GetDouble(const std::string& key, double default_val) {
    EnsureInit();
    const std::string* v = Find(key);
    if (v == nullptr) return default_val;
    return engine::NumberText::ParseDouble(*v).value_or(default_val);
}

void SavedData::SetDouble(const std::string& key, double val) { SetString(key, engine::NumberText::General15(val)); }

void SavedData::SetJSON(const std::string& key, const std::string& val) { SetString(key, ReplaceAll(val, "\"", "\\\"")); }

// Turns \" back into a plain quote, in the default value too. A value loaded from a file, such as
// {"a":1}, has no backslashes left and passes unchanged.
std::optional<std::string> SavedData::GetJSON(const std::string& key, std::optional<std::string> default_val) {
    std::optional<std::string> v = GetString(key, std::move(default_val));
    if (!v) return v;
    return ReplaceAll(*v, "\\\"", "\"");
}

bool SavedData::HasKey(const std::string& key) {
    EnsureInit();
    return Find(key) != nullptr;
}

void SavedData::SetModified() {
    if (has_modifications) return; // later changes do not push the autosave back
    has_modifications = true;
    time_since_first_modification = 0;
}

// Counts by lead bytes: a one-byte letter, a two-byte letter and a four-byte emoji give 1 + 1 + 2
// = 4 units from 7 bytes.
std::size_t SavedData::Utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        units += (c >= 0xF0) ? 2 : 1; // four-byte sequences are surrogate pairs
    }
    return units;
}

// Encodes only the stale pairs and keeps text, length and validity in each block, so a save after
// few changes does little work. It must run before CheckTempFile, which reads the valid flags.
void SavedData::RefreshBlocks() {
    std::vector<Block*> remade;
    std::string list = "[";
    for (std::size_t i = 0; i < s_blocks.size(); ++i) {
        Block& block = s_blocks[i];
        if (!block.stale) continue;
        const auto& [k, v] = s_pairs[i];
        block.text = "\n\t\t{\n\t\t\t\"k\":\"";
        JsonText::AppendEscaped(block.text, k);
        block.text += "\",\n\t\t\t\"v\":\"";
        if (!v.empty() && v[0] == '{') AppendObjectValue(block.text, v);
        else JsonText::AppendEscaped(block.text, v);
        block.text += "\"\n\t\t}";
        block.units = Utf16Length(block.text);
        block.stale = false;
        if (!remade.empty()) list += ',';
        list += block.text;
        remade.push_back(&block);
    }
    if (remade.empty()) return;
    // The reader reads the remade pairs as one list; only when it refuses them is each one asked alone.
    // (Escaping leaves only bytes that are not UTF-8 for it to refuse.)
    list += ']';
    const bool all = engine::IsValidJson(list);
    for (Block* block : remade) block->valid = all || engine::IsValidJson(block->text);
}

std::string SavedData::ComposeText() {
    static constexpr std::string_view head = "{\n\t\"pairs\":[", tail = "\n\t]\n}";
    RefreshBlocks();
    // One comma per block is counted here and one taken off below: with three pairs, 12 and 5 for
    // the frame plus 3 make 20, then 19 for the two commas needed. The frame is ASCII, so bytes
    // and units start equal.
    std::size_t bytes = head.size() + tail.size() + s_blocks.size(), units = bytes;
    for (const Block& block : s_blocks) {
        bytes += block.text.size();
        units += block.units;
    }
    if (!s_blocks.empty()) units -= 1, bytes -= 1; // commas go between pairs
    std::string text;
    // The padding is counted in UTF-16 units, so the surplus bytes of non-ASCII text come on top
    // of kPaddedLength.
    text.reserve(std::max(bytes, kPaddedLength + (bytes - units)));
    text += head;
    for (std::size_t i = 0; i < s_blocks.size(); ++i) {
        if (i > 0) text += ',';
        text += s_blocks[i].text;
    }
    text += tail;
    // Whitespace after the closing brace means nothing to a JSON reader. A text 10 units short
    // gets a newline and 9 spaces; one that already reaches kPaddedLength gets none.
    if (units < kPaddedLength) {
        text += "\n";
        text.append(kPaddedLength - units - 1, ' ');
    }
    return text;
}

// Call it with the text ComposeText has just made: the valid flags belong to the blocks as last
// encoded, and the file must match expected byte for byte.
bool SavedData::CheckTempFile(const std::string& path, const std::string& expected) {
    if (!engine::Files::IsFile(path)) {
        engine::LogError("SavedData::IsJsonFileValid: saved data doesn't exists");
        return false;
    }
    std::optional<std::string> text = FailsForTest(SaveStep::ReadBack) ? std::nullopt : engine::Files::ReadText(path);
    if (!text) {
        engine::LogError("SavedData::IsJsonFileValid: cannot read " + path);
        return false;
    }
    if (*text != expected) {
        engine::LogError("SavedData::IsJsonFileValid: " + path + " differs from what was written");
        return false;
    }
    // The file is the composed text, whose frame is fixed: it parses when every pair in it does. The
    // reader runs again only to say why one does not.
    for (const Block& block : s_blocks) {
        if (block.valid) continue;
        std::string error;
        engine::ParseJson(block.text, &error);
        engine::LogError("SavedData::IsJsonFileValid: " + error);
        return false;
    }
    return true;
}

void SavedData::Save() {
    if (!s_initialized) Init(); // Init saves
    // These four keys are overwritten from their own fields on each save, so a value set for them
    // through SetString or SetInt does not last.
    Put("player_id", s_player_id.value_or(std::string()));
    Put("session_num", engine::NumberText::Int(s_session_num));
    Put("total_play_time", engine::NumberText::Int(engine::NumberText::RoundHalfEvenToInt64(s_total_play_time)));
    Put("first_launch_timestamp", engine::NumberText::General15(s_first_launch_timestamp));
    const std::string text = ComposeText();
    const std::string mainPath = PathOf(SAVED_DATA_FILE);
    const std::string tempPath = PathOf(SAVED_DATA_FILE_TEMP);
    const std::string backupPath = PathOf(SAVED_DATA_FILE_BACKUP);
    has_modifications = false; // also when a step below fails: the next change or the quit tries again

    // The temporary file is written beside itself and renamed into place, so even it is never half
    // written; it is flushed to disk before the rename.
    if (FailsForTest(SaveStep::WriteTemp) || !engine::Files::AtomicWriteText(tempPath, text, /*syncFolder=*/false)) {
        engine::LogError("SavedData::Save: cannot write " + tempPath + "; " + SAVED_DATA_FILE + " stays as it was");
        return;
    }
    if (!CheckTempFile(tempPath, text)) return;
    // With no main file yet, the temporary file is copied instead of renamed, so it stays as a
    // second copy that Init can read before there is a backup.
    if (engine::Files::IsFile(mainPath)) {
        // Copy, not move: the main file stays in place until the checked temporary file replaces it in
        // one rename. A second name of it serves as the copy: the main file is only ever replaced, never
        // written in place, so the backup keeps the old text.
        if (FailsForTest(SaveStep::CopyBackup) || !engine::Files::LinkOrCopyFile(mainPath, backupPath)) {
            engine::LogError("SavedData::Save: cannot copy " + mainPath + " to " + backupPath + "; " + SAVED_DATA_FILE + " stays as it was");
            return;
        }
        if (FailsForTest(SaveStep::Promote) || !engine::Files::Move(tempPath, mainPath)) {
            engine::LogError("SavedData::Save: cannot rename " + tempPath + " to " + mainPath + "; " + SAVED_DATA_FILE + " stays as it was");
            return;
        }
    } else if (FailsForTest(SaveStep::FirstCopy) || !engine::Files::CopyFile(tempPath, mainPath, true)) {
        engine::LogError("SavedData::Save: cannot copy " + tempPath + " to " + mainPath);
        return;
    }
}

// Play time grows with each call but does not count as a modification, so it reaches the file with
// the next save made for another reason.
void SavedData::Update(double deltaSeconds) {
    s_total_play_time += deltaSeconds;
    if (!has_modifications) return;
    time_since_first_modification += deltaSeconds;
    if (time_since_first_modification >= AUTOSAVE_TIMEOUT) Save();
}

// Empties the pairs but not the fields for player id, session number, play time and first launch,
// so the next Save writes those again.
void SavedData::Clear() {
    EnsureInit();
    engine::Files::DeleteFile(PathOf(SAVED_DATA_FILE));
    s_pairs.clear();
    s_index.clear();
    s_blocks.clear();
}
