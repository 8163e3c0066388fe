/*
 * Ends a game in two stages: init freezes and saves the play layer and runs an intro picture,
 * whose last action calls appearGameOverDlg to build the result panel and ask the server for a
 * placement. From then on update turns the answers into a percentage on the panel. Home, replay
 * and share are drawn in one sprite whose texture changes, and a touch on them goes from
 * onTouchBegan through onTouchMoved to onTouchEnded, which runs what waits in pendingAction. The
 * rank button is a real button with its own handler, touchButton.
 */
#include "frontend/GameOverLayer.h"

#include "common/Bridge.h"
#include "common/CGameBaseInfo.h"
#include "common/CNetOper.h"
#include "engine/Actions.hpp"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "frontend/CRankListLayer.h"
#include "frontend/ScreenParts.h"
#include "modes/ExploreEarth.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

#include <algorithm>
#include <new>

namespace {

// The button row with none pressed: the sprite starts with this picture and gets it back on
// release.
constexpr const char* kOptionPicture = "deadui/option.png";
constexpr const char* kPressedPictures[] = {"deadui/homedn.png", "deadui/replaydn.png", "deadui/sharedn.png"};
constexpr int kRankButtonTag = 0;
constexpr int kExploreEarth = 2;
constexpr int kAgainstTime = 3;

// What ended the game: the clock in Against Time, the stones reaching the top in Explore Earth, else no
// move left.
const char* introPicture(PlayUI* playLayer, int caterogyID) {
    if (caterogyID == kAgainstTime) {
        return "againsttime/timeover.png";
    }
    if (caterogyID == kExploreEarth && playLayer != nullptr) {
        // The cast gives null for a board of another type, which then falls through to the general
        // picture at the end.
        auto* board = dynamic_cast<ExploreEarth*>(playLayer->getJewelMatrixOper());
        if (board != nullptr && board->getstoneGameOver()) {
            return "exploreearth/deadstone.png";
        }
    }
    return "deadui/noeggs.png";
}

MyLabel* addScoreLabel(engine::Node* panel, int value, const engine::Point& position) {
    MyLabel* label = MyLabel::createWithCharMap("deadui/score.png", 25, 30, '0');
    if (label != nullptr) {
        label->setString(value);
        // Anchored at the middle of its left edge, so a longer number grows to the right and both
        // scores start at the same x.
        label->setAnchorPoint(engine::Point(0.f, 0.5f));
        label->setPosition(position);
        panel->addChild(label);
    }
    return label;
}

} // namespace

GameOverLayer* GameOverLayer::create(PlayUI* playLayer, int score, int caterogyID, int hurdleID) {
    auto* dialog = new (std::nothrow) GameOverLayer();
    return engine::autoreleaseIfOk(dialog,
                                   dialog != nullptr && dialog->init(playLayer, score, caterogyID, hurdleID));
}

bool GameOverLayer::init(PlayUI* playLayer, int scoreIn, int caterogyIDIn, int hurdleIDIn) {
    // The base must succeed before the game is touched. No later step returns false, so a null
    // from create means nothing was saved, and GameDialogs::openGameOverDialog can then store the
    // game itself without storing it twice.
    if (!BaseModelDlg::init()) {
        return false;
    }
    setName("GameOverLayer");
    bool newRecord = false;
    if (playLayer != nullptr) {
        playLayer->pauseAllSprite();
        // Saved before the intro starts, so the result does not depend on the animation finishing.
        // Whether it was a record is carried through the callback to the panel.
        newRecord = playLayer->writeHighScoreAndSaveGameInfo();
    }
    SoundManager::getInstance()->playEffect("sound/dead.wav");
    setCaterogyID(caterogyIDIn);
    setHurdleID(hurdleIDIn);

    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* intro = engine::Sprite::create(introPicture(playLayer, caterogyIDIn));
    if (intro == nullptr) {
        // Without its picture the result shows at once.
        appearGameOverDlg(nullptr, newRecord, scoreIn, caterogyIDIn, hurdleIDIn);
        return true;
    }
    intro->setPosition(engine::Point(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f));
    intro->setScale(0.f);
    addChild(intro);
    // The panel comes after 0.5 + 1 + 1 = 2.5 s. The steps run in order, so the callback, which
    // removes the picture, has to stay last.
    intro->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1.f), engine::DelayTime::create(1.f), engine::FadeOut::create(1.f),
         engine::CallFunc::create([this, intro, newRecord, scoreIn, caterogyIDIn, hurdleIDIn] {
             appearGameOverDlg(intro, newRecord, scoreIn, caterogyIDIn, hurdleIDIn);
         })}));
    return true;
}

