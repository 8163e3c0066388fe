#pragma once

#include "engine/Colour.hpp"
#include "engine/Layer.hpp"

namespace engine {

/// A layer filled with one colour at one opacity (a solid quad of its content size).
class ColourLayer : public Layer {
public:
    /// Full canvas, transparent black.
    static ColourLayer* create();
    /// Full canvas in `colour`; its alpha becomes the layer's opacity.
    static ColourLayer* create(const Colour4& colour);
    static ColourLayer* create(const Colour4& colour, float width, float height);
    bool init() override;
    virtual bool initWithColour(const Colour4& colour, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ColourLayer() = default;
};

} // namespace engine
