#pragma once
// A plain single object of type T, made on first use (T needs a public parameterless constructor and
// derives from Singleton<T>). Main thread only.
#include <memory>

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    // The instance, made (and Init run) on first use. Owned by the class until Release.
    static T* Instance() {
        if (!Slot()) {
            Slot() = std::make_unique<T>();
            Slot()->Init();
        }
        return Slot().get();
    }

    // Forgets the instance without calling Dispose; the next Instance makes a fresh one. Pointers to
    // the old one are no longer valid.
    static void Release() { Slot().reset(); }

    virtual void Init() {}
    virtual void Dispose() = 0;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> m_instance;
        return m_instance;
    }
};
