#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMERDEEP_BLOCK_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLIMMERDEEP_BLOCK_POOL_OFF 1
#endif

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
    static void* allocate(std::size_t size) {
        void* block = tryAllocate(size);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    /// As allocate, but null when memory is out.
    static void* tryAllocate(std::size_t size) noexcept {
        // Here in the header, as every engine object made comes through it: the size is then known where
        // the object is made, and taking a block off its list is a handful of instructions.
        if (POOLED && size != 0 && size <= LARGEST_POOLED) {
            const std::size_t sizeClass = (size + STEP - 1) / STEP;
            FreeLists& lists = t_lists;
            if (FreeBlock* block = lists.heads[sizeClass]) {
                lists.heads[sizeClass] = block->next;
                --lists.count;
                return block;
            }
        }
        return fromSystem(size);
    }
    /// Takes back a block of `allocate` or `tryAllocate` (null is ignored).
    static void deallocate(void* block) noexcept {
        if (block == nullptr)
            return;
        const std::uint32_t sizeClass =
            *reinterpret_cast<const std::uint32_t*>(static_cast<char*>(block) - HEADER);
        if (sizeClass == 0) {
            toSystem(block);
            return;
        }
        FreeLists& lists = t_lists;
        auto* entry = static_cast<FreeBlock*>(block);
        entry->next = lists.heads[sizeClass];
        lists.heads[sizeClass] = entry;
        ++lists.count;
    }
    /// Blocks of this thread waiting on its free lists.
    static std::size_t freeBlockCount() noexcept { return t_lists.count; }
    /// False in a build with AddressSanitizer.
    static bool isPooling() noexcept { return POOLED; }

private:
    static constexpr std::size_t STEP = 16;
    static constexpr std::size_t HEADER = 16;
    static constexpr std::size_t CLASSES = LARGEST_POOLED / STEP + 1;
#ifdef GLIMMERDEEP_BLOCK_POOL_OFF
    static constexpr bool POOLED = false;
#else
    static constexpr bool POOLED = true;
#endif

    struct FreeBlock {
        FreeBlock* next;
    };
    struct FreeLists {
        std::array<FreeBlock*, CLASSES> heads;
        std::size_t count;
    };

    /// A block of the general allocator (a large one, or the first of its class), or null.
    static void* fromSystem(std::size_t size) noexcept;
    static void toSystem(void* block) noexcept;

    // Trivial and constant-initialised, so reaching them is one offset from the thread pointer and a
    // block freed while the process ends (a singleton's destructor) still finds them.
    static constinit thread_local FreeLists t_lists;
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
