#include "frontend/StartUI.h"

#include "common/Bridge.h"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "frontend/SelPlayModelUI.h"
#include "frontend/ShoppingLayer.h"
#include "frontend/SoundSetUI.h"
#include "netlib/RecommendClient.h"
#include "persistence/FigureManager.h"
#include "persistence/SoundManager.h"

#include <cstdlib>
#include <new>

namespace {

StartUI::OpenAppInfo& openAppInfo() {
    static StartUI::OpenAppInfo query = [](const std::string& packageName, float version) {
        return GetOpenAppInfo(packageName.c_str(), version);
    };
    return query;
}

struct StartButton {
    int tag;
    const char* image;
};

constexpr StartButton kButtons[] = {
    {StartUI::kStartTag, "startui/start.png"},   {StartUI::kShopTag, "startui/shopping.png"},
    {StartUI::kOptionTag, "startui/option.png"}, {StartUI::kFeedbackTag, "startui/feedbk.png"},
    {StartUI::kShareTag, "startui/share.png"},   {StartUI::kMoreGameTag, "startui/moregame.png"},
};

} // namespace

void StartUI::setOpenAppInfo(OpenAppInfo query) {
    openAppInfo() = std::move(query);
}

engine::Scene* StartUI::createScene() {
    StartUI* layer = create();
    if (layer == nullptr) {
        engine::logError("StartUI: the start layer cannot be built");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

StartUI* StartUI::create() {
    auto* layer = new (std::nothrow) StartUI();
    return engine::autoreleaseIfOk(layer, layer != nullptr && layer->init());
}

StartUI::~StartUI() {
    removeAllChildrenWithCleanup(true);
}

bool StartUI::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("StartUI");
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const float centreX = origin.x + visible.width / 2.f;
    if (auto* background = engine::Sprite::create("startui/bk.jpg")) {
        background->setPosition(origin + visible.centre());
        addChild(background);
    }

    for (const StartButton& entry : kButtons) {
        auto* button = engine::Button::create(entry.image);
        if (button == nullptr) {
            continue;
        }
        button->setTag(entry.tag);
        button->addTouchEventListener(
            [this](engine::Object* sender, engine::TouchEvent event) { touchButton(sender, event); });
        switch (entry.tag) {
        case kStartTag:
            button->setPosition(engine::Point(centreX, 816.f));
            break;
        case kShopTag:
            button->setPosition(engine::Point(centreX, 640.f));
            break;
        case kOptionTag:
            button->setPosition(engine::Point(centreX, 464.f));
            break;
        case kFeedbackTag:
            button->setPosition(engine::Point(276.f, 270.f));
            break;
        case kShareTag:
            button->setPosition(engine::Point(436.f, 270.f));
            break;
        default:
            // The lower right corner of the visible area.
            button->setAnchorPoint(engine::Point(1.f, 0.f));
            button->setPosition(engine::Point(origin.x + visible.width, origin.y));
            setMoreGameBtn(button);
            button->setVisible(false);
            break;
        }
        addChild(button);
    }
    return true;
}

void StartUI::onEnter() {
    engine::Layer::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(1);
    // A frame later, so that the scene is on screen before the recommendation service is asked.
    scheduleOnce([this](float dt) { isMoreGameBtnVisible(dt); }, 0.f, "isMoreGameBtnVisible");
}

void StartUI::isMoreGameBtnVisible(float /*dt*/) {
    const char* versionText = zelmora::common::getAppVersion();
    const float version = versionText != nullptr ? std::strtof(versionText, nullptr) : 0.f;
    const char* packageName = zelmora::common::getAppPkgName();
    const OpenAppInfo& query = openAppInfo();
    if (moreGameBtn != nullptr && query && query(packageName != nullptr ? packageName : "", version) != 0) {
        moreGameBtn->setVisible(true);
    }
}

void StartUI::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    if (key == engine::KeyCode::Back) {
        zelmora::common::showExitGame();
    }
}

void StartUI::touchButton(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) {
        return;
    }
    const int tag = button->getTag();
    if (eventType == engine::TouchEvent::Began) {
        if (tag == kMoreGameTag) {
            SoundManager::getInstance()->playEffectBtn2();
        } else {
            SoundManager::getInstance()->playEffectBtn1();
        }
        return;
    }
    if (eventType != engine::TouchEvent::Ended) {
        return;
    }
    switch (tag) {
    case kStartTag:
        if (engine::Scene* scene = SelPlayModelUI::createScene()) {
            engine::Director::getInstance()->replaceScene(scene);
        }
        break;
    case kShopTag:
        if (auto* shop = ShoppingLayer::create(); shop != nullptr && getParent() != nullptr) {
            getParent()->addChild(shop);
        }
        break;
    case kOptionTag:
        if (auto* sound = SoundSetUI::create(); sound != nullptr && getParent() != nullptr) {
            getParent()->addChild(sound);
        }
        break;
    case kFeedbackTag:
        zelmora::common::showFeedback();
        break;
    case kShareTag:
        FigureManager::getInstance()->startShareGame();
        break;
    default:
        // The recommended-apps page is not part of the game yet.
        engine::logInfo("StartUI: the more-games page is not available");
        break;
    }
}
