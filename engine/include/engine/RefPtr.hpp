#pragma once

#include <cstddef>
#include <utility>

namespace engine {

/// A strong reference to an `Object`: retains on copy, releases on destruction. Use it to keep an object
/// (an action kept for later, a node snapshot) alive past the end of the frame.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    /// Retains `object` (if any).
    RefPtr(T* object) : m_object(object) {
        if (m_object != nullptr)
            m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    /// Releases the held object (if any) and holds `object` instead (retained).
    void reset(T* object = nullptr) {
        if (object != nullptr)
            object->retain();
        T* old = std::exchange(m_object, object);
        if (old != nullptr)
            old->release();
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const RefPtr& other) const { return m_object == other.m_object; }
    bool operator==(const T* other) const { return m_object == other; }

private:
    T* m_object = nullptr;
};

} // namespace engine
