/*
 * Stores a skin's attachments in a vector that keeps insertion order, with a hash map from slot
 * and name to the position in that vector. Lookups go through the map, while walks read the
 * vector. Both must change together, so that each map value stays the position of its own entry.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

void Skin::SetAttachment(int slotIndex, std::string_view name, std::shared_ptr<Attachment> attachment) {
    if (!attachment) {
        RemoveAttachment(slotIndex, name);
        return;
    }
    Key key{slotIndex, std::string(name)};
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_entries[it->second].attachment = std::move(attachment);
        return;
    }
    // The size before the push is the new entry's position. The map copies the key, so the name
    // can then be moved into the entry.
    m_index.emplace(key, m_entries.size());
    m_entries.push_back(SkinEntry{slotIndex, std::move(key.name), std::move(attachment)});
}

std::shared_ptr<Attachment> Skin::GetAttachment(int slotIndex, std::string_view name) const {
    auto it = m_index.find(Key{slotIndex, std::string(name)});
    return it == m_index.end() ? nullptr : m_entries[it->second].attachment;
}

bool Skin::RemoveAttachment(int slotIndex, std::string_view name) {
    auto it = m_index.find(Key{slotIndex, std::string(name)});
    if (it == m_index.end()) return false;
    const std::size_t at = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(at));
    // Later entries moved down one place: after removing position 1 of three, the entry at 2 is
    // found at 1.
    for (auto& [k, i] : m_index)
        if (i > at) --i;
    return true;
}

std::vector<SkinEntry> Skin::GetAttachments(int slotIndex) const {
    std::vector<SkinEntry> out;
    for (const auto& e : m_entries)
        if (e.slotIndex == slotIndex) out.push_back(e);
    return out;
}

void Skin::ForEachEntry(const std::function<void(const SkinEntry&)>& visit) const {
    for (const auto& e : m_entries) visit(e);
}

void Skin::AddEntriesFrom(const Skin& other, bool copyAttachments, bool meshesAsLinked) {
    for (const auto& e : other.m_entries) {
        if (m_index.count(Key{e.slotIndex, e.name})) continue;
        // A stored attachment is never null, because setting null removes the entry, so it can be
        // dereferenced here.
        SetAttachment(e.slotIndex, e.name, copyAttachments ? CopyAttachment(*e.attachment, meshesAsLinked) : e.attachment);
    }
}

} // namespace engine
