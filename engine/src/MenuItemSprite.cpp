/*
 * A button node that shows one of up to three sprites and runs a callback when activated. The
 * sprites are all added as children at creation, and later state changes only switch which one is
 * visible. Menu drives it, using getWorldRect() for hit tests and calling selected(), unselected()
 * and activate() as the touch proceeds.
 */
#include "engine/MenuItemSprite.hpp"

#include "engine/Logger.hpp"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled,
                                       const Callback& callback) {
    auto* item = new (std::nothrow) MenuItemSprite();
    return autoreleaseIfOk(item,
                           item != nullptr && item->initWithSprites(normal, selected, disabled, callback));
}

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::createWithImages(const std::string& normalFile,
                                                 const std::string& selectedFile, const Callback& callback) {
    Sprite* normal = Sprite::create(normalFile);
    if (normal == nullptr)
        return nullptr;
    // Without a selected sprite the item still works; updateShownSprite falls back to the normal
    // one.
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    return create(normal, selected, nullptr, callback);
}

bool MenuItemSprite::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                     const Callback& callback) {
    if (normal == nullptr) {
        logError("MenuItemSprite: no normal sprite");
        return false;
    }
    if (!Node::init())
        return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_callback = callback;
    m_normal = normal;
    m_selectedSprite = selected;
    m_disabled = disabled;
    for (Sprite* sprite : {normal, selected, disabled}) {
        if (sprite == nullptr)
            continue;
        // Zero anchor and position line up the lower-left corners of the sprites with the item's
        // own origin.
        sprite->setAnchorPoint(Point::ZERO);
        sprite->setPosition(Point::ZERO);
        addChild(sprite);
    }
    // The normal sprite alone sets the size, so the touch area stays the same whichever sprite is
    // showing.
    setContentSize(normal->getContentSize());
    updateShownSprite();
    return true;
}

void MenuItemSprite::selected() {
    m_selected = true;
    updateShownSprite();
}

void MenuItemSprite::unselected() {
    m_selected = false;
    updateShownSprite();
}

void MenuItemSprite::activate() {
    if (!m_enabled || !m_callback)
        return;
    // The callback may remove this item from its menu; the extra reference keeps the item, and the
    // callback stored in it, alive until the call returns.
    RefPtr<MenuItemSprite> keep(this);
    m_callback(this);
}

void MenuItemSprite::setEnabled(bool enabled) {
    m_enabled = enabled;
    updateShownSprite();
}

// Disabled takes precedence over selected, and a missing sprite falls back to the normal one. A
// disabled item without a disabled sprite shows the normal sprite even while selected.
void MenuItemSprite::updateShownSprite() {
    Sprite* shown = m_normal;
    if (!m_enabled && m_disabled != nullptr)
        shown = m_disabled;
    else if (m_enabled && m_selected && m_selectedSprite != nullptr)
        shown = m_selectedSprite;
    for (Sprite* sprite : {m_normal, m_selectedSprite, m_disabled}) {
        if (sprite != nullptr)
            sprite->setVisible(sprite == shown);
    }
}

Rect MenuItemSprite::getWorldRect() const {
    return getNodeToWorldTransform().applyRect(Rect(Point::ZERO, getContentSize()));
}

} // namespace engine
