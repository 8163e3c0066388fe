#pragma once

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Sprite.hpp"

#include <functional>
#include <string>

namespace engine {

/// A menu entry shown by up to three sprites (normal, selected, disabled; the latter two optional). It
/// does nothing by itself: its `Menu` selects it and activates it, which calls the callback with the item
/// as sender. Anchored at its centre; content size of the normal sprite.
class MenuItemSprite : public Node {
public:
    using Callback = std::function<void(Object* sender)>;

    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Sprite* disabled,
                                  const Callback& callback);
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, const Callback& callback);
    /// Sprites made from image files; an empty name means no sprite. Null when `normalFile` fails.
    static MenuItemSprite* createWithImages(const std::string& normalFile, const std::string& selectedFile,
                                            const Callback& callback);
    virtual bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                 const Callback& callback);

    /// Shows the selected sprite (or the normal one when none).
    virtual void selected();
    virtual void unselected();
    /// Runs the callback when enabled.
    virtual void activate();
    bool isSelected() const { return m_selected; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setCallback(const Callback& callback) { m_callback = callback; }
    /// The item's box in world coordinates.
    Rect getWorldRect() const;

protected:
    MenuItemSprite() = default;

private:
    void updateShownSprite();

    Sprite* m_normal = nullptr; // children, owned by the tree
    Sprite* m_selectedSprite = nullptr;
    Sprite* m_disabled = nullptr;
    Callback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace engine
