#pragma once

#include "engine/Geometry.hpp"
#include "engine/Object.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Texture.hpp"

#include <string>

namespace engine {

/// A rectangle of a texture: one picture of a frame animation, or what a sprite shows.
class SpriteFrame : public Object {
public:
    /// The whole image `file` (through the texture cache); null when it cannot be loaded.
    static SpriteFrame* create(const std::string& file);
    /// `rect` in pixels, origin at the top left of the texture.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }

private:
    SpriteFrame(Texture* texture, const Rect& rect) : m_texture(texture), m_rect(rect) {}

    RefPtr<Texture> m_texture;
    Rect m_rect;
};

} // namespace engine
