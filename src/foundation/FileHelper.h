#pragma once
// The file helpers the settings reader and the content packages reach files through: text and byte
// reads and writes, reads from the streaming-assets folder (a URL inside the package on a phone),
// copies out of it, directory and path helpers.
//
// Paths are texts joined as the callers give them ("/" is the platform separator). A path that contains
// "://" is a URL and is read by a blocking web request. Nothing here throws: failures are logged and
// answered with the empty text, false, 0 or none. Main thread (the blocking reads stall the frame).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"
#include "engine/crypto/Plist.h"
#include "engine/task/Task.h"
#include "foundation/TextEncoding.h"

namespace engine {
class Texture2D;
}

// File attributes as the folder helpers compare them. On this platform a file is ReadOnly without
// write permission for its owner and Hidden when its name starts with ".".
enum class FileAttributes : unsigned {
    None = 0,
    ReadOnly = 1,
    Hidden = 2,
    Directory = 16,
    Normal = 128,
};
constexpr FileAttributes operator|(FileAttributes a, FileAttributes b) {
    return FileAttributes(unsigned(a) | unsigned(b));
}
constexpr bool HasAnyAttribute(FileAttributes value, FileAttributes mask) { return (unsigned(value) & unsigned(mask)) != 0; }

class FileHelper {
public:
    // How long a URL read waits for its answer: 10 seconds; tests of a server that never answers
    // lower it.
    static inline double UrlReadTimeoutSeconds = 10.0;

    // The whole text of a file or a URL. A missing plain file logs "File not exist at: " + path; a URL
    // that fails or does not finish within 10 seconds gives the empty text without a message.
    static std::string ReadFileAllText(const std::string& fullPath);
    static std::string ReadFileAllText(const std::string& fullPath, TextEncoding encoding);
    // ReadFileAllText of the streaming-assets folder joined with `path`.
    static std::string ReadStreamingAssetsFileAllText(const std::string& path);
    // The streaming-assets folder joined with `path`; an address stays an address.
    static std::string StreamingAssetsFile(const std::string& path);
    // Step-wise reads: a URL waits for its request; a file is read on the next frame; `onFinished`
    // gets the text. A missing file logs "File not exist at: " + path and never calls back.
    static engine::Task ReadFileAllText(std::string fullPath, std::function<void(const std::string&)> onFinished);
    static engine::Task ReadFileAllText(std::string fullPath, TextEncoding encoding,
                                        std::function<void(const std::string&)> onFinished);
    static engine::Task ReadStreamingAssetsFileAllText(std::string path, std::function<void(const std::string&)> onFinished);
    // The bytes of a file or a URL; none as ReadFileAllText gives the empty text (same messages).
    static std::optional<engine::Bytes> ReadFileAllBytes(const std::string& fullPath);

    // Copies a streaming-assets file (a plain path gets "file:///" in front, so it is always fetched as
    // a URL) to `dest`, blocking until done. A failed fetch logs the request's error + ":" + URL +
    // " src:" + src + " dest:" + dest and writes nothing. True when `dest` was written.
    static bool SyncCopyStreamingAssetsToFile(const std::string& src, const std::string& dest);

    // The same without blocking: a task for a component to start (StartCoroutine) that waits for the
    // fetch frame by frame and writes `dest` on a later frame. A failed fetch logs the request's error
    // + "\nurl:" + URL + "\nsrc :" + src + "\ndest:" + dest and writes nothing.
    static engine::Task CopyStreamingAssetsToFile(std::string src, std::string dest);

    // Creates the folder of `path`, creates or truncates the file and writes the first `length` bytes
    // (none for a length of 0 or below). False (logged) when the file cannot be written.
    static bool WriteBytesToFile(const std::string& path, engine::ByteView bytes, std::int64_t length);
    static bool WriteBytesToFile(const std::string& path, engine::ByteView bytes) {
        return WriteBytesToFile(path, bytes, static_cast<std::int64_t>(bytes.size()));
    }
    // The same without creating the folder first.
    static bool CreateAssetbundleFile(const std::string& path, engine::ByteView bytes, std::int64_t length);
    // UTF-8 without a byte-order mark, written atomically (a temporary file renamed over the old one).
    static bool WriteTextToFile(const std::string& path, const std::string& text);

