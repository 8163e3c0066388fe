#pragma once

#include <vector>

namespace engine {

class Object;

/// Holds one reference to each object handed to it and releases them all at once. The director drains
/// the pool at the end of every frame (`Director::mainLoop`). Main thread only.
class AutoreleasePool {
public:
    /// The process's pool.
    static AutoreleasePool& getInstance() {
        // Never destroyed: objects may still be autoreleased while the process shuts down. Here in the
        // header, as every object a frame makes comes through it.
        static AutoreleasePool* pool = new AutoreleasePool();
        return *pool;
    }

    /// Takes over one reference of `object`.
    void addObject(Object* object) { m_objects.push_back(object); }
    /// Releases every object held. Objects autoreleased while draining are released in the same drain.
    /// Asked at the end of every frame, most of which made next to nothing: an empty pool returns here.
    void clear() {
        if (!m_objects.empty())
            drain();
    }
    /// True when `object` is held (possibly several times).
    bool contains(const Object* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    void drain();

    std::vector<Object*> m_objects;
    std::vector<Object*> m_spare; // empty; its room serves the next drain
};

} // namespace engine
