#pragma once

#include "engine/Colour.hpp"
#include "engine/Widget.hpp"

#include <cstdint>

namespace engine {

/// A sized container widget. Touch is disabled by default. It can paint a solid background and clip
/// its children (and their touches) to its box.
class Layout : public Widget {
public:
    enum class BackgroundType { None, Solid };

    static Layout* create();
    bool init() override;

    void setBackGroundColourType(BackgroundType type) { m_backgroundType = type; }
    BackgroundType getBackGroundColourType() const { return m_backgroundType; }
    void setBackGroundColour(const Colour& colour) { m_backgroundColour = colour; }
    const Colour& getBackGroundColour() const { return m_backgroundColour; }
    void setBackGroundColourOpacity(std::uint8_t opacity) { m_backgroundOpacity = opacity; }
    std::uint8_t getBackGroundColourOpacity() const { return m_backgroundOpacity; }
    /// Children drawn only inside the box; touches outside it do not reach child widgets.
    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Layout() = default;

private:
    BackgroundType m_backgroundType = BackgroundType::None;
    Colour m_backgroundColour;
    std::uint8_t m_backgroundOpacity = 255;
    bool m_clipping = false;
};

} // namespace engine
