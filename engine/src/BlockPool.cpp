// DESIGN
// Every block starts with a header of 16 bytes (so that what follows keeps the alignment of any object
// the general allocator would give) holding its size class: 0 for a block of the general allocator,
// else the number of 16-byte steps of the block. Freeing reads the class from there, so no caller needs
// to know the size, not even the delete that follows a constructor which threw. A free block keeps the
// link to the next free block of its class in its first bytes after the header.
//
// The lists are thread-local and trivially destructible: reaching them is one offset from the thread
// pointer, and a block freed while the process ends (a singleton's destructor) still finds them. The
// blocks on the lists of a thread that ends are not handed back; only the game's main thread makes
// engine objects.
#include "engine/BlockPool.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMERDEEP_BLOCK_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLIMMERDEEP_BLOCK_POOL_OFF 1
#endif

namespace engine {

namespace {

constexpr std::size_t STEP = 16;
constexpr std::size_t HEADER = 16;
constexpr std::size_t CLASSES = BlockPool::LARGEST_POOLED / STEP + 1;

#ifdef GLIMMERDEEP_BLOCK_POOL_OFF
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    std::array<FreeBlock*, CLASSES> heads;
    std::size_t count;
};

thread_local FreeLists t_lists{};

std::uint32_t& sizeClassOf(void* header) {
    return *static_cast<std::uint32_t*>(header);
}

void* fromSystem(std::size_t bytes, std::uint32_t sizeClass) noexcept {
    void* header = std::malloc(bytes);
    if (header == nullptr)
        return nullptr;
    sizeClassOf(header) = sizeClass;
    return static_cast<char*>(header) + HEADER;
}

} // namespace

void* BlockPool::tryAllocate(std::size_t size) noexcept {
    if (!POOLED || size > LARGEST_POOLED || size == 0)
        return size > SIZE_MAX - HEADER ? nullptr : fromSystem(HEADER + size, 0);
    const std::size_t sizeClass = (size + STEP - 1) / STEP;
    FreeLists& lists = t_lists;
    if (FreeBlock* block = lists.heads[sizeClass]) {
        lists.heads[sizeClass] = block->next;
        --lists.count;
        return block;
    }
    return fromSystem(HEADER + sizeClass * STEP, static_cast<std::uint32_t>(sizeClass));
}

void* BlockPool::allocate(std::size_t size) {
    void* block = tryAllocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void BlockPool::deallocate(void* block) noexcept {
    if (block == nullptr)
        return;
    void* header = static_cast<char*>(block) - HEADER;
    const std::uint32_t sizeClass = sizeClassOf(header);
    if (sizeClass == 0) {
        std::free(header);
        return;
    }
    FreeLists& lists = t_lists;
    auto* entry = static_cast<FreeBlock*>(block);
    entry->next = lists.heads[sizeClass];
    lists.heads[sizeClass] = entry;
    ++lists.count;
}

std::size_t BlockPool::freeBlockCount() noexcept {
    return t_lists.count;
}

bool BlockPool::isPooling() noexcept {
    return POOLED;
}

} // namespace engine
