/*
 * Lets the player choose between the saved game and a new one for a mode. The choice goes through
 * three steps: the press picks a button, shows it pressed and builds startAction; a move may
 * cancel the press; the release runs the action. That calls initPlayGame on the mode selection,
 * which starts the play scene.
 */
#include "frontend/SelLastOrNewLayer.h"

#include "engine/Director.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "frontend/SelPlayModelUI.h"
#include "persistence/SoundManager.h"
#include "play/PlayServices.h"

#include <new>
#include <string>

namespace {
constexpr const char* kNormalPicture = "prestartui/lastnew/normal.png";
} // namespace

SelLastOrNewLayer* SelLastOrNewLayer::create(SelPlayModelUI* layer, int mode) {
    auto* dialog = new (std::nothrow) SelLastOrNewLayer();
    return engine::autoreleaseIfOk(dialog, dialog != nullptr && dialog->init(layer, mode));
}

bool SelLastOrNewLayer::init(SelPlayModelUI* layer, int mode) {
    if (!BaseModelDlg::init()) {
        return false;
    }
    setName("SelLastOrNewLayer");
    selectLayer = layer;
    playMode = mode;
    newGame = false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point centre = engine::Director::getInstance()->getVisibleOrigin() + visible.centre();
    // The panel and the button picture are separate sprites, and either may be missing. The
    // rectangles below still answer touches.
    if (auto* panel = engine::Sprite::create("prestartui/lastnew/bkdlg.png")) {
        panel->setPosition(centre + engine::Point(0.f, 200.f));
        addChild(panel);
    }
    stateSprite = engine::Sprite::create(kNormalPicture);
    if (stateSprite != nullptr) {
        stateSprite->setPosition(centre);
        addChild(stateSprite);
    }
    // Index 0 continues and index 1 starts anew; onTouchBegan and onTouchEnded rely on this order.
    // Continue covers x 95 to 347 and new game starts at 353, so a touch at 350 hits neither.
    btnRects = {
        engine::Rect(95.f, 600.f, 252.f, 84.f),  // continue
        engine::Rect(353.f, 600.f, 273.f, 86.f), // new game
    };
    return true;
}

bool SelLastOrNewLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    const int index = hitButton(touch->getLocation());
    // The touch is still taken, so it does not pass to the mode buttons below, but the earlier
    // choice is left as it was.
    if (index < 0) {
        return true;
    }
    pressedIndex = index;
    SoundManager::getInstance()->playEffectBtn1();
    if (index == 0) {
        newGame = false;
        if (stateSprite != nullptr) {
            stateSprite->setTexture("prestartui/lastnew/lastgame.png");
        }
    } else {
        // The saved game is given up at the press: its play time, in whole milliseconds.
        const float seconds =
            engine::SettingsStore::getInstance().getFloatForKey("fPlayTime" + std::to_string(playMode), 0.f);
        if (Analytics* analytics = playServices().analytics) {
            analytics->onEventDuration("GameFailed", modeAnalyticsLabel(playMode),
                                       static_cast<long>(seconds * 1000.f));
        }
        newGame = true;
        if (stateSprite != nullptr) {
            stateSprite->setTexture("prestartui/lastnew/newgame.png");
        }
    }
    SelPlayModelUI* layer = selectLayer;
    const int mode = playMode;
    const bool chosenNew = newGame;
    // Captures copies and not the dialog, so the action does not depend on the dialog's fields
    // when it runs. Its argument is unused because the choice is already inside.
    startAction = [layer, mode, chosenNew](bool /*ignored*/) {
        if (layer != nullptr) {
            layer->initPlayGame(mode, chosenNew);
        }
    };
    return true;
}

void SelLastOrNewLayer::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    // Given the unpressed picture, to be shown again when the finger leaves the pressed button.
    cancelPressIfLeft(touch->getLocation(), kNormalPicture);
}

void SelLastOrNewLayer::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // Not cleared here: a later touch that begins outside both buttons repeats the last choice.
    if ((pressedIndex == 0 || pressedIndex == 1) && startAction) {
        startAction(newGame);
    }
}
