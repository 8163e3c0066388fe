#include "engine/Object.hpp"

#include "engine/AutoreleasePool.hpp"

#include <cassert>

namespace engine {

Object::~Object() = default;

void Object::retain() {
    assert(m_referenceCount > 0 && "retain of a dead object");
    ++m_referenceCount;
}

void Object::release() {
    assert(m_referenceCount > 0 && "release of a dead object");
    if (--m_referenceCount == 0)
        delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

} // namespace engine
