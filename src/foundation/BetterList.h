/*
 * Stores elements in a fixed-length array that is swapped for another when it is full or trimmed.
 * Each swap asks the pool for an array, moves the elements across, then blanks the old array and
 * hands it back. The pool keeps one node per array length, sorted by length so it can be searched
 * by halving. Requests and returns also drive the clean-up, which looks at one node per frame at
 * most.
 */
#pragma once
// A growable list whose backing arrays come from, and go back to, a pool shared by every list of the
// same element type, so lists that come and go every frame stop allocating. Arrays of a length that
// is not a power of two leave the pool after 12000 frames unused. Main thread only (the pool is
// shared per element type).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "foundation/BufferPoolNodeList.h"

template <class T>
class BetterList {
public:
    using Buffer = std::shared_ptr<std::vector<T>>; // an array of fixed length (its size)
    using CompareFunc = std::function<int(const T& left, const T& right)>;

    struct BufferPoolNode {
        int bufferLength = 0;
        // Set when the node is created, when a growing list picks it for its waiting arrays, and
        // when clean-up empties it.
        std::int64_t lastUsedFrame = 0;
        std::list<Buffer> bufferPool; // free arrays of exactly bufferLength elements, oldest first
    };

    static constexpr std::int64_t collectCondition = 12000;

    // Null until something needs room, and again after Release. Growing or trimming replaces it,
    // so pointers from begin() and references to elements do not last beyond that.
    Buffer buffer;
    // Number of elements in use, from 0 to Capacity(); slots beyond it may hold old values.
    int size = 0;

    BetterList() = default;
    ~BetterList() { Release(); }
    BetterList(const BetterList&) = delete;
    BetterList& operator=(const BetterList&) = delete;

    int Capacity() const { return buffer ? static_cast<int>(buffer->size()) : 0; }

    // No check against size (as an array would).
    T& operator[](int i) { return (*buffer)[i]; }
    const T& operator[](int i) const { return (*buffer)[i]; }
    T* begin() { return buffer ? buffer->data() : nullptr; }
    T* end() { return buffer ? buffer->data() + size : nullptr; }

    // Taking the item by value lets a caller add one of the list's own elements even when the
    // array is replaced first.
    void Add(T item) {
        if (!buffer || size == Capacity()) ResizeBuffer(true, 1);
        (*buffer)[size++] = std::move(item);
    }
    void AddRange(const std::vector<T>* collection, int rangeCount) { InsertRange(size, collection, rangeCount); }
    // An index that is negative or not below size appends instead of failing.
    void Insert(int index, T item) {
        if (!buffer || size == Capacity()) ResizeBuffer(true, 1);
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i) (*buffer)[i] = std::move((*buffer)[i - 1]);
            (*buffer)[index] = std::move(item);
            ++size;
        } else {
            (*buffer)[size++] = std::move(item);
        }
    }
    void InsertRange(int index, const std::vector<T>* collection, int rangeCount) {
        InsertRange(index, 0, collection, rangeCount);
    }
    // Throws std::out_of_range when index or collectionStartIndex is negative or beyond size.
    void InsertRange(int index, int collectionStartIndex, const std::vector<T>* collection, int rangeCount) {
        // A null collection returns before the range check, so it does not throw even with a bad
        // index.
        if (collection == nullptr) return;
        if (index < 0 || index > size || collectionStartIndex < 0 || collectionStartIndex > size)
            throw std::out_of_range("BetterList::InsertRange");
        const int available = static_cast<int>(collection->size()) - collectionStartIndex;
        // Asking for too much is cut down, not refused: a rangeCount of 10 on a 4-element
        // collection from 0 inserts 4.
        const int n = std::min({static_cast<int>(collection->size()), rangeCount, std::max(available, 0)});
        if (n <= 0) return;
        if (!buffer || Capacity() < size + n) ResizeBuffer(true, size + n);
        // Goes from the back so no element is overwritten before it has moved. With size 5, index
        // 2 and n 3, slots 4, 3, 2 move to 7, 6, 5.
        for (int i = size - 1; i >= index; --i) (*buffer)[i + n] = std::move((*buffer)[i]);
        for (int i = 0; i < n; ++i) (*buffer)[index + i] = (*collection)[collectionStartIndex + i];
        size += n;
    }
    // Growth rules apply, so the result may be larger: reserving 10 on a new list gives at least
    // 32.
    void Reserve(int capacity) {
        if (!buffer || Capacity() < capacity) ResizeBuffer(true, capacity);
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        for (int i = 0; buffer && i < size; ++i)
            if ((*buffer)[i] == item) return i;
        return -1;
    }
    bool Remove(const T& item) {
        const int at = IndexOf(item);
        if (at < 0) return false;
        RemoveAt(at);
        return true;
    }
    // An index out of range is ignored. The freed last slot is reset so it does not keep the
    // removed element's resources alive.
    void RemoveAt(int index) {
        if (index < 0 || index >= size) return;
        for (int i = index; i < size - 1; ++i) (*buffer)[i] = std::move((*buffer)[i + 1]);
        --size;
        (*buffer)[size] = T{};
    }
    // The last element, removed; none when empty.
    std::optional<T> Pop() {
        if (!buffer || size == 0) return std::nullopt;
        T item = std::move((*buffer)[--size]);
        (*buffer)[size] = T{};
        return item;
    }
    // Keeps the array and its elements; what they own is let go only when slots are overwritten or
    // the array is recycled.
    void Clear() { size = 0; }
    void Release() {
        size = 0;
        RecycleBuffer(std::move(buffer));
        buffer.reset();
    }
    // Strips the spare room by moving to an array of exactly size elements; an empty list gives
    // its array back and holds none.
    void Trim() {
        if (size <= 0) {
            RecycleBuffer(std::move(buffer));
            buffer.reset();
        } else if (size < Capacity()) {
            ResizeBuffer(false, size);
        }
    }
    // Trims and answers the list's own array (not a copy); none when empty.
    Buffer ToArray() {
        Trim();
        return buffer;
    }
    // A stable exchange sort: equal elements keep their order.
    void Sort(const CompareFunc& comparer) {
        int start = 0;
        const int last = size - 1;
        bool changed = true;
        while (changed) {
            changed = false;
            for (int i = start; i < last; ++i) {
                if (comparer((*buffer)[i], (*buffer)[i + 1]) > 0) {
                    std::swap((*buffer)[i], (*buffer)[i + 1]);
                    changed = true;
                } else if (!changed) {
                    // Until the first swap of a pass, start trails one behind i. If that swap is
                    // at 5, start is 3: the pairs before it are in order, and the element moved
                    // down can go only one step further next pass.
                    start = i == 0 ? 0 : i - 1;
                }
            }
            if (start >= last) break;
        }
    }

    // ---- the pool (shared by all lists of T) ----
    static BufferPoolNodeList<std::shared_ptr<BufferPoolNode>>& BufferMap() { return Pool().map; }
    // Empties the pool (tests).
    static void ResetPool() { Pool() = PoolState{}; }

