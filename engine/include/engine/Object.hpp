#pragma once

#include "engine/AutoreleasePool.hpp"
#include "engine/BlockPool.hpp"

#include <cassert>
#include <new>
#include <utility>

namespace engine {

/// Base of every engine object that is shared through intrusive reference counting.
///
/// A new object starts with a count of 1, owned by whoever called `new`. `create` functions hand that
/// reference to the current autorelease pool (`autorelease()`), so the object lives until the end of the
/// frame unless someone retains it; adding a node to a parent, running an action or registering a listener
/// retains. `release()` deletes the object when the count reaches 0. Objects are main-thread only.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Adds one reference.
    void retain() {
        assert(m_referenceCount > 0 && "retain of a dead object");
        ++m_referenceCount;
    }
    /// Drops one reference; deletes the object when none is left. Releasing an object whose count is
    /// already 0 is a programmer error (asserted).
    void release() {
        assert(m_referenceCount > 0 && "release of a dead object");
        if (--m_referenceCount == 0)
            delete this;
    }
    /// Hands one reference to the current autorelease pool, which releases it when the frame ends. Here in
    /// the header, as every object made goes through it.
    Object* autorelease() {
        AutoreleasePool::getInstance().addObject(this);
        return this;
    }
    /// The number of references held, including those held by the autorelease pool.
    unsigned getReferenceCount() const { return m_referenceCount; }

    // Objects live in the engine's block pool: actions and the pieces' nodes come and go many times a
    // second, and the pool takes a block back in a few instructions.
    static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return BlockPool::tryAllocate(size);
    }
    static void operator delete(void* block) noexcept { BlockPool::deallocate(block); }
    static void operator delete(void* block, const std::nothrow_t&) noexcept { BlockPool::deallocate(block); }

protected:
    Object() = default;

private:
    unsigned m_referenceCount = 1;
};

/// Finishes a `create` function: hands `object` to the autorelease pool when `ok`, else deletes it and
/// returns null:  `auto* n = new (std::nothrow) MyNode(); return autoreleaseIfOk(n, n && n->init());`
template <class T> T* autoreleaseIfOk(T* object, bool ok) {
    if (object != nullptr && ok) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Builds a `T` (its default constructor must be accessible here), calls its `init(args...)`, and hands
/// the object to the autorelease pool. Returns null (and deletes the object) when `init` returns false.
template <class T, class... Args> T* createAndInit(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object != nullptr && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
