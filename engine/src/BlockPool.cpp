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
// engine objects. Taking a block off its list and putting it back are in the header; here is what goes
// to the general allocator.
#include "engine/BlockPool.hpp"

#include <cstdint>
#include <cstdlib>

namespace engine {

constinit thread_local BlockPool::FreeLists BlockPool::t_lists{};

void* BlockPool::fromSystem(std::size_t size) noexcept {
    std::uint32_t sizeClass = 0;
    std::size_t bytes = 0;
    if (POOLED && size != 0 && size <= LARGEST_POOLED) {
        sizeClass = static_cast<std::uint32_t>((size + STEP - 1) / STEP);
        bytes = HEADER + sizeClass * STEP;
    } else {
        if (size > SIZE_MAX - HEADER)
            return nullptr;
        bytes = HEADER + size;
    }
    void* header = std::malloc(bytes);
    if (header == nullptr)
        return nullptr;
    *static_cast<std::uint32_t*>(header) = sizeClass;
    return static_cast<char*>(header) + HEADER;
}

void BlockPool::toSystem(void* block) noexcept {
    std::free(static_cast<char*>(block) - HEADER);
}

} // namespace engine
