#include "engine/Object.hpp"

#include "engine/AutoreleasePool.hpp"

namespace engine {

Object::~Object() = default;

Object* Object::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

} // namespace engine
