#pragma once

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Sprite.hpp"

namespace engine {

/// Shows part of a sprite according to a percentage. Anchored at its centre; its content size is the
/// sprite's.
///
/// Bar type: the shown part grows from the midpoint (fractions of the size) along the axes whose change
/// rate is 1 and always spans the whole size along the axes whose rate is 0. With midpoint (0, 0.5) and
/// change rate (1, 0) the bar fills from the left edge to the right.
class ProgressBar : public Node {
public:
    enum class Type { Radial, Bar };

    /// Null when `sprite` is null.
    static ProgressBar* create(Sprite* sprite);
    virtual bool initWithSprite(Sprite* sprite);

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    /// Kept within 0 to 100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    Sprite* getSprite() const { return m_sprite.get(); }
    void setSprite(Sprite* sprite);

    /// The part of the sprite shown, in the bar's own coordinates (bar type; the whole box when radial).
    Rect getShownRect() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ProgressBar() = default;

private:
    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0.f;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1.f, 1.f};
    bool m_reverse = false;
};

} // namespace engine
