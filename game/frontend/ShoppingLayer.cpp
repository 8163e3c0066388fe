/*
 * Builds the shop dialog and carries out its purchases. init lays out the gold total, one count
 * label and one buy button per prop kind, and the optional offer wall and back buttons; a button's
 * tag is all that touchBtn needs to tell them apart. A buy tag goes on to buyProp, which works on
 * the process-wide counters g_nGoldNum and g_nPropNum and then rewrites the matching labels. The
 * labels are copies, so code that changes a counter has to set its label too. On leaving, onExit
 * passes the news to a play layer beside the dialog, if there is one.
 */
#include "frontend/ShoppingLayer.h"

#include "common/Bridge.h"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/Sprite.hpp"
#include "frontend/ScreenParts.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/PropKinds.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlaySceneTags.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <new>

// The nothrow new yields null when memory runs out, and the && keeps init from being called on it;
// that case and a failed init both reach autoreleaseIfOk as false.
ShoppingLayer* ShoppingLayer::create() {
    auto* dialog = new (std::nothrow) ShoppingLayer();
    return engine::autoreleaseIfOk(dialog, dialog != nullptr && dialog->init());
}

bool ShoppingLayer::init() {
    if (!BaseModelDlg::init()) {
        return false;
    }
    setName("ShoppingLayer");
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Point centre = origin + visible.centre();
    if (auto* background = engine::Sprite::create("startui/shopping/bk.jpg")) {
        background->setPosition(centre);
        addChild(background);
    }
    if (auto* panel = engine::Sprite::create("startui/shopping/bk1.png")) {
        panel->setPosition(centre + engine::Point(-13.f, 153.f));
        addChild(panel);
    }

    // A missing digit picture leaves goldLabel null and the shop still opens; buyProp tests the
    // pointer before it writes the new total.
    goldLabel = MyLabel::createWithCharMap("startui/shopping/goldnumber.png", 22, 28, 48);
    if (goldLabel != nullptr) {
        goldLabel->setAnchorPoint(engine::Point(0.f, 0.5f));
        goldLabel->setPosition(engine::Point(164.f, 1024.f));
        goldLabel->setString(g_nGoldNum);
        addChild(goldLabel);
    }
    FigureManager* figures = FigureManager::getInstance();
    // The lambda holds a bare this and does not keep the dialog alive, so no button may outlive
    // it.
    const auto handler = [this](engine::Object* sender, engine::TouchEvent event) {
        touchBtn(sender, event);
    };
    // The kind is at once the index into g_nPropNum and propNumLabels and the button's tag.
    // propNumLabels has four entries and the next tag, kAdsWallTag, is 4, so a fifth kind needs a
    // larger array and new tags. Counts run to the right, kind 2 at x = 277 + 216 = 493; buttons
    // run downwards, kind 2 at y = 872 - 224 = 648.
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        MyLabel* count = MyLabel::createWithSystemFont("0", "Arial", 22.f, engine::Size(),
                                                       engine::HAlign::Left, engine::VAlign::Top);
        if (count != nullptr) {
            count->setPosition(engine::Point(277.f + 108.f * static_cast<float>(kind), 1069.f));
            count->setString(g_nPropNum[kind]);
            addChild(count);
        }
        propNumLabels[kind] = count;

        engine::Button* buy =
            addButton(this, "startui/shopping/btn.png", kind,
                      engine::Point(596.f, 872.f - 112.f * static_cast<float>(kind)), handler);
        // Coin and price are children of the button, so without it there is nothing to hang them
        // on; the count label above stays.
        if (buy == nullptr) {
            continue;
        }
        if (auto* coin = engine::Sprite::create("startui/shopping/gold.png")) {
            coin->setPosition(engine::Point(40.f, 35.f));
            buy->addChild(coin);
        }
        if (auto* price = MyLabel::createWithCharMap("startui/shopping/propprice.png", 24, 30, 48)) {
            const engine::Size size = buy->getContentSize();
            // Anchored at its left edge, the price starts 20 left of the button's middle and grows
            // to the right, so longer prices do not run into the coin.
            price->setAnchorPoint(engine::Point(0.f, 0.5f));
            price->setPosition(engine::Point(size.width / 2.f - 20.f, size.height / 2.f));
            price->setString(figures->getPropPrice(kind));
            buy->addChild(price);
        }
    }

    // Without an ad service, or with one that has no offer wall, the button is left out and its
    // tag cannot arrive in touchBtn.
    if (Advertising* ads = playServices().ads; ads != nullptr && ads->isSupportAdsWall()) {
        addButton(this, "startui/shopping/goldbtn.png", kAdsWallTag,
                  engine::Point(origin.x + visible.width / 2.f - 20.f, 317.f), handler);
    }
    addButton(this, "startui/shopping/back.png", kBackTag, engine::Point(88.f, 1193.f), handler);
    return true;
}

bool ShoppingLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    return true;
}

void ShoppingLayer::touchBtn(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Only a touch that ends on the button counts; the other touch events and senders that are not
    // nodes are dropped.
    if (button == nullptr || eventType != engine::TouchEvent::Ended) {
        return;
    }
    const int tag = button->getTag();
    if (tag >= 0 && tag < kPropKindCount) {
        buyProp(tag);
    } else if (tag == kAdsWallTag) {
        if (Advertising* ads = playServices().ads) {
            ads->showAdsWall();
        }
    } else if (tag == kBackTag) {
        SoundManager::getInstance()->playEffectBtn1();
        // The handler only raises the flag and does not remove the dialog itself.
        closeRequested = true;
    }
}

void ShoppingLayer::buyProp(int kind) {
    const int price = FigureManager::getInstance()->getPropPrice(kind);
    // The test comes before any change, so a refused purchase leaves both counters as they were.
    // Gold equal to the price is enough: 50 gold at a price of 50 buys the prop and leaves 0.
    if (g_nGoldNum < price) {
        zelmora::common::showToast("金币不足");
        return;
    }
    SoundManager::getInstance()->playEffect("sound/costgold.mp3");
    ++g_nPropNum[kind];
    if (propNumLabels[kind] != nullptr) {
        propNumLabels[kind]->setString(g_nPropNum[kind]);
    }
    if (Analytics* analytics = playServices().analytics) {
        analytics->onEvent("ItemBuy", propKindInfo(kind)->analyticsLabel);
    }
    g_nGoldNum -= price;
    if (goldLabel != nullptr) {
        goldLabel->setString(g_nGoldNum);
    }
}

void ShoppingLayer::onExit() {
    // Over a play scene the play layer shows the counts the shop changed.
    if (engine::Node* parent = getParent()) {
        // The shop also opens over the title menu, where the parent holds no PlayUI under this
        // tag; the cast then gives null and nothing is refreshed.
        if (auto* play = dynamic_cast<PlayUI*>(parent->getChildByTag(playscene::kLayerTag))) {
            play->updateGoldAndProp();
        }
    }
    BaseModelDlg::onExit();
}
