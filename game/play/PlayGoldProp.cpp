// The gold counter and the prop bar of the play layer: building them, crediting gold, counting props up
// and down, and the prop buttons that open the prop guide.
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "engine/Actions.hpp"
#include "engine/Button.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"
#include "frontend/PropGuide.h"
#include "modes/AgainstTimeLayer.h"
#include "persistence/CounterLimits.h"
#include "persistence/GlobalCounters.h"
#include "persistence/PropKinds.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <cstdio>

namespace {

constexpr engine::Size kBarSize{693.f, 141.f};
// The prop guide is found again in the play layer by this tag.
constexpr int kPropGuideTag = 11;

// Where each prop's button, badge and icon go. A button's position is relative to the one before it
// (its right edge plus a gap), so the bar follows the button picture's width.
struct PropSlot {
    engine::Point step; // kind 0: the position itself; others: added to the previous position and width
    float buttonScale;
    engine::Point badgePos; // in the button
    float badgeScale;
    float iconDx; // from the button's x
};
constexpr PropSlot kSlots[kPropKindCount] = {
    {{80.f, 80.f}, 0.9f, {13.f, 89.f}, 1.f, 20.f},
    {{80.f, 8.f}, 0.9f, {13.f, 79.f}, 1.f, -8.f},
    {{70.f, -10.f}, 0.9f, {13.f, 89.f}, 1.f, 0.f},
    {{70.f, 0.f}, 1.f, {13.f, 89.f}, 0.9f, 0.f},
};
constexpr float kIconY = 15.f;

// The pulse of a button whose prop is in use, until the guide stops it.
engine::Action* propPulse() {
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(0.5f, 1.0f), engine::ScaleTo::create(0.5f, 0.8f)}));
}

// The badge of a prop button: its first child of the game's own. The button's picture is a child of the
// button in this engine, so it is passed over.
engine::Node* badgeOf(engine::Node* button) {
    auto* asButton = dynamic_cast<engine::Button*>(button);
    for (engine::Node* child : button->getChildren()) {
        if (asButton == nullptr || child != asButton->getNormalSprite()) {
            return child;
        }
    }
    return nullptr;
}

// One prop more or less in g_nPropNum, shown on its badge; a kind outside 0 to 3 changes nothing.
void stepPropNumber(PlayUI& layer, int kind, int delta) {
    if (propKindInfo(kind) == nullptr) {
        engine::logError("PlayUI: no prop of kind %d to count %+d", kind, delta);
        return;
    }
    g_nPropNum[kind] = addWithinLimit(g_nPropNum[kind], delta, kMaxPropNum);
    if (MyLabel* count = layer.getPropNumLabel(kind)) {
        count->setString(g_nPropNum[kind]);
    }
}

} // namespace

void PlayUI::initGoldUI(int gold) {
    engine::Point pos;
    getGoldPosInfo(pos);
    if (engine::Sprite* icon = engine::Sprite::create("playui/glods.png")) {
        setGlodSprite(icon);
        icon->setPosition(pos);
        icon->setAnchorPoint({1.f, 0.5f});
        addChild(icon, 2);
    } else {
        engine::logError("PlayUI: the gold icon picture is missing");
    }
    if (engine::Label* label = engine::Label::createWithCharMap("playui/glodscore.png", 20, 30, '0')) {
        setGlodLabel(label);
        label->setString(std::to_string(gold));
        label->setPosition(pos + engine::Point(10.f, 0.f));
        label->setAnchorPoint({0.f, 0.5f});
        addChild(label, 2);
    } else {
        engine::logError("PlayUI: the gold digits picture is missing");
    }
}

void PlayUI::setGoldValue(int add) {
    // Credited to what the player owns, not to the number on screen: a continued game shows the gold of its
    // save, which the shop or a reward may have changed since, and that change must not be lost.
    g_nGoldNum = addWithinLimit(g_nGoldNum, add, kMaxGoldNum);
    if (glodLabel != nullptr) {
        char text[16];
        std::snprintf(text, sizeof text, "+%d", g_nGoldNum);
        glodLabel->setString(text);
    }
}

