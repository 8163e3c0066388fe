/*
 * Gives a modal dialog its touch capture, its dimmed veil, its picture buttons and its delayed
 * closing. init sets up the listener and the idle state; pressButton and cancelPressIfLeft then
 * keep pressedIndex, pendingAction and the picture in step. The touch handlers here only claim the
 * touch, so running pendingAction is left to overriding classes. update must stay scheduled, since
 * it alone acts on closeRequested.
 */
#include "frontend/BaseModelDlg.h"

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "frontend/StartUI.h"
#include "play/PlayUI.h"

BaseModelDlg::~BaseModelDlg() = default;

bool BaseModelDlg::init() {
    if (!engine::ColourLayer::init()) {
        return false;
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setColour(engine::Colour{0, 0, 0});
    setOpacity(128);
    // The veil dims what lies under the dialog, never the dialog's own pictures.
    setCascadeColourEnabled(false);
    setCascadeOpacityEnabled(false);
    closeRequested = false;
    scheduleUpdate();
    // pendingAction holds a callable even with nothing pressed, so it can be invoked without
    // testing for an empty function, which would throw.
    pendingAction = [this] { doNothing(); };
    pressedIndex = -1;
    return true;
}

void BaseModelDlg::update(float /*dt*/) {
    if (closeRequested) {
        // Cleared before the removal, because removeFromParent may drop the last reference and
        // destroy this object.
        closeRequested = false;
        removeFromParent();
    }
}

bool BaseModelDlg::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    return true;
}

void BaseModelDlg::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void BaseModelDlg::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

int BaseModelDlg::hitButton(const engine::Point& p) const {
    for (std::size_t i = 0; i < btnRects.size(); ++i) {
        if (btnRects[i].containsPoint(p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int BaseModelDlg::pressButton(const engine::Point& p, const char* const* pressedPictures,
                              const std::function<void()>* actions) {
    const int index = hitButton(p);
    if (index < 0) {
        return index;
    }
    pressedIndex = index;
    if (stateSprite != nullptr) {
        stateSprite->setTexture(pressedPictures[index]);
    }
    // Both arrays are indexed like btnRects and carry no length, so each needs an entry for every
    // rectangle; pictures are read only when there is a state sprite.
    pendingAction = actions[index];
    return index;
}

void BaseModelDlg::cancelPressIfLeft(const engine::Point& p, const char* normalPicture) {
    // The test for -1 must come first: cast to size_t, -1 would index far beyond btnRects.
    if (pressedIndex == -1 || btnRects[static_cast<std::size_t>(pressedIndex)].containsPoint(p)) {
        return;
    }
    if (stateSprite != nullptr) {
        stateSprite->setTexture(normalPicture);
    }
    pendingAction = [this] { doNothing(); };
    pressedIndex = -1;
}

void BaseModelDlg::backHome() {
    if (engine::Scene* scene = StartUI::createScene()) {
        engine::Director::getInstance()->replaceScene(scene);
    } else {
        engine::logError("BaseModelDlg: no start scene could be made; staying in the game");
    }
}

void BaseModelDlg::replay() {
    // With no new play scene the running one stays.
    if (engine::Scene* scene = PlayUI::createScene(getCaterogyID(), true)) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}
