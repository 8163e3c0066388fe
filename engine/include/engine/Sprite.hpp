#pragma once

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/SpriteFrame.hpp"
#include "engine/Texture.hpp"

#include <string>

namespace engine {

/// A node that shows a rectangle of a texture at its content size. Anchored at its centre.
class Sprite : public Node {
public:
    /// An empty sprite (no texture, size 0): draws nothing until given a texture.
    static Sprite* create();
    /// The whole image `file` (through the texture cache). Null when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    /// A rectangle (in pixels, origin top left of the image) of `file`.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows the whole image `file`; the content size becomes the image size. Returns false (and keeps
    /// the current picture) when the file cannot be loaded.
    bool setTexture(const std::string& file);
    /// Shows the whole `texture` (null: nothing); the content size becomes its size.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    /// Shows `rect` of the current texture; the content size becomes the rect's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_textureRect; }
    void setSpriteFrame(SpriteFrame* frame);
    /// A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    /// True when the sprite shows that frame's texture and rect.
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedY() const { return m_flippedY; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Sprite() = default;

private:
    RefPtr<Texture> m_texture;
    Rect m_textureRect;
    bool m_flippedX = false;
    bool m_flippedY = false;
};

} // namespace engine