void PlayUI::initPropUI() {
    auto* bar = engine::Layout::create();
    bar->setContentSize(kBarSize);
    bar->setAnchorPoint({0.5f, 0.5f});
    engine::Point barPos;
    getPropLayeroutPos(barPos);
    bar->setPosition(barPos);
    setLayoutProp(bar);
    addChild(bar, 3);

    engine::Point pos;
    float previousWidth = 0.f;
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        const PropSlot& slot = kSlots[kind];
        const PropKindInfo& info = kPropKinds[static_cast<std::size_t>(kind)];
        pos = kind == 0 ? slot.step : pos + engine::Point(previousWidth, 0.f) + slot.step;
        engine::Button* button = engine::Button::create(info.buttonImage);
        if (button == nullptr) {
            engine::logError("PlayUI: the prop button picture %s is missing", info.buttonImage);
            continue;
        }
        previousWidth = button->getContentSize().width;
        button->setPosition(pos);
        button->setScale(slot.buttonScale);
        button->addTouchEventListener(
            [this](engine::Object* sender, engine::TouchEvent event) { touchPropBtn(sender, event); });
        bar->addChild(button, 3, kind);

        if (engine::Sprite* badge = engine::Sprite::create("playui/propbtn/red.png")) {
            badge->setPosition(slot.badgePos);
            badge->setScale(slot.badgeScale);
            button->addChild(badge);
            if (MyLabel* count = MyLabel::createWithSystemFont("0", "Arial", 24, engine::Size(),
                                                               engine::HAlign::Left, engine::VAlign::Top)) {
                count->setPosition({19.f, 26.f});
                badge->addChild(count);
                count->setString(g_nPropNum[kind]);
            }
        }
        if (engine::Sprite* icon = engine::Sprite::create(info.iconImage)) {
            icon->setPosition({pos.x + slot.iconDx, kIconY});
            bar->addChild(icon);
        }
    }
    setShieldPropBtn(false);
}

void PlayUI::creditDrop(int type, int value) {
    switch (type) {
    case kDropGold:
        setGoldValue(value);
        break;
    case kDropProp:
        if (propKindInfo(value) == nullptr) {
            engine::logError("PlayUI: a prop drop of kind %d credits nothing", value);
            return;
        }
        addPropNumber(value);
        if (Analytics* analytics = playServices().analytics) {
            analytics->onEvent("ItemGet", kPropKinds[static_cast<std::size_t>(value)].analyticsLabel);
        }
        break;
    case kDropTime: {
        auto* timed = dynamic_cast<AgainstTimeLayer*>(this);
        if (timed == nullptr) {
            return; // no clock in this mode: nothing is credited
        }
        timed->addProgressTime(static_cast<float>(value));
        break;
    }
    default:
        engine::logError("PlayUI: a drop of type %d credits nothing", type);
        return;
    }
    if (CreditObserver* observer = playServices().creditObserver) {
        observer->credited(type, value);
    }
}

MyLabel* PlayUI::getPropNumLabel(int kind) {
    if (propKindInfo(kind) == nullptr || layoutProp == nullptr) {
        return nullptr;
    }
    engine::Node* button = layoutProp->getChildByTag(kind);
    engine::Node* badge = button != nullptr ? badgeOf(button) : nullptr;
    if (badge == nullptr || badge->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<MyLabel*>(badge->getChildren().front());
}

int PlayUI::getPropNumber(int kind) {
    MyLabel* count = getPropNumLabel(kind);
    if (count == nullptr) {
        engine::logError("PlayUI: no prop badge of kind %d", kind);
        return -1;
    }
    return count->getString();
}

void PlayUI::addPropNumber(int kind) {
    stepPropNumber(*this, kind, 1);
}

void PlayUI::subPropNumber(int kind) {
    stepPropNumber(*this, kind, -1);
}

void PlayUI::updateGoldAndProp() {
    if (glodLabel != nullptr) {
        glodLabel->setString(std::to_string(g_nGoldNum));
    }
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        if (MyLabel* count = getPropNumLabel(kind)) {
            count->setString(g_nPropNum[kind]);
        }
    }
}

void PlayUI::touchPropBtn(engine::Object* sender, engine::TouchEvent event) {
    // A prop starts from a still board only, and never once the game is over or while a guide is open.
    const bool still = jewelMatrixOper != nullptr && jewelMatrixOper->getStaticMatrix();
    if (!still || getShieldPropBtn()) {
        setShieldPropBtn(false);
        return;
    }
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr || event != engine::TouchEvent::Began || !gameRunning ||
        getChildByTag(kPropGuideTag) != nullptr) {
        return;
    }
    const int kind = button->getTag();
    SoundManager::getInstance()->playEffectBtn1();
    if (propKindInfo(kind) == nullptr || g_nPropNum[kind] < 1) {
        return;
    }
    PropGuide* guide = PropGuide::create(kind);
    if (guide == nullptr) {
        engine::logError("PlayUI: the prop guide of kind %d cannot be built; the prop stays unused", kind);
        return;
    }
    button->runAction(propPulse());
    subPropNumber(kind);
    setPropBtnDown(true);
    addChild(guide, 3, kPropGuideTag);
}
