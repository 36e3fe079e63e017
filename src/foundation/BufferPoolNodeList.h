#pragma once
// The plain growable list that holds the pooled lists' buffer pool, sorted by its user. Main thread.
#include <memory>
#include <utility>

template <class T>
class BufferPoolNodeList {
public:
    std::unique_ptr<T[]> buffer;
    int bufferLength = 0;
    int size = 0;

    void Add(T item) {
        if (!buffer || size == bufferLength) EnsureCapacity();
        buffer[size++] = std::move(item);
    }
    // For 0 <= index < size shifts the tail up and puts the item there; otherwise appends.
    void Insert(int index, T item) {
        if (!buffer || size == bufferLength) EnsureCapacity();
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i) buffer[i] = std::move(buffer[i - 1]);
            buffer[index] = std::move(item);
            ++size;
        } else {
            buffer[size++] = std::move(item);
        }
    }
    int Count() const { return size; }
    T& operator[](int i) { return buffer[i]; }
    const T& operator[](int i) const { return buffer[i]; }

    // Twice the old length, 4 the first time, keeping the elements.
    void EnsureCapacity() {
        const int length = bufferLength == 0 ? 4 : bufferLength * 2;
        auto grown = std::make_unique<T[]>(length);
        for (int i = 0; i < size; ++i) grown[i] = std::move(buffer[i]);
        buffer = std::move(grown);
        bufferLength = length;
    }
};
