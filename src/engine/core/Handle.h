#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// A generation-checked reference: {slot index, generation}. A handle to a freed slot never resolves
// again, even after the slot is reused, so "is it still there?" is one lookup everywhere.
// `Tag` only keeps handle kinds apart (Handle<struct ObjectTag> vs Handle<struct BodyTag>).
template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 is never issued: a default handle is "none"

    constexpr bool isNone() const { return generation == 0; }
    constexpr explicit operator bool() const { return generation != 0; }
    friend constexpr bool operator==(Handle a, Handle b) { return a.index == b.index && a.generation == b.generation; }

    // Packs into 64 bits, for user-data fields of physics libraries and for hash keys.
    constexpr std::uint64_t Pack() const { return (std::uint64_t(generation) << 32) | index; }
    static constexpr Handle Unpack(std::uint64_t v) { return Handle{std::uint32_t(v & 0xffffffffu), std::uint32_t(v >> 32)}; }
};

// Dense storage addressed by handles. Values live in slots that are reused; each reuse bumps the
// slot's generation so older handles go stale. Not thread-safe; main thread only.
template <class Tag, class T>
class SlotMap {
public:
    using HandleType = Handle<Tag>;

    // Stores a value; the map owns it until Erase.
    HandleType Insert(T value) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = std::uint32_t(m_slots.size());
            m_slots.push_back(Slot{});
        }
        Slot& slot = m_slots[index];
        slot.value.emplace(std::move(value));
        if (++slot.generation == 0) slot.generation = 1; // wrapped: skip the "none" generation
        ++m_count;
        return HandleType{index, slot.generation};
    }

    // The value, or nullptr when the handle is stale or none. The pointer is valid until the next Insert.
    T* Get(HandleType h) {
        if (h.isNone() || h.index >= m_slots.size()) return nullptr;
        Slot& slot = m_slots[h.index];
        if (slot.generation != h.generation || !slot.value) return nullptr;
        return &*slot.value;
    }
    const T* Get(HandleType h) const { return const_cast<SlotMap*>(this)->Get(h); }
    bool Contains(HandleType h) const { return Get(h) != nullptr; }

    // Frees the slot; returns false when the handle was already stale.
    bool Erase(HandleType h) {
        if (!Get(h)) return false;
        m_slots[h.index].value.reset();
        m_free.push_back(h.index);
        --m_count;
        return true;
    }

    std::size_t size() const { return m_count; }

    // Visits every live value in slot order. The callback must not insert or erase.
    template <class F>
    void ForEach(F&& f) {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].value) f(HandleType{i, m_slots[i].generation}, *m_slots[i].value);
        }
    }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_count = 0;
};

} // namespace engine

template <class Tag>
struct std::hash<engine::Handle<Tag>> {
    std::size_t operator()(engine::Handle<Tag> h) const noexcept { return std::hash<std::uint64_t>{}(h.Pack()); }
};