    static void ConfirmDirectory(const std::string& dir);

    // "\" becomes "/"; everything up to and including the last occurrence of `root_path` (and one "/"
    // after it) is cut. Without `root_path` in it, the normalised path comes back whole.
    static std::string AbsoluteToRelativePath(const std::string& root_path, const std::string& absolute_path);
    // The text before the last "." anywhere in the name (so "ui/a.b/c" gives "ui/a").
    static std::string GetPathWithoutExtension(const std::string& full_name);

    // False when `src` does not exist or the copy failed (logged); an existing `dest` is replaced only
    // when `overwrite`.
    static bool CopyFile(const std::string& src, const std::string& dest, bool overwrite);
    // The extension of `file_name` with its dot (".meta") is one of `ignore_extensions`.
    static bool IsIgnoreFile(const std::string& file_name, const std::vector<std::string>* ignore_extensions);
    // The last segment of `full_name` is one of `ignore_folders`.
    static bool IsIgnoreFolder(const std::string& full_name, const std::vector<std::string>* ignore_folders);
    // Copies the files of `scr_folder` into `dest_folder` and recurses into its subfolders, skipping
    // ignored files and folders; an existing target is replaced only when `is_cover`. `notify_callback`
    // gets each target written. False when any step failed (each failure is logged; the rest goes on).
    static bool CopyDirectoryAllChildren(const std::string& scr_folder, const std::string& dest_folder,
                                         const std::vector<std::string>* ignore_extensions,
                                         const std::vector<std::string>* ignore_folders, bool is_cover,
                                         const std::function<void(const std::string&)>& notify_callback);

    // Sum over every file below the folder of its length in whole KiB (each file rounded down); 0 for
    // a missing folder.
    static int GetAllFileSize(const std::string& filePath);
    // Length in bytes; 0 when missing.
    static std::int64_t GetFileSize(const std::string& file_path);
    // CRC-32 of the whole file; 0 when missing.
    static std::uint32_t GetFileCrc(const std::string& file_path);

    // Deletes path + name (joined as given).
    static void DeleteFile(const std::string& path, const std::string& name);
    // Deletes `filesName` inside the folder `path`; true when it existed and is gone.
    static bool DeleteFiles(const std::string& path, const std::string& filesName);
    // Deletes every file and subfolder of `path` that has none of the attributes in `filter`.
    static void DeleteAllChild(const std::string& path, FileAttributes filter);
    static FileAttributes GetAttributes(const std::string& path);

    // path + no padded with zeros to at least minDigits digits + suffix ("img", 7, ".png", 3: "img007.png").
    static std::string CreateFileName(const std::string& path, int no, const std::string& suffix, int minDigits);
    // Persistent folder + "/" + folder, created when missing.
    static std::string GetWritableFolderPath(const std::string& folder);
    static std::string GetCachesFolderPath(const std::string& folder);
    // Temporary-cache folder + "/".
    static std::string GetTemporaryFolderPath();

    // A property list in the streaming assets: a dictionary, or an array; none for anything else.
    static std::optional<engine::PlistValue> ReadStreamingAssetsPlist(const std::string& path);
    static std::optional<engine::PlistValue> ReadStreamingAssetsPlistArray(const std::string& path);

    // A picture fetched from a URL (a plain path gives none), waiting at most 10 seconds; none when it
    // did not arrive or does not decode. The caller owns the texture.
    static std::shared_ptr<engine::Texture2D> ReadTexture(const std::string& fullPath);
    // The step-wise form: a URL waits frame by frame and calls back with the picture (none when it
    // failed); a plain path calls back with none at once.
    static engine::Task ReadTexture(std::string fullPath, std::function<void(std::shared_ptr<engine::Texture2D>)> onFinished);
    static std::shared_ptr<engine::Texture2D> ReadStreamingAssetsTexture(const std::string& path);
    static engine::Task ReadStreamingAssetsTexture(std::string path,
                                                   std::function<void(std::shared_ptr<engine::Texture2D>)> onFinished);
    // Loads the bundle file `path` + "/" + `name` on the next frame and instantiates its main asset
    // (the first object template it lists) in the active scene. A missing or broken bundle, or one
    // without an object template, is logged and makes nothing.
    static engine::Task LoadAssetbundleFromLocal(std::string path, std::string name);

    static bool IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }
};
