/*
 * Opens a zip through libzip from a disk path or a byte buffer, lists its entries at once, and
 * later streams one entry at a time to a callback. Both ways of opening first close what was open,
 * then fill one list whose positions are libzip's own entry indexes, so the reading calls can pass
 * an index straight through. A failed open leaves the reader closed with no entries.
 */
#include "engine/archive/ZipReader.h"

#include <sys/stat.h>
#include <zip.h>

#include <array>

#include "engine/core/Log.h"

namespace engine {

struct ZipReader::Impl {
    zip_t* archive = nullptr;
    std::string path; // for log lines; "<memory>" for an archive in memory
    Bytes memory; // an archive opened from memory; libzip reads it in place
    std::vector<ZipEntryInfo> entries;

    // Adds one record per archive index and skips none, since ReadEntry uses a position in
    // `entries` as the libzip index. After a failure the list can be partly filled, so both
    // callers follow it with Close.
    bool ListEntries();
};

ZipReader::ZipReader() : m_impl(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() { Close(); }

// The archive is discarded before `memory` is cleared, because libzip reads those bytes in place
// until then. Discarding writes nothing back to the zip.
void ZipReader::Close() {
    if (m_impl->archive) {
        zip_discard(m_impl->archive);
        m_impl->archive = nullptr;
    }
    m_impl->entries.clear();
    m_impl->memory.clear();
}

bool ZipReader::Open(const std::filesystem::path& path) {
    Close();
    m_impl->path = path.string();
    int error = 0;
    m_impl->archive = zip_open(m_impl->path.c_str(), ZIP_RDONLY, &error);
    if (!m_impl->archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        LogError("Zip: cannot open " + m_impl->path + ": " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    if (!m_impl->ListEntries()) {
        Close();
        return false;
    }
    return true;
}

bool ZipReader::OpenFromMemory(Bytes archive) {
    Close();
    m_impl->path = "<memory>";
    // The bytes must reach the member before the source is built on their address. The 0 passed to
    // zip_source_buffer_create tells libzip not to free them, so they stay owned here.
    m_impl->memory = std::move(archive);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(m_impl->memory.data(), m_impl->memory.size(), 0, &error);
    if (source) {
        m_impl->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_impl->archive) {
            // The archive takes over the source only when the open succeeds; after a failure it
            // still has to be freed here.
            zip_source_free(source);
        }
    }
    if (!m_impl->archive) {
        LogError(std::string("Zip: cannot open an archive in memory: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        Close();
        return false;
    }
    zip_error_fini(&error);
    if (!m_impl->ListEntries()) {
        Close();
        return false;
    }
    return true;
}

bool ZipReader::Impl::ListEntries() {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name) {
            LogError("Zip: unreadable entry " + std::to_string(i) + " in " + path);
            return false;
        }
        ZipEntryInfo info;
        info.name = st.name;
        // A field libzip does not mark as valid becomes 0. For the size this means UnpackZip stops
        // at the first byte the entry yields.
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        info.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        info.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        info.kind = !info.name.empty() && info.name.back() == '/' ? ZipEntryInfo::Kind::Directory
                                                                  : ZipEntryInfo::Kind::File;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys,
                                             &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // The Unix file mode sits in the upper 16 bits: attributes 0xA1FF0000 give 0xA1FF,
            // which masks to 0xA000, a symlink. A type of 0 or a regular file keeps the kind taken
            // from the name's trailing slash.
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) {
                info.kind = ZipEntryInfo::Kind::Symlink;
            } else if (type == S_IFDIR) {
                info.kind = ZipEntryInfo::Kind::Directory;
            } else if (type != 0 && type != S_IFREG) {
                info.kind = ZipEntryInfo::Kind::Special;
            }
        }
        entries.push_back(std::move(info));
    }
    return true;
}

const std::vector<ZipEntryInfo>& ZipReader::entries() const { return m_impl->entries; }

// A closed reader or an index past the list gives false without a log line.
bool ZipReader::ReadEntry(std::size_t index, const std::function<bool(ByteView)>& sink) const {
    if (!m_impl->archive || index >= m_impl->entries.size()) {
        return false;
    }
    zip_file_t* file = zip_fopen_index(m_impl->archive, index, 0);
    if (!file) {
        LogError("Zip: cannot open entry " + m_impl->entries[index].name + ": " + zip_strerror(m_impl->archive));
        return false;
    }
    std::array<std::uint8_t, kChunkSize> buffer{};
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            LogError("Zip: cannot read entry " + m_impl->entries[index].name + ": " + zip_file_strerror(file));
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        if (!sink(ByteView(buffer.data(), static_cast<std::size_t>(got)))) {
            ok = false;
            break;
        }
    }
    // Read errors, the end of the data and a sink that stops all leave the loop by break, so the
    // entry handle is closed here in each case.
    zip_fclose(file);
    return ok;
}

std::optional<Bytes> ZipReader::ReadEntry(std::size_t index, std::uint64_t maxBytes) const {
    Bytes out;
    const bool ok = ReadEntry(index, [&](ByteView piece) {
        // The limit is tested before the piece is appended, so an entry of exactly `maxBytes`
        // passes. With a limit of 3000, a second piece of 2048 would make 4096, so it is refused
        // and the partial result is dropped.
        if (out.size() + piece.size() > maxBytes) {
            LogError("Zip: entry larger than " + std::to_string(maxBytes) + " bytes");
            return false;
        }
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

} // namespace engine
