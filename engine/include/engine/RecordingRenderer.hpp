#pragma once

#include "engine/Renderer.hpp"

#include <string>
#include <vector>

namespace engine {

/// A renderer that lists what it was asked to draw, for tests of the traversal.
class RecordingRenderer : public Renderer {
public:
    enum class Kind { TexturedQuad, SolidQuad, Line, BeginStencil, BeginClippedContent, EndClipping };

    struct Primitive {
        Kind kind;
        std::string textureKey; // textured quads
        Rect textureRect;
        AffineTransform transform;
        Size size;
        Colour4 colour; // tint or fill colour
        Point from, to; // lines
        float width = 0.f;
        float alphaThreshold = 0.f;
        bool inverted = false;
        /// World position of the quad's centre (size / 2 through the transform).
        Point worldCentre() const { return transform.apply(Point(size.width / 2.f, size.height / 2.f)); }
    };

    void beginFrame(const Size& designSize, const Colour4& clearColour) override;
    void endFrame() override { ++m_framesEnded; }
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawSolidQuad(const AffineTransform& transform, const Size& size, const Colour4& colour) override;
    void drawLine(const AffineTransform& transform, const Point& from, const Point& to, float width,
                  const Colour4& colour) override;
    void beginStencil(float alphaThreshold) override;
    void beginClippedContent(bool inverted) override;
    void endClipping() override;

    /// What the last frame drew (cleared by `beginFrame`).
    const std::vector<Primitive>& getPrimitives() const { return m_primitives; }
    int getFramesBegun() const { return m_framesBegun; }
    int getFramesEnded() const { return m_framesEnded; }

private:
    std::vector<Primitive> m_primitives;
    int m_framesBegun = 0;
    int m_framesEnded = 0;
};

} // namespace engine
