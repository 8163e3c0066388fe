#include "engine/AutoreleasePool.hpp"

#include "engine/Object.hpp"

#include <algorithm>

namespace engine {

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; loop until nothing is left.
    // The batches trade their room with the pool's list, so a frame's drain allocates nothing; a drain
    // from a destructor below finds no spare room and makes its own.
    while (!m_objects.empty()) {
        std::vector<Object*> batch = std::move(m_spare);
        batch.clear();
        batch.swap(m_objects);
        for (Object* object : batch)
            object->release();
        batch.clear();
        m_spare = std::move(batch);
    }
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
