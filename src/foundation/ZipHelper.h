#pragma once
// Packs a folder into a zip file and unpacks one into a folder (downloaded archives of the background
// resource tasks).
//
// Unpacking checks the whole archive before it writes: an entry that would land outside the target
// folder once its "." and ".." segments are resolved, an absolute name, a link or a special file
// refuses the archive with a log line. Main thread or a worker; two packings must not overlap
// (rootPath is shared).
#include <cstdint>
#include <string>

class ZipHelper {
public:
    // Archives that unpack to more than this are refused (a zip bomb or a corrupt directory).
    static constexpr std::uint64_t kMaxUnzipBytes = 4ull << 30;

    // The folder being packed, with a trailing separator.
    static inline std::string rootPath;

    // Packs every file below `sourceFilePath` as entries named by their path inside it ("/" between
    // folders), deflated at level 9, dated now; empty folders give no entry. Replaces an existing zip.
    // False (logged) on any failure.
    static bool CreateZip(const std::string& sourceFilePath, const std::string& destinationZipFilePath);

    // Unpacks `srcDirPath` (a zip file) below `destDirPath`, replacing existing files. False (logged)
    // when the archive is refused or cannot be read or written; on a failure while writing, entries
    // written before it stay.
    static bool UnzipFile(const std::string& srcDirPath, const std::string& destDirPath);
};
