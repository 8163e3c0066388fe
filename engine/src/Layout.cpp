/*
 * Draws an optional solid background for a container widget and can clip the widget's subtree to
 * its own rectangle. Clipping wraps the inherited traversal in a stencil pass, so draw() itself
 * needs no knowledge of it.
 */
#include "engine/Layout.hpp"

#include "engine/Renderer.hpp"

namespace engine {

Layout* Layout::create() {
    auto* layout = new (std::nothrow) Layout();
    return autoreleaseIfOk(layout, layout != nullptr && layout->init());
}

bool Layout::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint(Point::ZERO);
    return true;
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_backgroundType != BackgroundType::Solid)
        return;
    const Colour tint = getDisplayedColour();
    // The products are computed as int before the narrowing cast, and the division drops the
    // fraction: 200 * 128 / 255 gives 100.
    const Colour colour(static_cast<std::uint8_t>(m_backgroundColour.r * tint.r / 255),
                        static_cast<std::uint8_t>(m_backgroundColour.g * tint.g / 255),
                        static_cast<std::uint8_t>(m_backgroundColour.b * tint.b / 255));
    const auto alpha =
        static_cast<std::uint8_t>(static_cast<unsigned>(m_backgroundOpacity) * getDisplayedOpacity() / 255);
    renderer.drawSolidQuad(transform, getContentSize(), Colour4(colour, alpha));
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!m_clipping || !isVisible()) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    // The stencil quad needs this node's full transform, while Widget::visit below takes the
    // parent's; passing the combined one there would apply the node's own twice.
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    renderer.beginStencil(1.f);
    renderer.drawSolidQuad(transform, getContentSize(), Colour4(255, 255, 255, 255));
    renderer.beginClippedContent(false);
    Widget::visit(renderer, parentTransform);
    renderer.endClipping();
}

} // namespace engine
