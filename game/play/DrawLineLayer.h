/*
 * Declares a layer that keeps a line's ends and colour as plain state, which draw reads afresh, so
 * a setter shows at the next draw.
 */
#pragma once

#include "engine/Colour.hpp"
#include "engine/Geometry.hpp"
#include "engine/Layer.hpp"

// A layer that draws one thick line, 10 units wide, in its own coordinates.
class DrawLineLayer : public engine::Layer {
public:
    // Null when initialisation fails.
    static DrawLineLayer* createDrawLineLayer(const engine::Point& start, const engine::Point& end,
                                              const engine::Colour& color);

    virtual bool init(const engine::Point& start, const engine::Point& end, const engine::Colour& color);
    virtual engine::Point getStartPos() { return startPos; }
    // Moves the line only: the content size, which drawLineEffects sets from the same geometry,
    // does not follow.
    virtual void setStartPos(engine::Point p) { startPos = p; }
    virtual engine::Point getEndPos() { return endPos; }
    virtual void setEndPos(engine::Point p) { endPos = p; }
    virtual engine::Colour getColor3B() { return color3B; }
    virtual void setColor3B(engine::Colour c) { color3B = c; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

protected:
    // Protected so that outside code goes through the factory, which hands out a layer only after
    // init succeeded.
    DrawLineLayer() = default;
    using engine::Layer::init;

private:
    engine::Point startPos;
    engine::Point endPos;
    engine::Colour color3B;
};
