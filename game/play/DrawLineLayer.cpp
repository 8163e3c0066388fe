/*
 * Builds a layer from two end points and a colour, and strokes the line between them whenever draw
 * is called.
 */
#include "play/DrawLineLayer.h"

#include "engine/Renderer.hpp"

#include <new>

DrawLineLayer* DrawLineLayer::createDrawLineLayer(const engine::Point& start, const engine::Point& end,
                                                  const engine::Colour& color) {
    auto* layer = new (std::nothrow) DrawLineLayer();
    if (layer != nullptr && layer->init(start, end, color)) {
        layer->autorelease();
        return layer;
    }
    // Reached with null when the allocation failed, which delete accepts, or with a layer whose
    // init failed and that was never autoreleased.
    delete layer;
    return nullptr;
}

bool DrawLineLayer::init(const engine::Point& start, const engine::Point& end, const engine::Colour& color) {
    if (!engine::Layer::init()) {
        return false;
    }
    startPos = start;
    endPos = end;
    color3B = color;
    return true;
}

void DrawLineLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    renderer.drawLine(transform, startPos, endPos, 10.f, engine::Colour4(color3B, 255));
}
