/*
 * Builds the pause dialog over the play scene and carries out what the player picks in it. There
 * are two kinds of button. Home, replay and continue are drawn in one picture and hit-tested as
 * rectangles: a press stores an action, sliding off can cancel it, and the release runs it. The
 * four small ones are real button widgets whose tag decides which dialog touchBtn opens. Building
 * the dialog saves and pauses the play layer, and contineu is the step here that resumes it.
 */
#include "frontend/PauseLayer.h"

#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "frontend/CRankListLayer.h"
#include "frontend/HelpText.h"
#include "frontend/ScreenParts.h"
#include "frontend/ShoppingLayer.h"
#include "frontend/SoundSetUI.h"
#include "persistence/SoundManager.h"
#include "play/PlayUI.h"

#include <new>

namespace {

// The picture with none of the three drawn buttons pressed; onTouchMoved hands it over again when
// a press is cancelled.
constexpr const char* kOptionsPicture = "playui/pause/options.png";

struct SmallButton {
    int tag;
    const char* image;
    engine::Point position; // in the background picture's own coordinates
};

// touchBtn switches on these tags. The numbers follow no order, so a new button needs one that
// none of these and not kContinueTag uses.
constexpr int kSoundTag = 0;
constexpr int kShopTag = 6;
constexpr int kHelpTag = 1;
constexpr int kRankTag = 4;

// One row at height 125, spaced 130 apart: 110, 240, 370, 500.
constexpr SmallButton kSmallButtons[] = {
    {kSoundTag, "playui/pause/music.png", {110.f, 125.f}},
    {kShopTag, "playui/pause/shopping.png", {240.f, 125.f}},
    {kHelpTag, "playui/pause/help.png", {370.f, 125.f}},
    {kRankTag, "playui/pause/rank.png", {500.f, 125.f}},
};

// A small-button tag no button carries: it continues the game, as the continue button does.
constexpr int kContinueTag = 5;

} // namespace

PauseLayer* PauseLayer::create(PlayUI* layer, int caterogyID, int hurdleID) {
    auto* dialog = new (std::nothrow) PauseLayer();
    return engine::autoreleaseIfOk(dialog, dialog != nullptr && dialog->init(layer, caterogyID, hurdleID));
}

bool PauseLayer::init(PlayUI* playLayer, int caterogyIDIn, int hurdleIDIn) {
    // The base goes first: if it fails, the play layer has been neither saved nor paused, and no
    // dialog is needed to resume it.
    if (!BaseModelDlg::init()) {
        return false;
    }
    setName("PauseLayer");
    setLayer(playLayer);
    if (layer != nullptr) {
        // Saved first, so that what is on disk is the board as the player left it.
        layer->writeHighScoreAndSaveGameInfo();
        layer->pauseAllSprite();
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point centre(visible.width / 2.f, visible.height / 2.f);
    // The small buttons are children of the background, so without that picture they are missing
    // too. The three drawn buttons do not depend on it.
    if (auto* background = engine::Sprite::create("playui/pause/background.png")) {
        background->setPosition(centre);
        addChild(background);
        const auto handler = [this](engine::Object* sender, engine::TouchEvent event) {
            touchBtn(sender, event);
        };
        for (const SmallButton& small : kSmallButtons) {
            addButton(background, small.image, small.tag, small.position, handler);
        }
    }

    stateSprite = engine::Sprite::create(kOptionsPicture);
    if (stateSprite != nullptr) {
        // The height comes to 458, close to the middle of the rectangles below, which run from 415
        // to 505.
        stateSprite->setPosition(engine::Point(centre.x + 10.f, 578.f - 120.f));
        addChild(stateSprite);
    }
    // Left, bottom, width, height in the coordinates of the touch location. Home covers x 81 to
    // 268 and replay starts at 274, so a touch at 270 hits neither. The order must match the
    // pictures and actions in onTouchBegan, which are paired with these by index.
    btnRects = {
        engine::Rect(81.f, 415.f, 187.f, 90.f),  // home
        engine::Rect(274.f, 415.f, 187.f, 90.f), // replay
        engine::Rect(464.f, 415.f, 187.f, 90.f), // continue
    };
    // Kept for touchBtn, which passes both numbers to the help and the rank list.
    setCaterogyID(caterogyIDIn);
    setHurdleID(hurdleIDIn);
    closeRequested = false;
    return true;
}

bool PauseLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    static constexpr const char* kPressedPictures[] = {"playui/pause/homedn.png", "playui/pause/replaydn.png",
                                                       "playui/pause/continuedn.png"};
    const std::function<void()> actions[] = {[this] { backHome(); }, [this] { replay(); },
                                             [this] { contineu(); }};
    // A result of 0 or more is the index of the button hit, and only then does the click sound.
    // The action itself waits for the release.
    if (pressButton(touch->getLocation(), kPressedPictures, actions) >= 0) {
        SoundManager::getInstance()->playEffectBtn1();
    }
    // Every touch is the dialog's, also one outside its picture.
    return true;
}

void PauseLayer::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    cancelPressIfLeft(touch->getLocation(), kOptionsPicture);
}

void PauseLayer::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // Not reset afterwards: home and replay replace the scene, continue closes the dialog.
    if (pendingAction) {
        pendingAction();
    }
}

// Only asks for the close by setting the flag, so the dialog still exists while the touch handler
// that called this finishes. The play layer is resumed at once.
void PauseLayer::contineu() {
    closeRequested = true;
    if (layer != nullptr) {
        layer->resumeAllSprite();
    }
}

// The press gives the sound and the release inside the button does the work; other touch events
// are ignored.
void PauseLayer::touchBtn(engine::Object* sender, engine::TouchEvent eventType) {
    if (eventType == engine::TouchEvent::Began) {
        SoundManager::getInstance()->playEffectBtn1();
        return;
    }
    if (eventType != engine::TouchEvent::Ended) {
        return;
    }
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) {
        return;
    }
    const int tag = button->getTag();
    if (tag == kContinueTag) {
        contineu();
        return;
    }
    // The new dialog becomes a sibling of this one, so a pause dialog that has no parent opens
    // nothing.
    engine::Node* scene = getParent();
    if (scene == nullptr) {
        return;
    }
    engine::Node* opened = nullptr;
    switch (tag) {
    case kSoundTag:
        opened = SoundSetUI::create();
        break;
    case kShopTag:
        opened = ShoppingLayer::create();
        break;
    case kHelpTag:
        opened = HelpText::create(getCaterogyID(), getHurdleID());
        break;
    // The rank button, tag 4, has no case of its own and lands here, as would any tag not named
    // above.
    default:
        opened = CRankListLayer::create(getCaterogyID(), getHurdleID());
        break;
    }
    // Above the pause dialog, which stays open under it.
    if (opened != nullptr) {
        // The pause dialog has z-order 2 as well; the new one is drawn over it because it was
        // added later.
        scene->addChild(opened, 2);
    }
}
