/*
 * Keeps a list of line segments and draws them all again in each frame. The node's opacity is
 * applied to a copy of each colour while drawing, so the stored colours never fade for good.
 */
#include "engine/DrawNode.hpp"

#include "engine/Renderer.hpp"

namespace engine {

DrawNode* DrawNode::create() {
    auto* node = new (std::nothrow) DrawNode();
    return autoreleaseIfOk(node, node != nullptr && node->init());
}

void DrawNode::drawLine(const Point& from, const Point& to, float width, const Colour4& colour) {
    m_segments.push_back({from, to, width, colour});
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    const std::uint8_t opacity = getDisplayedOpacity();
    for (const Segment& segment : m_segments) {
        Colour4 colour = segment.colour;
        // Divides by 255 with rounding to the nearest: alpha 200 at opacity 128 gives (25600 +
        // 127) / 255 = 100, and 255 at 255 stays 255.
        colour.a = static_cast<std::uint8_t>((static_cast<unsigned>(colour.a) * opacity + 127) / 255);
        renderer.drawLine(transform, segment.from, segment.to, segment.width, colour);
    }
}

} // namespace engine
