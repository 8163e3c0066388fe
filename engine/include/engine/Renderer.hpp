#pragma once

#include "engine/AffineTransform.hpp"
#include "engine/Colour.hpp"
#include "engine/Geometry.hpp"

namespace engine {

class Texture;

/// A textured quad: `textureRect` (pixels, origin top left of the image) of `texture` stretched over the
/// quad (0, 0)–(size) of the node's coordinates, mapped to the world by `transform`, multiplied by
/// `tint` (colour and, as alpha, the displayed opacity).
struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect textureRect;
    AffineTransform transform;
    Size size;
    Colour4 tint;
    bool flippedX = false;
    bool flippedY = false;
};

/// What the scene traversal draws with. The core decides what to draw (z-order, visibility, world
/// transforms, cascading opacity and colour); a renderer only draws primitives into its frame, whose
/// coordinates are the design canvas (origin bottom left).
///
/// Clipping protocol, nestable: `beginStencil(threshold)`, then the stencil subtree's primitives (which
/// only mark coverage: a pixel counts where the primitive's alpha is above the threshold; a threshold
/// of 1 counts every pixel a primitive covers), then `beginClippedContent(inverted)`, then the content
/// (drawn only where the stencil marked, or only where it did not when inverted, and inside any outer
/// clip), then `endClipping()`.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame of the design size, cleared to `clearColour`.
    virtual void beginFrame(const Size& designSize, const Colour4& clearColour) = 0;
    virtual void endFrame() = 0;

    virtual void drawTexturedQuad(const TexturedQuad& quad) = 0;
    /// A quad (0, 0)–(size) in one colour (colour layers, layout backgrounds).
    virtual void drawSolidQuad(const AffineTransform& transform, const Size& size, const Colour4& colour) = 0;
    /// A straight line of `width` (design units) between two points of the node's coordinates.
    virtual void drawLine(const AffineTransform& transform, const Point& from, const Point& to, float width,
                          const Colour4& colour) = 0;

    virtual void beginStencil(float alphaThreshold) = 0;
    virtual void beginClippedContent(bool inverted) = 0;
    virtual void endClipping() = 0;
};

} // namespace engine
