#pragma once

#include "engine/Colour.hpp"
#include "engine/Node.hpp"

#include <vector>

namespace engine {

/// A node that draws thick line segments it was given, in its own coordinates. (A node can also draw
/// anything itself by overriding `Node::draw` and calling the renderer's primitives.)
class DrawNode : public Node {
public:
    struct Segment {
        Point from;
        Point to;
        float width;
        Colour4 colour;
    };

    static DrawNode* create();

    void drawLine(const Point& from, const Point& to, float width, const Colour4& colour);
    void clear() { m_segments.clear(); }
    const std::vector<Segment>& getSegments() const { return m_segments; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    DrawNode() = default;

private:
    std::vector<Segment> m_segments;
};

} // namespace engine
