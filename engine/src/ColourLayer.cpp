/*
 * Fills a layer's content rectangle with one colour. The given colour is split into the node's
 * colour and opacity, and draw() joins the displayed values again, so later changes to either show
 * in the next frame. When no size is given, the window size at creation is taken and not followed
 * afterwards.
 */
#include "engine/ColourLayer.hpp"

#include "engine/Director.hpp"
#include "engine/Renderer.hpp"

namespace engine {

ColourLayer* ColourLayer::create() {
    auto* layer = new (std::nothrow) ColourLayer();
    return autoreleaseIfOk(layer, layer != nullptr && layer->init());
}

ColourLayer* ColourLayer::create(const Colour4& colour) {
    const Size size = Director::getInstance()->getWinSize();
    return create(colour, size.width, size.height);
}

ColourLayer* ColourLayer::create(const Colour4& colour, float width, float height) {
    auto* layer = new (std::nothrow) ColourLayer();
    return autoreleaseIfOk(layer, layer != nullptr && layer->initWithColour(colour, width, height));
}

bool ColourLayer::init() {
    const Size size = Director::getInstance()->getWinSize();
    // Alpha 0: such a layer stays invisible until it is given some opacity.
    return initWithColour(Colour4(0, 0, 0, 0), size.width, size.height);
}

bool ColourLayer::initWithColour(const Colour4& colour, float width, float height) {
    if (!Layer::init())
        return false;
    setContentSize(Size(width, height));
    setColour(colour.rgb());
    setOpacity(colour.a);
    return true;
}

void ColourLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    renderer.drawSolidQuad(transform, getContentSize(), Colour4(getDisplayedColour(), getDisplayedOpacity()));
}

} // namespace engine
