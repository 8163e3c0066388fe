/*
 * Shows a rectangle of a texture as a node. The ways to create one from a file, a texture or a
 * frame all lead to initWithTexture, which sets the texture and then the rectangle. setTextureRect
 * also gives the node its content size, so picture and size change together, and draw hands both
 * to the renderer in one quad. A sprite without a texture is valid and draws nothing.
 */
#include "engine/Sprite.hpp"

#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Renderer.hpp"
#include "engine/TextureCache.hpp"

namespace engine {

Sprite* Sprite::create() {
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseIfOk(sprite, sprite != nullptr && sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseIfOk(sprite, sprite != nullptr && sprite->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (texture == nullptr)
        return nullptr;
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // Tested here because the next call reads the texture's size before initWithTexture could
    // catch a null.
    if (texture == nullptr) {
        logError("Sprite::createWithTexture: null texture");
        return nullptr;
    }
    return createWithTexture(texture, Rect(Point::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseIfOk(sprite, sprite != nullptr && sprite->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new (std::nothrow) Sprite();
    return autoreleaseIfOk(sprite, sprite != nullptr && sprite->initWithSpriteFrame(frame));
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    // Places the anchor in the middle, so the sprite is positioned and turned about its centre.
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (texture == nullptr) {
        logError("Sprite: cannot make a sprite of '%s'", file.c_str());
        return false;
    }
    return initWithTexture(texture, Rect(Point::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (texture == nullptr) {
        logError("Sprite: null texture");
        return false;
    }
    // Named with its class, so that an override in a subclass is not run from here.
    if (!Sprite::init())
        return false;
    m_texture.reset(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        logError("Sprite: null sprite frame");
        return false;
    }
    return initWithTexture(frame->getTexture(), frame->getRect());
}

// The load is tried before anything is changed, so a failure leaves both texture and rectangle as
// they were.
bool Sprite::setTexture(const std::string& file) {
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (texture == nullptr) {
        logError("Sprite::setTexture: cannot load '%s'; the picture stays", file.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

// Shows the whole texture, dropping any rectangle set before. Null is allowed: it empties the
// rectangle and the size, and draw then returns early.
void Sprite::setTexture(Texture* texture) {
    m_texture.reset(texture);
    setTextureRect(texture != nullptr ? Rect(Point::ZERO, texture->getContentSize()) : Rect::ZERO);
}

// Replaces any content size set earlier; a caller who wants a stretched picture must set the size
// after this.
void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr)
        return;
    // The texture is set directly because setTexture would select the whole of it, not the frame's
    // part.
    m_texture.reset(frame->getTexture());
    setTextureRect(frame->getRect());
}

// Builds a frame from the current state on each call, so callers should not compare the pointers.
// isFrameDisplayed compares texture and rectangle instead, and so accepts any equal frame.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_texture)
        return nullptr;
    return SpriteFrame::createWithTexture(m_texture.get(), m_textureRect);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame != nullptr && frame->getTexture() == m_texture.get() && frame->getRect() == m_textureRect;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!m_texture || getContentSize().width <= 0.f || getContentSize().height <= 0.f)
        return;
    TexturedQuad quad;
    quad.texture = m_texture.get();
    // This rectangle picks the part of the texture, while size below says how large it is drawn;
    // the two differ once the content size is set on its own.
    quad.textureRect = m_textureRect;
    quad.transform = transform;
    quad.size = getContentSize();
    quad.tint = Colour4(getDisplayedColour(), getDisplayedOpacity());
    quad.flippedX = m_flippedX;
    quad.flippedY = m_flippedY;
    renderer.drawTexturedQuad(quad);
}

} // namespace engine
