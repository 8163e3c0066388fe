/*
 * Shows a push button through up to three child sprites, of which updateShown() leaves at most one
 * visible. The load functions fill the slots through loadInto(), and loading, enabling and
 * highlighting all end in updateShown(), which works out the picture afresh from the current state
 * instead of tracking changes. The normal picture is required for creation and gives the button
 * its size; the other two are optional.
 */
#include "engine/Button.hpp"

#include "engine/Logger.hpp"

namespace engine {

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    auto* button = new (std::nothrow) Button();
    return autoreleaseIfOk(button, button != nullptr &&
                                       button->initWithImages(normalImage, pressedImage, disabledImage));
}

bool Button::init() {
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

bool Button::initWithImages(const std::string& normalImage, const std::string& pressedImage,
                            const std::string& disabledImage) {
    // Named in full so that this class's init() runs here, not an override in a subclass.
    if (!Button::init())
        return false;
    if (!loadTextureNormal(normalImage))
        return false;
    // A pressed or disabled picture that fails to load is logged by its loader, but the button is
    // still created and falls back to the normal one.
    if (!pressedImage.empty())
        loadTexturePressed(pressedImage);
    if (!disabledImage.empty())
        loadTextureDisabled(disabledImage);
    return true;
}

namespace {
// Makes or re-textures one of the button's pictures, centred in the button.
bool loadInto(Node* button, Sprite*& slot, const std::string& file) {
    // The slot is filled only once the sprite exists, so after a failed first load it stays null
    // and a later call can try again.
    if (slot == nullptr) {
        Sprite* sprite = Sprite::create(file);
        if (sprite == nullptr)
            return false;
        slot = sprite;
        button->addChild(sprite);
        return true;
    }
    return slot->setTexture(file);
}
} // namespace

bool Button::loadTextureNormal(const std::string& file) {
    if (!loadInto(this, m_normal, file)) {
        logError("Button: cannot load the normal picture '%s'", file.c_str());
        return false;
    }
    // Must come before updateShown(), which centres the sprites by the content size.
    setContentSize(m_normal->getContentSize());
    updateShown();
    return true;
}

bool Button::loadTexturePressed(const std::string& file) {
    if (!loadInto(this, m_pressed, file)) {
        logError("Button: cannot load the pressed picture '%s'", file.c_str());
        return false;
    }
    updateShown();
    return true;
}

bool Button::loadTextureDisabled(const std::string& file) {
    if (!loadInto(this, m_disabled, file)) {
        logError("Button: cannot load the disabled picture '%s'", file.c_str());
        return false;
    }
    updateShown();
    return true;
}

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    updateShown();
}

void Button::onHighlightChanged(bool /*highlighted*/) {
    updateShown();
}

void Button::updateShown() {
    const Point centre = getContentSize().centre();
    Sprite* shown = m_normal;
    float normalScale = 1.f;
    // Disabled wins over highlighted. A disabled button without its own picture shows the normal
    // one unscaled, while a highlighted one without a pressed picture zooms the normal one.
    if (!isEnabled()) {
        if (m_disabled != nullptr)
            shown = m_disabled;
    } else if (isHighlighted()) {
        if (m_pressed != nullptr)
            shown = m_pressed;
        else
            normalScale = m_zoomScale;
    }
    for (Sprite* sprite : {m_normal, m_pressed, m_disabled}) {
        if (sprite == nullptr)
            continue;
        sprite->setPosition(centre);
        sprite->setVisible(sprite == shown);
    }
    // Set on each pass, also back to 1, so the zoom ends with the highlight.
    if (m_normal != nullptr)
        m_normal->setScale(normalScale);
}

} // namespace engine
