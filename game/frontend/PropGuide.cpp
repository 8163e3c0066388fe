/*
 * Runs the guide for one prop from opening to close and makes sure the prop taken for it is either
 * used or returned once. The flag `holding` carries that promise: settle clears it after use,
 * giveBack clears it while returning the prop, and onExit returns whatever is still held. A touch
 * on the layer closes the guide at once, while the reshuffle's buttons set rearrangeBtnDn and
 * leave the closing to update. The play layer is looked up through the parent each time, so work
 * on its button or shield has to come before the removal.
 */
#include "frontend/PropGuide.h"

#include "board/JewelMatrixOper.h"
#include "engine/Actions.hpp"
#include "engine/Button.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "persistence/CounterLimits.h"
#include "persistence/GlobalCounters.h"
#include "persistence/PropKinds.h"
#include "play/PlayUI.h"

namespace {

constexpr int kOkTag = 1;
constexpr int kCancelTag = 2;

struct GuideContent {
    const char* explanation;
    engine::Point holeOffset; // of the button's outline, from the button's centre on screen
};
// Indexed by prop kind, so the rows must stay in the order of the kinds. init rejects an unknown
// kind before anything reads this table.
constexpr GuideContent kContent[kPropKindCount] = {
    {"playui/propbtn/hamrtext.png", {8.f, -12.f}},
    {"playui/propbtn/rowcoltext.png", {-7.f, -20.f}},
    {"playui/propbtn/crosstext.png", {0.f, -10.f}},
    {"playui/propbtn/chongptext.png", {0.f, -10.f}},
};

// A stencil pixel counts when it is more than this opaque: the outlines are soft at their edges.
constexpr float kStencilThreshold = 0.05f;

// The visible area may not start at zero, so its origin is added: an origin of (0, 40) and a size
// of 720 by 1200 give (360, 640).
engine::Point visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    return director->getVisibleOrigin() + director->getVisibleSize().centre();
}

} // namespace

PropGuide* PropGuide::create(int kind) {
    auto* guide = new (std::nothrow) PropGuide();
    if (guide != nullptr && guide->init(kind)) {
        guide->autorelease();
        return guide;
    }
    delete guide;
    return nullptr;
}

PropGuide::~PropGuide() = default;

bool PropGuide::init(int kind) {
    // Checked before the base is set up, because the kind later serves as an index into kContent
    // and g_nPropNum.
    const PropKindInfo* info = propKindInfo(kind);
    if (info == nullptr) {
        engine::logError("PropGuide: no prop of kind %d", kind);
        return false;
    }
    if (!engine::ColourLayer::init()) {
        return false;
    }
    // The layer itself is a fully transparent black; its pictures must inherit neither.
    setCascadeOpacityEnabled(false);
    setCascadeColourEnabled(false);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan returning true, this keeps a touch from also reaching the board
    // or the prop bar under the guide.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Tools list the screens and dialogs open by name.
    setName("PropGuide");
    setPropKind(kind);
    setRearrangeBtnDn(false);
    setFileSrc(info->buttonImage);

    // Only the reshuffle needs no target cell, so it alone gets buttons. The other kinds are
    // answered by touching the board.
    if (kind == kPropReshuffle) {
        const struct {
            const char* image;
            engine::Point pos;
            int tag;
        } buttons[] = {{"playui/propbtn/ok.png", {298.f, 1033.f}, kOkTag},
                       {"playui/propbtn/cancel.png", {417.f, 1033.f}, kCancelTag}};
        for (const auto& b : buttons) {
            engine::Button* button = engine::Button::create(b.image);
            if (button == nullptr) {
                // Without its buttons the guide still closes on a touch, which gives the prop back.
                engine::logError("PropGuide: the picture %s is missing", b.image);
                continue;
            }
            button->setPosition(b.pos);
            button->setTag(b.tag);
            button->addTouchEventListener(
                [this](engine::Object* sender, engine::TouchEvent event) { touchBtn(sender, event); });
            addChild(button, 3);
        }
    }
    // A missing text picture is tolerated: the guide opens without its explanation.
    if (engine::Sprite* text = engine::Sprite::create(kContent[kind].explanation)) {
        text->setPosition({visibleCentre().x, 1123.f});
        addChild(text, 4);
    }
    // update does the closing after OK or cancel; without it the buttons would settle the prop but
    // leave the guide open.
    scheduleUpdate();
    return true;
}

PlayUI* PropGuide::playLayer() const {
    return dynamic_cast<PlayUI*>(getParent());
}

