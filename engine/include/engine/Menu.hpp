#pragma once

#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layer.hpp"
#include "engine/MenuItemSprite.hpp"

#include <vector>

namespace engine {

/// A layer that holds menu items and gives them their touch logic: a touch that begins on an enabled,
/// visible item claims (and swallows) the touch and selects the item; moving selects whatever item is
/// under the touch; ending on an item activates it. Registered with scene-graph priority when it enters
/// the stage. Its position is (0, 0) by default, so items are placed in canvas coordinates.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItemSprite*>& items);
    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItemSprite*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Menu() = default;

private:
    MenuItemSprite* itemForTouch(const Touch* touch) const;

    RefPtr<EventListenerTouchOneByOne> m_listener;
    RefPtr<MenuItemSprite> m_selectedItem; // retained: a call-back may remove it while selected
    bool m_enabled = true;
    bool m_tracking = false;
};

} // namespace engine
