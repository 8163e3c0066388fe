/*
 * Gives a window-sized node whose input hooks all do nothing, so a subclass overrides just those
 * it needs.
 */
#include "engine/Layer.hpp"

#include "engine/Director.hpp"

namespace engine {

Layer* Layer::create() {
    auto* node = new (std::nothrow) Layer();
    return autoreleaseIfOk(node, node != nullptr && node->init());
}

bool Layer::init() {
    if (!Node::init())
        return false;
    // With the anchor ignored for placement, position (0, 0) puts the lower-left corner there,
    // while rotation and scale still pivot on the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch* /*touch*/, Event* /*event*/) {
    return false;
}
void Layer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onKeyPressed(KeyCode /*key*/, Event* /*event*/) {}
void Layer::onKeyReleased(KeyCode /*key*/, Event* /*event*/) {}

} // namespace engine