void GameOverLayer::appearGameOverDlg(engine::Node* intro, bool newRecord, int scoreIn, int caterogyIDIn,
                                      int hurdleIDIn) {
    // Stored first, since the labels below and a later shareGame read the field and not the
    // parameter.
    score = scoreIn;
    if (intro != nullptr) {
        intro->removeFromParentAndCleanup(true);
    }
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setBkSprite(engine::Sprite::create("deadui/light.png"));
    if (bkSprite != nullptr) {
        bkSprite->setPosition(engine::Point(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f));
        addChild(bkSprite);
    }
    engine::Sprite* panel = engine::Sprite::create("deadui/bk.png");
    if (panel == nullptr) {
        engine::logError("GameOverLayer: the result panel cannot be shown");
        return;
    }
    // Starts with its centre on the top edge of the visible area; the moves at the end of this
    // method bring it down. Whatever is added to the panel travels with it.
    panel->setPosition(engine::Point(362.f, origin.y + visible.height));
    addChild(panel);

    if (engine::Button* rank = addButton(
            panel, "deadui/rank.png", kRankButtonTag, engine::Point(528.f, 170.f),
            [this](engine::Object* sender, engine::TouchEvent event) { touchButton(sender, event); })) {
        // One pulse a second, from full size to 0.9 and back, for as long as the button exists.
        rank->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.5f, 1.f)})));
    }
    stateSprite = engine::Sprite::create(kOptionPicture);
    if (stateSprite != nullptr) {
        stateSprite->setPosition(engine::Point(304.f, 62.f));
        panel->addChild(stateSprite);
    }
    // The order is shared with kPressedPictures and with the actions in onTouchBegan: index 0 is
    // home, 1 replay, 2 share. A change to one of the three must be made in all of them.
    btnRects = {
        engine::Rect(73.f, 438.f, 187.f, 90.f),  // home
        engine::Rect(262.f, 438.f, 187.f, 90.f), // replay
        engine::Rect(452.f, 438.f, 187.f, 90.f), // share
    };
    addScoreLabel(panel, score, engine::Point(339.f, 292.f));
    addScoreLabel(panel, g_nMaxScore, engine::Point(339.f, 237.f));
    // The placement asked for is that of the score just played; after a new record it is that of
    // the stored best.
    int value = score;
    if (newRecord) {
        if (engine::Sprite* mark = engine::Sprite::create("deadui/new.png")) {
            mark->setPosition(engine::Point(230.f, 320.f));
            panel->addChild(mark);
        }
        value = g_nMaxScore;
    }
    CGameBaseInfo::SendCmdForGetScoreRank(caterogyIDIn, hurdleIDIn, value, '1', "score");

    setBeatLabel(MyLabel::createWithSystemFont("---", "Arial", 32, engine::Size(), engine::HAlign::Left,
                                               engine::VAlign::Top));
    // Set up only after the request has gone out, which loses nothing: update, the reader of the
    // answers, cannot run in the middle of this method.
    if (beatLabel != nullptr) {
        beatLabel->setPosition(engine::Point(295.f, 157.f));
        beatLabel->setColour(engine::Colour{255, 0, 0});
        panel->addChild(beatLabel);
    }
    // Down 564, 20 too far, then 20 back, so the panel rests 564 below where it began. The light
    // starts to turn once this is over, after 0.5 + 0.3 + 0.3 = 1.1 s.
    panel->runAction(engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Point(0.f, -564.f)),
                                               engine::MoveBy::create(0.3f, engine::Point(0.f, -20.f)),
                                               engine::MoveBy::create(0.3f, engine::Point(0.f, 20.f)),
                                               engine::CallFunc::create([this] { rotateBackLight(); })}));
}

