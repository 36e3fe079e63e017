/*
 * Builds a zip through libzip by queueing entries on an open archive and producing the file only
 * at Close. Create must succeed before entries can be added; both add calls wrap their data in a
 * libzip source, hand it to the archive and finish through one shared step that sets compression
 * and date. The folder packer drives the same sequence: list, sort, create, add, close.
 */
#include "engine/archive/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct ZipWriter::Impl {
    zip_t* archive = nullptr;
    std::string path;

    // Also takes the negative index of a failed zip_file_add, so both add calls report that
    // failure here. The index is tested first, which keeps it from being cast to a huge unsigned
    // number.
    bool Finish(zip_int64_t index, std::time_t modified, const std::string& name) {
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), modified, 0) != 0) {
            LogError("Zip: cannot add " + name + " to " + path + ": " + zip_strerror(archive));
            return false;
        }
        return true;
    }
};

ZipWriter::ZipWriter() : m_impl(std::make_unique<Impl>()) {}

ZipWriter::~ZipWriter() {
    if (m_impl->archive) {
        Close();
    }
}

bool ZipWriter::Create(const std::filesystem::path& path) {
    if (m_impl->archive) {
        Close();
    }
    int error = 0;
    m_impl->path = path.string();
    m_impl->archive = zip_open(m_impl->path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_impl->archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        LogError("Zip: cannot create " + m_impl->path + ": " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    return true;
}

bool ZipWriter::AddFile(const std::string& entryName, ByteView data, std::time_t modified) {
    if (!m_impl->archive) {
        return false;
    }
    // libzip reads the source when the archive is closed, so it gets its own copy to free.
    void* copy = nullptr;
    if (!data.empty()) {
        // Must come from malloc, because libzip releases the buffer with free().
        copy = std::malloc(data.size());
        if (!copy) {
            return false;
        }
        std::memcpy(copy, data.data(), data.size());
    }
    // The last argument hands the copy to the source when there is one. Empty data passes a null
    // pointer with length 0 and nothing to free.
    zip_source_t* source = zip_source_buffer(m_impl->archive, copy, data.size(), copy ? 1 : 0);
    if (!source) {
        std::free(copy);
        LogError("Zip: cannot add " + entryName + ": " + zip_strerror(m_impl->archive));
        return false;
    }
    const zip_int64_t index =
        zip_file_add(m_impl->archive, entryName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add gives the source to the archive; after a failed one it is still owned here,
    // and freeing it also frees the copy.
    if (index < 0) {
        zip_source_free(source);
    }
    return m_impl->Finish(index, modified, entryName);
}

bool ZipWriter::AddFileFromDisk(const std::string& entryName, const std::filesystem::path& sourcePath,
                                std::time_t modified) {
    if (!m_impl->archive) {
        return false;
    }
    // Start 0 and length -1 take the whole file. It must stay in place and unchanged until Close
    // has read it.
    zip_source_t* source = zip_source_file(m_impl->archive, sourcePath.string().c_str(), 0, -1);
    if (!source) {
        LogError("Zip: cannot read " + sourcePath.string() + ": " + zip_strerror(m_impl->archive));
        return false;
    }
    const zip_int64_t index =
        zip_file_add(m_impl->archive, entryName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
    }
    return m_impl->Finish(index, modified, entryName);
}

bool ZipWriter::Close() {
    if (!m_impl->archive) {
        return false;
    }
    zip_t* archive = m_impl->archive;
    // Cleared before the outcome is known, so the writer is ready for another Create either way,
    // and a second Close just returns false.
    m_impl->archive = nullptr;
    if (zip_close(archive) != 0) {
        LogError("Zip: cannot write " + m_impl->path + ": " + zip_strerror(archive));
        // A failed zip_close leaves the archive allocated, so it is discarded here, after its
        // error text has been read.
        zip_discard(archive);
        return false;
    }
    return true;
}

bool ZipFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath, std::time_t modified) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        LogError("Zip: no folder " + folder.string());
        return false;
    }
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    // A failed step turns the iterator into the end iterator with `ec` set, so this check keeps a
    // partial listing from being packed.
    if (ec) {
        LogError("Zip: cannot list " + folder.string() + ": " + ec.message());
        return false;
    }
    // Directory iteration has no fixed order; sorting gives the same entry order for the same set
    // of files.
    std::sort(files.begin(), files.end());
    ZipWriter writer;
    if (!writer.Create(zipPath)) {
        return false;
    }
    for (const auto& file : files) {
        // For folder "data", the file "data/a/b.txt" becomes entry "a/b.txt"; generic_string gives
        // "/" on Windows as well.
        if (!writer.AddFileFromDisk(file.lexically_relative(folder).generic_string(), file, modified)) {
            writer.Close();
            return false;
        }
    }
    return writer.Close();
}

} // namespace engine
