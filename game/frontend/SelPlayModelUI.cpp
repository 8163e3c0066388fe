/*
 * Shows the mode selection and starts the chosen mode once the bomb animation's pictures are
 * loaded. init requests them in the background and loadingCallBack counts them. A mode button
 * leads to initPlayGame, directly when the mode has no saved game, otherwise through the dialog
 * that asks whether to continue it. If loading is still under way, the choice is kept in
 * pendingMode and pendingNewGame, and update starts it when the count is full.
 */
#include "frontend/SelPlayModelUI.h"

#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "frontend/ScreenParts.h"
#include "frontend/SelLastOrNewLayer.h"
#include "frontend/StartUI.h"
#include "persistence/SaveFileManager.h"
#include "persistence/SoundManager.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <new>
#include <string>

namespace {

// If the start screen cannot be built, the current scene simply stays.
void goHome() {
    if (engine::Scene* scene = StartUI::createScene()) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

} // namespace

engine::Scene* SelPlayModelUI::createScene() {
    // A failed create() passes through sceneWith as null, so this one check covers it.
    engine::Scene* scene = sceneWith(create());
    if (scene == nullptr) {
        engine::logError("SelPlayModelUI: the mode selection cannot be built");
    }
    return scene;
}

SelPlayModelUI* SelPlayModelUI::create() {
    auto* layer = new (std::nothrow) SelPlayModelUI();
    return engine::autoreleaseIfOk(layer, layer != nullptr && layer->init());
}

SelPlayModelUI::~SelPlayModelUI() {
    removeAllChildrenWithCleanup(true);
}

bool SelPlayModelUI::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("SelPlayModelUI");
    listenForKeys(this);

    // Set before the first request, since the loop runs up to totalCount and each completion adds
    // to loadedCount.
    totalCount = 30;
    loadedCount = 0;
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // The completion holds the layer so that a load finishing after the scene is gone is harmless.
    engine::RefPtr<SelPlayModelUI> self(this);
    // The files are numbered from 1, so this asks for 1.png to 30.png.
    for (int frame = 1; frame <= totalCount; ++frame) {
        cache->addImageAsync("playui/propbtn/bomb/" + std::to_string(frame) + ".png",
                             [self](engine::Texture* texture) { self->loadingCallBack(texture); });
    }
    startRequested = false;
    pendingMode = 0;

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const float centreX = origin.x + visible.width / 2.f;
    if (auto* background = engine::Sprite::create("prestartui/img_bg.jpg")) {
        background->setPosition(origin + visible.centre());
        addChild(background);
    }
    if (auto* title = engine::Sprite::create("prestartui/model.png")) {
        title->setPosition(engine::Point(centreX, 1144.f));
        addChild(title);
    }

    struct ModeButton {
        int tag;
        const char* image;
        engine::Point position;
    };
    // Apart from the back button, the tag is the mode number itself: touchButton passes it to the
    // save file check and to initPlayGame. Modes must not be 0, which pendingMode uses for "none
    // chosen yet".
    const ModeButton buttons[] = {
        {kBackTag, "startui/shopping/back.png", {66.f, 1210.f}},
        {1, "prestartui/deadrock.png", {centreX, 918.f}},
        {2, "prestartui/exploreearth.png", {centreX, 684.f}},
        {3, "prestartui/againsttime.png", {centreX, 404.f}},
    };
    const auto handler = [this](engine::Object* sender, engine::TouchEvent event) {
        touchButton(sender, event);
    };
    for (const ModeButton& entry : buttons) {
        addButton(this, entry.image, entry.tag, entry.position, handler);
    }
    // update polls for the end of loading, so a choice made early needs no further touch.
    scheduleUpdate();
    return true;
}

void SelPlayModelUI::onEnter() {
    engine::Layer::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(2);
}

void SelPlayModelUI::onExit() {
    // Here rather than at destruction: the scene that replaces this one has started its own music by the
    // time the old scene is freed.
    SoundManager::getInstance()->stopBackgroundSound();
    engine::Layer::onExit();
}

void SelPlayModelUI::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    if (key == engine::KeyCode::Back) {
        goHome();
    }
}

void SelPlayModelUI::touchButton(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) {
        return;
    }
    // The sound comes at the press, the action at the release. The back button shares both.
    if (eventType == engine::TouchEvent::Began) {
        SoundManager::getInstance()->playEffectBtn1();
        return;
    }
    if (eventType != engine::TouchEvent::Ended) {
        return;
    }
    const int tag = button->getTag();
    if (tag == kBackTag) {
        goHome();
        return;
    }
    // A mode with a saved game is not started from here: the dialog asks first and calls
    // initPlayGame itself. It is added to the scene, as a sibling of this layer, so it lies over
    // the mode buttons.
    if (SaveFileManager::getInstance()->isFileExist(tag)) {
        if (auto* dialog = SelLastOrNewLayer::create(this, tag);
            dialog != nullptr && getParent() != nullptr) {
            getParent()->addChild(dialog);
        }
        return;
    }
    initPlayGame(tag, true);
}

// Called by touchButton and by the continue-or-new dialog. Only a new game is reported as
// "GameStart"; continuing a saved one is not.
void SelPlayModelUI::initPlayGame(int mode, bool newGame) {
    if (newGame) {
        if (Analytics* analytics = playServices().analytics) {
            analytics->onEvent("GameStart", modeAnalyticsLabel(mode));
        }
    }
    startRequested = true;
    if (loadedCount >= totalCount) {
        // startRequested is already set and the count is full, so update would start a second play
        // scene on the next frame if it stayed scheduled.
        unscheduleUpdate();
        startPlayScene(mode, newGame);
        return;
    }
    // The waiting label is added only for the first choice. If another is made while loading goes
    // on, it just replaces the pending mode.
    if (pendingMode == 0) {
        if (auto* wait = engine::Label::createWithSystemFont("请等待...", "Arial", 40.f)) {
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            wait->setPosition(engine::Director::getInstance()->getVisibleOrigin() + visible.centre());
            addChild(wait);
        }
    }
    pendingMode = mode;
    pendingNewGame = newGame;
}

void SelPlayModelUI::update(float /*dt*/) {
    // Both conditions are needed. With 12 of 30 pictures loaded a chosen mode waits; with all 30
    // loaded and nothing chosen the screen stays.
    if (loadedCount == totalCount && startRequested) {
        unscheduleUpdate();
        startPlayScene(pendingMode, pendingNewGame);
    }
}

// The texture is not looked at: every completed request counts, whatever it brought.
void SelPlayModelUI::loadingCallBack(engine::Texture* /*texture*/) {
    ++loadedCount;
}

void SelPlayModelUI::startPlayScene(int mode, bool newGame) {
    // With no play scene for the mode the selection stays.
    if (engine::Scene* scene = PlayUI::createScene(mode, newGame)) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}