// The spotlight is built here and not in init because it needs the positions of the play layer's
// bar and board, and the parent is known only once the guide has been added.
void PropGuide::onEnter() {
    engine::ColourLayer::onEnter();
    PlayUI* layer = playLayer();
    engine::Sprite* dim = engine::Sprite::create("playui/propbtn/bg.png");
    if (layer == nullptr || dim == nullptr) {
        engine::logError("PropGuide: no play layer or no dimming picture; the guide shows no spotlight");
        return;
    }
    dim->setPosition(visibleCentre());
    // The stencil collects the shapes that stay bright: the outline of the prop's button and that
    // of the board. Either is left out if its node or picture is missing.
    auto* stencil = engine::Node::create();

    engine::Layout* bar = layer->getLayoutProp();
    engine::Node* button = bar != nullptr ? bar->getChildByTag(propKind) : nullptr;
    engine::Sprite* buttonHole = engine::Sprite::create("playui/propbtn/proplineout.png");
    if (button != nullptr && buttonHole != nullptr) {
        // Turns the button's place inside the bar into one on the play layer. The bar's position
        // is its centre, so half its size comes off. With the bar at (360, 100) sized 600 by 120,
        // a button at (75, 60) and the offset (8, -12), the hole lies at (143, 88).
        buttonHole->setPosition(bar->getPosition() + button->getPosition() - bar->getContentSize().centre() +
                                kContent[propKind].holeOffset);
        stencil->addChild(buttonHole);
    }
    engine::Layout* board = layer->getBkLayerout();
    engine::Sprite* boardHole = engine::Sprite::create("playui/propbtn/bklineout.png");
    if (board != nullptr && boardHole != nullptr) {
        const engine::Size picture = boardHole->getContentSize();
        const engine::Size covered = board->getContentSize();
        boardHole->setPosition(board->getPosition());
        // Stretches the outline to the board's size: a picture 350 wide over a board 700 wide gets
        // scale 2. An empty picture would mean a division by zero, so it keeps its own scale.
        if (picture.width > 0.f && picture.height > 0.f) {
            boardHole->setScaleX(covered.width / picture.width);
            boardHole->setScaleY(covered.height / picture.height);
        }
        stencil->addChild(boardHole);
    }

    auto* clipping = engine::ClippingNode::create(stencil);
    // Inverted, the dimming picture is drawn only where the stencil is not, which leaves the holes
    // clear.
    clipping->setInverted(true);
    clipping->setAlphaThreshold(kStencilThreshold);
    clipping->addChild(dim);
    addChild(clipping);
}

void PropGuide::onExit() {
    // Closed by neither a touch nor a button (the scene was left with the guide open): the prop it took
    // goes back to the count, so that leaving never costs one.
    if (holding) {
        holding = false;
        g_nPropNum[propKind] = addWithinLimit(g_nPropNum[propKind], 1, kMaxPropNum);
    }
    engine::ColourLayer::onExit();
}

// Closing here instead of in touchBtn keeps the button alive while its own handler is still
// running.
void PropGuide::update(float /*dt*/) {
    if (rearrangeBtnDn) {
        propStopAllActions();
        removeFromParent();
    }
}

bool PropGuide::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // The guide leaves its parent below; it must outlive this handler.
    const engine::RefPtr<PropGuide> self(this);
    // The order matters: this call and the next find the play layer through the parent, which is
    // gone after removeFromParent.
    propStopAllActions();
    touchJewelByProper(touch);
    removeFromParent();
    return true;
}

void PropGuide::touchJewelByProper(engine::Touch* touch) {
    PlayUI* layer = playLayer();
    JewelMatrixOper* board = layer != nullptr ? layer->getJewelMatrixOper() : nullptr;
    engine::Layout* boardLayer = layer != nullptr ? layer->getBkLayerout() : nullptr;
    if (board == nullptr || boardLayer == nullptr) {
        giveBack();
        return;
    }
    // The board layer's position is its centre; taking off half its size gives the lower left
    // corner. For a layer of 700 by 700 at (360, 640) that is (10, 290), so a touch at (110, 390)
    // is looked up as (100, 100).
    const engine::Point corner = boardLayer->getPosition() - boardLayer->getContentSize().centre();
    const int cell = board->getTouchJewelSprite(touch->getLocation() - corner);
    // A cell the board cannot take the prop on (an empty one) gives it back as a miss does.
    if (cell < 0 || propKind == kPropReshuffle || !board->propChangeAndOperator(cell, propKind)) {
        giveBack();
        return;
    }
    settle();
}

void PropGuide::propStopAllActions() {
    PlayUI* layer = playLayer();
    engine::Layout* bar = layer != nullptr ? layer->getLayoutProp() : nullptr;
    // The bar's buttons carry the prop kind as their tag. If the bar or the button is not there,
    // nothing has to be stopped.
    if (engine::Node* button = bar != nullptr ? bar->getChildByTag(propKind) : nullptr) {
        button->stopAllActions();
        button->setScale(0.9f);
    }
}

void PropGuide::touchBtn(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The first button used decides; the guide closes on the next frame.
    if (button == nullptr || eventType != engine::TouchEvent::Ended || rearrangeBtnDn) {
        return;
    }
    PlayUI* layer = playLayer();
    JewelMatrixOper* board = layer != nullptr ? layer->getJewelMatrixOper() : nullptr;
    // OK counts as use only if the board accepts the reshuffle. Cancel, a missing board and a
    // refusal all return the prop. The cell argument is a plain 0, as no cell was chosen.
    if (button->getTag() == kOkTag && board != nullptr && board->propChangeAndOperator(0, kPropReshuffle)) {
        settle();
    } else {
        giveBack();
    }
    setRearrangeBtnDn(true);
}

void PropGuide::removeFromParent() {
    if (PlayUI* layer = playLayer()) {
        // Must precede the base call, which cuts the link to the parent. A touch on the layer
        // leaves rearrangeBtnDn false and so raises the shield; after a button it is true and the
        // shield is lowered.
        layer->setShieldPropBtn(!rearrangeBtnDn);
    }
    engine::ColourLayer::removeFromParent();
}

void PropGuide::settle() {
    holding = false;
}

void PropGuide::giveBack() {
    // Makes a second call harmless: a prop already used or returned is not counted again.
    if (!holding) {
        return;
    }
    holding = false;
    if (PlayUI* layer = playLayer()) {
        layer->addPropNumber(propKind);
    } else {
        // With no play layer to ask, the count is raised directly, held to kMaxPropNum.
        g_nPropNum[propKind] = addWithinLimit(g_nPropNum[propKind], 1, kMaxPropNum);
    }
}
