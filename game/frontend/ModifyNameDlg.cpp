/*
 * Asks for a new player name in a dialog that dims what lies behind it. init builds the picture,
 * the two buttons and the text field and opens the keyboard; touches and keys then act on the
 * field. OK checks the text and hands it to the rank list, cancel discards it, and both close the
 * keyboard and raise closeRequested, which update acts on in a later frame.
 */
#include "frontend/ModifyNameDlg.h"

#include "common/Bridge.h"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layout.hpp"
#include "engine/SoftKeyboard.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "frontend/CRankListLayer.h"
#include "frontend/CTextFieldMyTTF.h"
#include "frontend/ScreenParts.h"

#include <new>

namespace {

constexpr int kOkTag = 1;
constexpr int kCancelTag = 2;
// In bytes, like the field's own cap of 15. That cap is the tighter one, so btnOk's length check
// starts to matter only if the field's is raised above 21.
constexpr std::size_t kLongestName = 21;

} // namespace

ModifyNameDlg* ModifyNameDlg::create() {
    auto* dialog = new (std::nothrow) ModifyNameDlg();
    return engine::autoreleaseIfOk(dialog, dialog != nullptr && dialog->init());
}

bool ModifyNameDlg::init() {
    if (!engine::ColourLayer::init()) {
        return false;
    }
    setName("ModifyNameDlg");
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan returning true, this keeps touches from reaching the layers
    // behind the dialog.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listenForKeys(this);
    setColour(engine::Colour{0, 0, 0});
    setOpacity(128);
    // The layer is black at about half opacity; passing that on to its children would blacken and
    // fade the picture and buttons too.
    setCascadeColourEnabled(false);
    setCascadeOpacityEnabled(false);

    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    bkSprite = engine::Sprite::create("ranklist/modifyname/modifydlg.png");
    if (bkSprite == nullptr) {
        return false;
    }
    bkSprite->setPosition(
        engine::Point(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f + 130.f));
    addChild(bkSprite);

    layoutNameLabel = engine::Layout::create();
    if (layoutNameLabel == nullptr) {
        return false;
    }
    layoutNameLabel->setContentSize(engine::Size(266.f, 75.f));
    layoutNameLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layoutNameLabel->setPosition(engine::Point(307.f, 134.f));
    bkSprite->addChild(layoutNameLabel);

    const auto handler = [this](engine::Object* sender, engine::TouchEvent event) {
        touchBtn(sender, event);
    };
    addButton(bkSprite, "ranklist/modifyname/ok.png", kOkTag, engine::Point(385.f, 55.f), handler);
    addButton(bkSprite, "ranklist/modifyname/cancel.png", kCancelTag, engine::Point(220.f, 55.f), handler);

    textTTF = CTextFieldMyTTF::textFieldWithPlaceHolder("", "", 30, layoutNameLabel);
    if (textTTF == nullptr) {
        return false;
    }
    textTTF->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The centre of the 266 by 75 name area; with the centre anchor, text grows evenly to both
    // sides.
    textTTF->setPosition(engine::Point(133.f, 37.5f));
    layoutNameLabel->addChild(textTTF);
    textTTF->setTextColour(engine::Colour4{32, 26, 8, 255});
    textTTF->attachWithIME();

    closeRequested = false;
    scheduleUpdate();
    return true;
}

void ModifyNameDlg::update(float /*dt*/) {
    if (closeRequested) {
        // Done here and not in the button handlers, so a button is not destroyed while its own
        // callback is running. It stays the last step, as the dialog may be gone after it.
        removeFromParentAndCleanup(true);
    }
}

bool ModifyNameDlg::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // The name area's box is in the picture's coordinates: moved by the picture's own origin it is on
    // screen.
    engine::Rect area = layoutNameLabel->getBoundingBox();
    const engine::Rect picture = bkSprite->getBoundingBox();
    // The area spans x 174 to 440 in the picture (307 minus and plus 133). With the picture's left
    // edge at 50 on screen, that becomes 224 to 490. This holds while the picture is not scaled.
    area.origin.x += picture.origin.x;
    area.origin.y += picture.origin.y;
    if (area.containsPoint(touch->getLocation())) {
        textTTF->attachWithIME();
    } else {
        textTTF->detachWithIME();
    }
    return true;
}

void ModifyNameDlg::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    // While the keyboard is open it has deleted one character for the backspace press already; taking
    // the release as well would delete two.
    const bool backspaceTaken = key == engine::KeyCode::Backspace && textTTF->isAttachedWithIME();
    // The back key erases a character here and does not close the dialog; that is left to the two
    // buttons.
    if ((key == engine::KeyCode::Back || key == engine::KeyCode::Backspace) && !backspaceTaken) {
        // A whole character, never half of one: a name must stay valid text.
        textTTF->deleteBackward();
    }
}

void ModifyNameDlg::touchBtn(engine::Object* sender, engine::TouchEvent eventType) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (eventType != engine::TouchEvent::Ended || button == nullptr) {
        return;
    }
    if (button->getTag() == kOkTag) {
        btnOk();
    } else if (button->getTag() == kCancelTag) {
        btnCancel();
    }
}

void ModifyNameDlg::btnOk() {
    const std::string name = textTTF->getString();
    // A refused name returns early: the dialog and its keyboard stay open with the text as typed,
    // so the player can correct it.
    if (name.empty()) {
        zelmora::common::showToast("名字不能为空");
        return;
    }
    if (name.size() > kLongestName) {
        zelmora::common::showToast("名字过长");
        return;
    }
    // Without a rank list the name goes nowhere, yet the dialog still closes.
    if (ranklistLayer != nullptr) {
        ranklistLayer->setNewUserName(name);
    }
    textTTF->detachWithIME();
    closeRequested = true;
}

void ModifyNameDlg::btnCancel() {
    // The rank list is not told, so the old name stays.
    textTTF->detachWithIME();
    closeRequested = true;
}
