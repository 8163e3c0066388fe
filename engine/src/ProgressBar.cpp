/*
 * Shows the part of a sprite that matches a percentage. The setters clamp their input,
 * getShownRect() turns it into a rectangle in node coordinates, and draw() cuts the quad and the
 * texture rectangle by the same proportions. The sprite is not a child: it supplies only the
 * texture and the size, while colour and opacity come from the bar itself.
 */
#include "engine/ProgressBar.hpp"

#include "engine/Logger.hpp"
#include "engine/Renderer.hpp"

#include <algorithm>

namespace engine {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new (std::nothrow) ProgressBar();
    return autoreleaseIfOk(bar, bar != nullptr && bar->initWithSprite(sprite));
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (sprite == nullptr) {
        logError("ProgressBar: null sprite");
        return false;
    }
    if (!Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    m_sprite.reset(sprite);
    // The bar takes its size from the sprite; without one the size is zero and nothing is drawn.
    setContentSize(sprite != nullptr ? sprite->getContentSize() : Size::ZERO);
}

void ProgressBar::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.f, 100.f);
}

void ProgressBar::setMidpoint(const Point& midpoint) {
    // Clamping keeps the shown part inside the bar, since getShownRect uses the midpoint to share
    // out the hidden length.
    m_midpoint = Point(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressBar::setBarChangeRate(const Point& rate) {
    m_barChangeRate = Point(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

Rect ProgressBar::getShownRect() const {
    const Size size = getContentSize();
    if (m_type == Type::Radial)
        return Rect(Point::ZERO, size);
    const float fraction = m_percentage / 100.f;
    // Along an axis with change rate r the shown length is 1 - r·(1 - fraction) of the whole, and it sits
    // so that the midpoint stays inside it (midpoint 0: grows from the low edge, 1: from the high edge).
    const float fx = 1.f - m_barChangeRate.x * (1.f - fraction);
    // At 25 percent with change rate (1, 0), fx is 0.25 and fy is 1: a 200 by 20 bar shows 50 by
    // 20, starting at x 0 for midpoint 0 and at x 150 for midpoint 1.
    const float fy = 1.f - m_barChangeRate.y * (1.f - fraction);
    // Reversing mirrors the midpoint, so a bar that grew from the low edge grows from the high
    // one.
    const float mx = m_reverse ? 1.f - m_midpoint.x : m_midpoint.x;
    const float my = m_reverse ? 1.f - m_midpoint.y : m_midpoint.y;
    const float width = size.width * fx;
    const float height = size.height * fy;
    return Rect(mx * (size.width - width), my * (size.height - height), width, height);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!m_sprite || m_sprite->getTexture() == nullptr)
        return;
    const Size size = getContentSize();
    const Rect shown = getShownRect();
    // Guards the divisions by the size below and skips the draw call when nothing is shown, as at
    // 0 percent with a change rate of 1.
    if (size.width <= 0.f || size.height <= 0.f || shown.size.width <= 0.f || shown.size.height <= 0.f)
        return;
    const Rect& full = m_sprite->getTextureRect();
    // The texture rect counts rows from the top, the node's coordinates from the bottom.
    TexturedQuad quad;
    quad.texture = m_sprite->getTexture();
    // With height 100 and the lowest 25 shown, getMaxY() is 25, so the texture rows start at 75 /
    // 100 of the full height, which is the bottom quarter of the picture.
    quad.textureRect = Rect(full.origin.x + shown.origin.x / size.width * full.size.width,
                            full.origin.y + (size.height - shown.getMaxY()) / size.height * full.size.height,
                            shown.size.width / size.width * full.size.width,
                            shown.size.height / size.height * full.size.height);
    // The quad has a size but no origin of its own, so the offset of the shown part goes into the
    // transform.
    quad.transform = transform * AffineTransform::translation(shown.origin.x, shown.origin.y);
    quad.size = shown.size;
    quad.tint = Colour4(getDisplayedColour(), getDisplayedOpacity());
    renderer.drawTexturedQuad(quad);
}

} // namespace engine
