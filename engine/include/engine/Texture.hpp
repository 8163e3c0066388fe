#pragma once

#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/Object.hpp"

#include <string>
#include <utility>

namespace engine {

/// A picture that sprites draw. Holds its decoded `Image` (the software renderer samples it directly).
class Texture : public Object {
public:
    /// Takes over `image`; `key` names where it came from (the file name given to the cache).
    static Texture* create(Image image, const std::string& key = {});

    unsigned getPixelsWide() const { return m_image.getWidth(); }
    unsigned getPixelsHigh() const { return m_image.getHeight(); }
    /// The size in design units (one pixel is one unit).
    Size getContentSize() const {
        return {static_cast<float>(m_image.getWidth()), static_cast<float>(m_image.getHeight())};
    }
    const Image& getImage() const { return m_image; }
    const std::string& getKey() const { return m_key; }

private:
    Texture(Image image, std::string key) : m_image(std::move(image)), m_key(std::move(key)) {}

    Image m_image;
    std::string m_key;
};

} // namespace engine