private:
    // One per element type, living in the function-local static of Pool().
    struct PoolState {
        BufferPoolNodeList<std::shared_ptr<BufferPoolNode>> map; // sorted by bufferLength
        int collectIndex = 0;
        std::int64_t lastCleanFrame = -1;
    };
    static PoolState& Pool() {
        static PoolState state;
        return state;
    }
    static std::int64_t Now() { return engine::Time::frameCount(); }

    // Moves the list to another array. Growing accepts any pooled array of at least minimum and
    // otherwise creates one of desired length; trimming needs the exact length.
    void ResizeBuffer(bool grow, int min) {
        const int old = Capacity();
        int minimum, desired;
        if (grow) {
            minimum = std::max({old + 1, 32, min});
            desired = std::max(2 * old, 32);
            // Rounds to multiples of 64 that always cover min: going from 32 to hold 100, doubling
            // gives only 64, so desired is 100 / 32 * 64 = 192.
            if (desired < min) desired = (std::max(32, min) / 32) * 64;
        } else {
            minimum = desired = min;
        }
        const std::shared_ptr<BufferPoolNode> node = GetCachedBufferPoolNode(minimum, desired, !grow);
        Buffer fresh;
        if (node && !node->bufferPool.empty()) {
            fresh = std::move(node->bufferPool.front());
            node->bufferPool.pop_front();
        } else {
            fresh = std::make_shared<std::vector<T>>(static_cast<std::size_t>(node ? node->bufferLength : desired));
        }
        for (int i = 0; i < size; ++i) (*fresh)[i] = std::move((*buffer)[i]);
        // Only after the elements have moved out, because recycling blanks the old array.
        RecycleBuffer(std::move(buffer));
        buffer = std::move(fresh);
    }

    // Binary search by length: the match or the insertion point.
    static int LowerBound(int length) {
        auto& map = Pool().map;
        int lo = 0, hi = map.size;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (map[mid]->bufferLength < length) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }

    // Finds or creates the node to take from or return to. When not strict, the first node from
    // minLength up with a waiting array wins, so a need of 33 may take a pooled 48 rather than
    // allocate 64. The returned node can have no waiting arrays; the caller then allocates.
    static std::shared_ptr<BufferPoolNode> GetCachedBufferPoolNode(int minLength, int desiredLength, bool strict) {
        CleanOldBuffer();
        auto& map = Pool().map;
        if (map.size > 0) {
            int i = LowerBound(minLength);
            if (!strict) {
                for (; i < map.size; ++i) {
                    if (!map[i]->bufferPool.empty()) {
                        map[i]->lastUsedFrame = Now();
                        return map[i];
                    }
                }
            } else if (i < map.size && map[i]->bufferLength == minLength) {
                return map[i];
            }
        }
        const int at = LowerBound(desiredLength);
        if (at < map.size && map[at]->bufferLength == desiredLength) return map[at];
        auto node = std::make_shared<BufferPoolNode>();
        node->bufferLength = desiredLength;
        node->lastUsedFrame = Now();
        // Inserting at the lower bound keeps the map sorted, which both searches depend on.
        map.Insert(at, node);
        return node;
    }

    static void RecycleBuffer(Buffer old) {
        if (!old) return;
        const int length = static_cast<int>(old->size());
        // Blanking releases what the elements own and ensures the next list receives default
        // values.
        for (T& item : *old) item = T{};
        // Released arrays queue behind the ones already waiting; takers take the front one.
        GetCachedBufferPoolNode(length, length, true)->bufferPool.push_back(std::move(old));
    }

    static void CleanOldBuffer() {
        PoolState& pool = Pool();
        const std::int64_t now = Now();
        // Many lists may call within a frame; only the first call does any work.
        if (pool.lastCleanFrame == now) return;
        pool.lastCleanFrame = now;
        if (pool.map.size == 0) return;
        if (pool.collectIndex >= pool.map.size) pool.collectIndex = 0;
        // Nodes are visited in turn, so with 10 nodes each is looked at about every tenth cleaning
        // frame.
        BufferPoolNode& node = *pool.map[pool.collectIndex++];
        const int length = node.bufferLength;
        const bool powerOfTwo = (length & (length - 1)) == 0;
        if (!powerOfTwo && now - node.lastUsedFrame >= collectCondition) {
            // Drops the arrays but keeps the node, so the map's order and indices do not change.
            node.bufferPool.clear();
            node.lastUsedFrame = now;
        }
    }
};
