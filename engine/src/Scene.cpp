#include "engine/Scene.hpp"

#include "engine/Director.hpp"

namespace engine {

Scene* Scene::create() {
    auto* node = new (std::nothrow) Scene();
    return autoreleaseIfOk(node, node != nullptr && node->init());
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
