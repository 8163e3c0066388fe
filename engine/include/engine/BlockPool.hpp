#pragma once

#include <cstddef>
#include <new>

namespace engine {

/// Free lists of memory blocks, one per size (in steps of 16 bytes up to `LARGEST_POOLED`). Engine
/// objects come from here: a game makes and drops actions by the thousand, and a block taken back from
/// its free list costs a few instructions where the general allocator's free path costs a hundred.
/// A block is never handed back to the system, so the lists hold at most what was once alive at the same
/// time. Each thread has its own lists; a block may be freed on another thread than the one that took
/// it. Larger requests go to the general allocator. In a build with AddressSanitizer every block goes to
/// the general allocator, so that a use after free is still caught.
class BlockPool {
public:
    static constexpr std::size_t LARGEST_POOLED = 1024;

    /// A block of at least `size` bytes, aligned for any object of that size; throws std::bad_alloc.
    static void* allocate(std::size_t size);
    /// As allocate, but null when memory is out.
    static void* tryAllocate(std::size_t size) noexcept;
    /// Takes back a block of `allocate` or `tryAllocate` (null is ignored).
    static void deallocate(void* block) noexcept;
    /// Blocks of this thread waiting on its free lists.
    static std::size_t freeBlockCount() noexcept;
    /// False in a build with AddressSanitizer.
    static bool isPooling() noexcept;
};

/// A standard allocator over the block pool, for the containers of pooled objects.
template <class T> struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(BlockPool::allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { BlockPool::deallocate(block); }

    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

} // namespace engine
