#pragma once
// The game's key-value save file: text values under text keys, kept in memory in the order keys were
// first stored and written as one padded JSON file "saved_data.json" in the persistent folder, with
// "saved_data_temp.json" and "saved_data_backup.json" beside it. Every pet, egg, bed, gift, trash item,
// meter and room position lives here. Main thread only.
//
// A save never leaves the folder without a readable main file: the text goes to the temporary file
// (flushed), is read back and checked, the old main file is copied to the backup and only then does the
// temporary file take the main file's place in one rename. Any failed step is logged and leaves the main
// file as it was.
//
// A save costs about one write and one read of the file: each pair's text in the file is kept from the
// save before and made again only when the pair changed, and checked with the JSON reader then. The file
// around the pairs is fixed, so a file that reads back as written, made of pairs the reader accepts, is
// one the reader accepts; the backup is a second name of the old main file where the disk allows.
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class SavedData {
public:
    static constexpr const char* SAVED_DATA_FILE = "saved_data.json";
    static constexpr const char* SAVED_DATA_FILE_TEMP = "saved_data_temp.json";
    static constexpr const char* SAVED_DATA_FILE_BACKUP = "saved_data_backup.json";
    static constexpr double AUTOSAVE_TIMEOUT = 1.0;
    // Files shorter than this many UTF-16 units are padded up to it.
    static constexpr std::size_t kPaddedLength = 100000;

    // Loads the store from the first readable file, or starts a new one (and writes it at once).
    static void Init();
    static bool IsInitialized() { return s_initialized; }

    // Every accessor initialises the store first when nothing did yet.
    static std::optional<std::string> GetString(const std::string& key, std::optional<std::string> default_val);
    static std::string GetString(const std::string& key, const char* default_val) {
        return GetString(key, std::optional<std::string>(default_val)).value_or(std::string());
    }
    static void SetString(const std::string& key, const std::string& val);
    static int GetInt(const std::string& key, int default_val);
    static void SetInt(const std::string& key, int val);
    static double GetDouble(const std::string& key, double default_val);
    static void SetDouble(const std::string& key, double val);
    // A JSON text: stored with its double quotes escaped, given back with them unescaped, the same text
    // before and after a reload.
    static void SetJSON(const std::string& key, const std::string& val);
    static std::optional<std::string> GetJSON(const std::string& key, std::optional<std::string> default_val);
    static bool HasKey(const std::string& key);

    static void SetModified();
    static bool HasModifications() { return has_modifications; }
    static void Save();
    // Per-frame step: play time and the autosave one second after the first change.
    static void Update(double deltaSeconds);
    // Deletes the main file and empties the store in memory; nothing is saved.
    static void Clear();

    // The pairs in store order (tests and tools).
    static const std::vector<std::pair<std::string, std::string>>& Pairs() { return s_pairs; }
    static const std::optional<std::string>& player_id() { return s_player_id; }
    static int session_num() { return s_session_num; }
    static double total_play_time() { return s_total_play_time; }
    static double first_launch_timestamp() { return s_first_launch_timestamp; }

    // The file text for the current pairs, padding included (what Save writes).
    static std::string ComposeText();
    // Length of UTF-8 text in UTF-16 units.
    static std::size_t Utf16Length(const std::string& text);

    // Forgets everything in memory, as a fresh process would start (tests).
    static void ResetForTests();
    // Tests make one step of a save fail as a full disk or a refused rename would.
    enum class SaveStep {
        None,
        WriteTemp,
        ReadBack,
        CopyBackup,
        Promote,
        FirstCopy
    };
    static inline SaveStep s_failStepForTest = SaveStep::None;

private:
    static void EnsureInit();
    static const std::string* Find(const std::string& key);
    static void Put(const std::string& key, const std::string& val);
    static bool ReadPairs(const std::string& path);
    static bool CheckTempFile(const std::string& path, const std::string& expected);
    static void RefreshBlocks();

    // A pair as the file spells it, from the line break before its "{" to its "}".
    struct Block {
        std::string text;
        std::size_t units = 0; // UTF-16 units of text
        bool valid = true; // the JSON reader accepts text
        bool stale = true; // the pair changed since text was made
    };

    static inline std::vector<std::pair<std::string, std::string>> s_pairs;
    static inline std::unordered_map<std::string, std::size_t> s_index;
    static inline std::vector<Block> s_blocks; // one per pair, same order
    static inline std::optional<std::string> s_player_id;
    static inline int s_session_num = 1;
    static inline double s_total_play_time = 0;
    static inline double s_first_launch_timestamp = 0;
    static inline bool has_modifications = false;
    static inline double time_since_first_modification = 0;
    static inline bool s_initialized = false;
};
