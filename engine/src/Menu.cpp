/*
 * Turns touches into highlighting and activation of the menu items among its children. Entering
 * the stage registers a swallowing listener that feeds the four touch handlers, and leaving
 * removes it. m_tracking is true from an accepted touch until it ends or is cancelled;
 * m_selectedItem is the highlighted item and may be null meanwhile, when the finger is off every
 * item.
 */
#include "engine/Menu.hpp"

#include "engine/EventDispatcher.hpp"
#include "engine/Touch.hpp"

namespace engine {

namespace {
// isVisible() covers a single node, but a hidden ancestor hides the menu too, so the whole chain
// is checked.
bool visibleUpToRoot(const Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}
} // namespace

Menu* Menu::create() {
    auto* menu = new (std::nothrow) Menu();
    return autoreleaseIfOk(menu, menu != nullptr && menu->init());
}

Menu* Menu::createWithItems(const std::vector<MenuItemSprite*>& items) {
    auto* menu = new (std::nothrow) Menu();
    return autoreleaseIfOk(menu, menu != nullptr && menu->initWithItems(items));
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItemSprite*>& items) {
    if (!Layer::init())
        return false;
    for (MenuItemSprite* item : items) {
        if (item != nullptr)
            addChild(item);
    }
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    if (!m_listener) {
        m_listener.reset(EventListenerTouchOneByOne::create());
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    // The listener is kept between visits to the stage, so only its registration is renewed, and
    // not twice.
    if (!m_listener->isRegistered())
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
}

void Menu::onExit() {
    if (m_listener)
        getEventDispatcher()->removeEventListener(m_listener.get());
    if (m_selectedItem)
        m_selectedItem->unselected();
    // Leaving in mid-touch has to clear this state: with m_tracking left true, onTouchBegan would
    // refuse every touch after the next entry.
    m_selectedItem.reset();
    m_tracking = false;
    Layer::onExit();
}

// Children come sorted in drawing order, so searching from the back finds the topmost item where
// several overlap.
MenuItemSprite* Menu::itemForTouch(const Touch* touch) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemSprite*>(*it);
        if (item != nullptr && item->isVisible() && item->isEnabled() &&
            item->getWorldRect().containsPoint(touch->getLocation()))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
    // While one touch is tracked a second finger is refused, so there is at most one highlighted
    // item.
    if (!m_enabled || m_tracking || !visibleUpToRoot(this))
        return false;
    MenuItemSprite* item = itemForTouch(touch);
    if (item == nullptr)
        return false;
    m_selectedItem.reset(item);
    m_tracking = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!m_tracking)
        return;
    MenuItemSprite* item = itemForTouch(touch);
    if (m_selectedItem == item)
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem.reset(item);
    if (m_selectedItem)
        m_selectedItem->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
    m_tracking = false;
    // State is cleared and the item held locally before the callback runs, since that may remove
    // the item or the menu. The parent check skips an item that was taken out of the menu during
    // the touch.
    RefPtr<MenuItemSprite> item = m_selectedItem;
    m_selectedItem.reset();
    if (item && item->getParent() == this) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    m_tracking = false;
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem.reset();
}

} // namespace engine
