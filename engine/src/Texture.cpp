/*
 * Builds textures and sprite frames and returns them through autoreleaseIfOk(), so a failed
 * allocation gives null instead of an exception. A frame asked for by file name first gets its
 * texture from the director's texture cache.
 */
#include "engine/Texture.hpp"

#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/SpriteFrame.hpp"
#include "engine/TextureCache.hpp"

namespace engine {

Texture* Texture::create(Image image, const std::string& key) {
    auto* texture = new (std::nothrow) Texture(std::move(image), key);
    return autoreleaseIfOk(texture, texture != nullptr);
}

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (texture == nullptr)
        return nullptr;
    // With no rectangle given, the frame spans the texture's whole content size.
    return createWithTexture(texture, Rect(Point::ZERO, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    if (texture == nullptr) {
        logError("SpriteFrame: null texture");
        return nullptr;
    }
    auto* frame = new (std::nothrow) SpriteFrame(texture, rect);
    return autoreleaseIfOk(frame, frame != nullptr);
}

} // namespace engine
