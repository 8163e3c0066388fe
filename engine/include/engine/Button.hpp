#pragma once

#include "engine/Sprite.hpp"
#include "engine/Widget.hpp"

#include <string>

namespace engine {

/// A push button drawn by up to three pictures: normal, pressed (shown while a touch holds it; the
/// normal one slightly scaled up when there is none) and disabled (the normal one when none). Touch is
/// enabled; anchored at its centre; content size of the normal picture.
class Button : public Widget {
public:
    /// Empty names mean no picture. Null when the normal picture cannot be loaded.
    static Button* create(const std::string& normalImage, const std::string& pressedImage = {},
                          const std::string& disabledImage = {});
    bool init() override;
    virtual bool initWithImages(const std::string& normalImage, const std::string& pressedImage,
                                const std::string& disabledImage);

    bool loadTextureNormal(const std::string& file);
    bool loadTexturePressed(const std::string& file);
    bool loadTextureDisabled(const std::string& file);
    void setEnabled(bool enabled) override;
    /// The scale of the normal picture while pressed without a pressed picture (default 1.1).
    void setZoomScale(float scale) { m_zoomScale = scale; }

    Sprite* getNormalSprite() const { return m_normal; }

protected:
    Button() = default;
    void onHighlightChanged(bool highlighted) override;

private:
    void updateShown();

    Sprite* m_normal = nullptr; // children
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
    float m_zoomScale = 1.1f;
};

} // namespace engine
