/*
 * Builds the title menu and routes its buttons to scenes, dialogs and platform services. init
 * creates the buttons from a table and keeps the more-games button hidden. Each onEnter starts the
 * music, checks the comment reward and schedules isMoreGameBtnVisible, which puts a replaceable
 * query to work and reveals that button on a non-zero answer. touchButton then acts by tag: the
 * game and more games are new scenes, while shop and sound settings are dialogs added beside this
 * layer.
 */
#include "frontend/StartUI.h"

#include "common/Bridge.h"
#include "common/Rewards.h"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "frontend/ScreenParts.h"
#include "frontend/SelPlayModelUI.h"
#include "frontend/ShoppingLayer.h"
#include "frontend/SoundSetUI.h"
#include "netlib/RecommendClient.h"
#include "persistence/FigureManager.h"
#include "persistence/SoundManager.h"
#include "promo/CMoreExcitingScene.h"
#include "promo/ShareRewards.h"

#include <cstdlib>
#include <new>

namespace {

// The wrapper turns the std::string into the C string that GetOpenAppInfo is given, so the service
// and an installed replacement share one signature.
StartUI::OpenAppInfo serviceAnswer() {
    return [](const std::string& packageName, float version) {
        return GetOpenAppInfo(packageName.c_str(), version);
    };
}

// The static inside the function is built at first use and shared by all start layers. It is
// returned by reference so that setOpenAppInfo can assign to it.
StartUI::OpenAppInfo& openAppInfo() {
    static StartUI::OpenAppInfo query = serviceAnswer();
    return query;
}

} // namespace

// An empty function tests false and is swapped for the default, so the stored query stays
// callable. It is read when the check runs, so a replacement has to be installed before then to
// affect that check.
void StartUI::setOpenAppInfo(OpenAppInfo query) {
    openAppInfo() = query ? std::move(query) : serviceAnswer();
}

engine::Scene* StartUI::createScene() {
    engine::Scene* scene = sceneWith(create());
    // The failure is only logged here; the null goes on to the caller, who has to test it.
    if (scene == nullptr) {
        engine::logError("StartUI: the start layer cannot be built");
    }
    return scene;
}

StartUI* StartUI::create() {
    auto* layer = new (std::nothrow) StartUI();
    return engine::autoreleaseIfOk(layer, layer != nullptr && layer->init());
}

// The buttons' handlers hold a bare this, so the children are dropped while the StartUI part of
// the object still exists.
StartUI::~StartUI() {
    removeAllChildrenWithCleanup(true);
}

bool StartUI::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("StartUI");
    listenForKeys(this);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const float centreX = origin.x + visible.width / 2.f;
    if (auto* background = engine::Sprite::create("startui/bk.jpg")) {
        background->setPosition(origin + visible.centre());
        addChild(background);
    }

    struct StartButton {
        int tag;
        const char* image;
        engine::Point position;
    };
    const StartButton buttons[] = {
        {kStartTag, "startui/start.png", {centreX, 816.f}},
        {kShopTag, "startui/shopping.png", {centreX, 640.f}},
        {kOptionTag, "startui/option.png", {centreX, 464.f}},
        {kFeedbackTag, "startui/feedbk.png", {276.f, 270.f}},
        {kShareTag, "startui/share.png", {436.f, 270.f}},
        // Its lower right corner at the visible area's.
        {kMoreGameTag, "startui/moregame.png", {origin.x + visible.width, origin.y}},
    };
    const auto handler = [this](engine::Object* sender, engine::TouchEvent event) {
        touchButton(sender, event);
    };
    for (const StartButton& entry : buttons) {
        engine::Button* button = addButton(this, entry.image, entry.tag, entry.position, handler);
        // Anchor (1, 0) is the button's lower right corner, which puts that corner, not the
        // middle, on the position from the table. The button stays hidden until the query says
        // otherwise; if its picture is missing, moreGameBtn stays null and the later check does
        // nothing.
        if (button != nullptr && entry.tag == kMoreGameTag) {
            button->setAnchorPoint(engine::Point(1.f, 0.f));
            button->setVisible(false);
            setMoreGameBtn(button);
        }
    }
    return true;
}

// Unlike init, this runs on every entry to the stage, so music, reward check and query are
// repeated each time.
void StartUI::onEnter() {
    engine::Layer::onEnter();
    SoundManager::getInstance()->playBackgroundMusic(1);
    zelmora::common::checkComment(commentReward, kCommentRewardInterval);
    // A frame later, so that the scene is on screen before the recommendation service is asked.
    scheduleOnce([this](float dt) { isMoreGameBtnVisible(dt); }, 0.f, "isMoreGameBtnVisible");
}

void StartUI::isMoreGameBtnVisible(float /*dt*/) {
    const char* versionText = zelmora::common::getAppVersion();
    // strtof reads the leading number and stops at the first character that does not fit: "1.2.3"
    // gives 1.2, text without a number gives 0, and so does a missing version.
    const float version = versionText != nullptr ? std::strtof(versionText, nullptr) : 0.f;
    const char* packageName = zelmora::common::getAppPkgName();
    const OpenAppInfo& query = openAppInfo();
    // The button is tested first, so without one the service is not asked. The button is only ever
    // shown here: a later answer of 0 does not hide it again.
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
    // The sound belongs to the press and the action to the release, so a touch that slides off the
    // button clicks but does nothing more.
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
        // The title scene is replaced, not kept underneath; if the new scene cannot be built, the
        // menu stays up.
        if (engine::Scene* scene = SelPlayModelUI::createScene()) {
            engine::Director::getInstance()->replaceScene(scene);
        }
        break;
    case kShopTag:
        // The dialog becomes a sibling of this layer in the scene, which needs a parent; a layer
        // without one opens nothing. ShoppingLayer searches this same parent for a play layer when
        // it closes.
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
    case kMoreGameTag:
        if (engine::Scene* scene = CMoreExcitingScene::create()) {
            // Pushed rather than replaced, so the title scene waits underneath and comes back when
            // the new one is popped.
            engine::Director::getInstance()->pushScene(scene);
        }
        break;
    default:
        break;
    }
}