void GameOverLayer::rotateBackLight() {
    // Null when the light's picture could not be loaded; the panel is then shown without it.
    if (bkSprite != nullptr) {
        bkSprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.f, 30.f)));
    }
}

int GameOverLayer::beatPercent(const _net_res_mycrank& counts) {
    // Checked before the sum, as a negative count could cancel a positive one and leave a total
    // that looks valid.
    if (counts.c0 < 0 || counts.c1 < 0 || counts.c2 < 0) {
        return -1;
    }
    // Summed wide: three counts near the top of int would overflow.
    const long long players = static_cast<long long>(counts.c0) + counts.c1 + counts.c2;
    if (players == 0) {
        return -1;
    }
    // Counts of 1, 2 and 1 give (2 + 1) / 4 = 0.75, shown as 75. The added one can lift the share
    // above 1: counts of 0, 4 and 0 give 5 / 4 = 1.25, which the clamp below cuts from 125 to 100.
    // It is added in the wide type so that a c1 at the top of int does not overflow.
    const float share =
        static_cast<float>(static_cast<long long>(counts.c1) + 1) / static_cast<float>(players);
    return std::clamp(static_cast<int>(share * 100.f), 0, 100);
}

void GameOverLayer::update(float dt) {
    BaseModelDlg::update(dt);
    // Every answer is taken, so none waits for a later dialog; the last one with meaning stays shown.
    for (const _net_res_mycrank& counts : CNetOper::GetInstance()->TakeScoreRankList()) {
        const int percent = beatPercent(counts);
        // A percentage of -1 leaves the previous text in place. The label is null until the panel
        // is built, so answers taken during the intro are dropped; this dialog's own request has
        // not been sent by then.
        if (percent >= 0 && beatLabel != nullptr) {
            beatLabel->setString(std::to_string(percent) + "%");
        }
    }
}

bool GameOverLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // Built anew for each touch, in the order of btnRects. Nothing runs on the press itself; the
    // chosen action has to wait for onTouchEnded.
    const std::function<void()> actions[] = {[this] { backHome(); }, [this] { replay(); },
                                             [this] { shareGame(); }};
    pressButton(touch->getLocation(), kPressedPictures, actions);
    // Every touch is the dialog's, also one outside its panel.
    return true;
}

void GameOverLayer::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    cancelPressIfLeft(touch->getLocation(), kOptionPicture);
}

void GameOverLayer::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // Empty when there is no press to complete, so the release does nothing.
    if (!pendingAction) {
        return;
    }
    // Taken before it runs: home and replay replace the scene, and a share must not run again on a later
    // touch that began outside the buttons.
    const std::function<void()> action = std::move(pendingAction);
    // A moved-from std::function may still hold something, so it is emptied explicitly; the test
    // at the top of this method relies on that.
    pendingAction = nullptr;
    pressedIndex = -1;
    if (stateSprite != nullptr) {
        stateSprite->setTexture(kOptionPicture);
    }
    // Last, with the press state already reset, because the action may take the dialog's scene
    // away.
    action();
}

void GameOverLayer::touchButton(engine::Object* /*sender*/, engine::TouchEvent event) {
    if (event == engine::TouchEvent::Began) {
        SoundManager::getInstance()->playEffectBtn1();
    } else if (event == engine::TouchEvent::Ended && getParent() != nullptr) {
        // The list is added beside the dialog, to its parent, and not inside it. The mode and
        // level are the ones init stored. Without a parent there is nowhere to put it, and the
        // release is ignored.
        if (CRankListLayer* list = CRankListLayer::create(getCaterogyID(), getHurdleID())) {
            getParent()->addChild(list, 2);
        }
    }
}

std::string GameOverLayer::shareText(int scoreIn, int language) {
    const std::string points = std::to_string(scoreIn);
    if (language == 1) {
        return "我在《Glimmerdeep》中得了" + points + "分，快来和我一起玩吧！" +
               FigureManager::getDownloadLink(true);
    }
    return "I got " + points + " points in Glimmerdeep! Come and play with me." +
           FigureManager::getDownloadLink(false);
}

void GameOverLayer::shareGame() {
    // Uses the score of the game just ended, even where the panel shows a higher best.
    FigureManager::getInstance()->shareText(shareText(score, zelmora::common::getSystemLanguage()));
}
