#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace engine {

// One skin entry: the attachment a slot finds under a name.
struct SkinEntry {
    int slotIndex = -1;
    std::string name{};
    std::shared_ptr<Attachment> attachment{};
};

// A set of attachments keyed by (slot index, name). Entries keep the order in which they were first
// set; replacing an entry keeps its place. Skins of skeleton data are shared by every skeleton of that
// data: unshare a skeleton's skin before changing it for one character. Main thread only.
class Skin {
public:
    explicit Skin(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    // Adds or replaces the entry (slot index, name). A none attachment removes the entry.
    void SetAttachment(int slotIndex, std::string_view name, std::shared_ptr<Attachment> attachment);
    // The attachment of the entry, or none. Shared with the skin.
    std::shared_ptr<Attachment> GetAttachment(int slotIndex, std::string_view name) const;
    bool RemoveAttachment(int slotIndex, std::string_view name);

    // A slot's entries in order (copies of the entries; the attachments are shared).
    std::vector<SkinEntry> GetAttachments(int slotIndex) const;
    // Every entry in order. Do not change the skin while walking it.
    const std::vector<SkinEntry>& entries() const { return m_entries; }
    void ForEachEntry(const std::function<void(const SkinEntry&)>& visit) const;
    std::size_t size() const { return m_entries.size(); }

    // Adds every entry of `other` that this skin lacks, sharing its attachments (or copying them when
    // `copyAttachments`, meshes as linked meshes when `meshesAsLinked`).
    void AddEntriesFrom(const Skin& other, bool copyAttachments = false, bool meshesAsLinked = false);

private:
    struct Key {
        int slot;
        std::string name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<std::string>{}(k.name) * 31u + std::hash<int>{}(k.slot);
        }
    };
    std::string m_name;
    std::vector<SkinEntry> m_entries;
    std::unordered_map<Key, std::size_t, KeyHash> m_index;
};

} // namespace engine
