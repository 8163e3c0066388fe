/*
 * Builds the play screen around one board, turns taps and drags into swap requests on it, and
 * closes the game. createScene makes the mode's layer, whose init lays out background, pause
 * button and board window; onEnter then reads the stored best score and starts a new or saved
 * game. A touch passes from onTouchBegan to onTouchMoved through beginPos, beginTag, selectedTags
 * and touchLocked, and a swap goes out through moveAndCheckEliminate. gameRunning, raised in init
 * and dropped in gameOver, shuts out later touches and a second ending.
 */
#include "play/PlayUI.h"

#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/MySprite.h"
#include "engine/Actions.hpp"
#include "engine/Button.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListenerKeyboard.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "modes/AgainstTimeLayer.h"
#include "modes/DeadRockLayer.h"
#include "modes/ExploreEarthLayer.h"
#include "persistence/FilePath.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlaySceneTags.h"
#include "play/PlayServices.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A drag must have moved this far (design units, along either axis) before it asks for a swap.
constexpr float kDragThreshold = 5.f;

// Seconds between two blinks of the dragon: 4 to 8.
float drawBlinkThreshold() {
    // lrand48() is non-negative, so the remainder is 0 to 4 and the sum a whole number of seconds:
    // a draw of 13 gives 3 + 4 = 7.
    return static_cast<float>(lrand48() % 5 + 4);
}

} // namespace

PlayUI::PlayUI() = default;

// The layer owns the board although a mode layer creates it, so a derived class must not delete it
// as well. The base class destructor runs after this body.
PlayUI::~PlayUI() {
    delete jewelMatrixOper;
    jewelMatrixOper = nullptr;
}

// The scene is created only once the layer exists, so a refused mode leaves no empty scene behind.
engine::Scene* PlayUI::createScene(int mode, bool newGame) {
    PlayUI* layer = create(mode, newGame);
    if (layer == nullptr) {
        engine::logError("PlayUI::createScene: no play layer for mode %d", mode);
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer, 0, playscene::kLayerTag);
    scene->setTag(playscene::kSceneTag);
    return scene;
}

PlayUI* PlayUI::create(int mode, bool newGame) {
    PlayUI* layer = nullptr;
    switch (mode) {
    case 1:
        layer = new DeadRockLayer();
        break;
    case 2:
        layer = new ExploreEarthLayer();
        break;
    case 3:
        layer = new AgainstTimeLayer();
        break;
    default:
        return nullptr;
    }
    // Until autorelease() below, nothing else manages this object, so a failed init is answered
    // with a plain delete.
    if (!layer->init(newGame)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Runs after construction, so the position getters it reaches are already the mode layer's
// overrides, and bkFileSrc must hold its final value by now. isNew is only remembered here;
// onEnter acts on it.
bool PlayUI::init(bool isNew) {
    if (!engine::Layer::init()) {
        return false;
    }
    // Tools find the screens of a scene by their class names.
    setName("PlayUI");
    SoundManager::getInstance()->playEffect("sound/rearrange.mp3");

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touchListener = engine::EventListenerTouchOneByOne::create();
    // onTouchBegan returns true on every path, so with swallowing on, a touch that gets this far
    // goes no further to listeners behind the layer.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    auto* keyListener = engine::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);

    touchLocked = false;
    horizion = true;
    gameRunning = true;
    newGame = isNew;
    setPropBtnDown(false);

    initBackground();

    engine::Point pausePos;
    getPausePosInfo(pausePos);
    if (auto* pause = engine::Button::create("playui/pause.png")) {
        pause->setPosition(pausePos);
        pause->addTouchEventListener(
            [this](engine::Object* sender, engine::TouchEvent event) { touchPauseBtn(sender, event); });
        addChild(pause, 3);
    } else {
        engine::logError("PlayUI: the pause button picture is missing");
    }

    initBoardLayer();
    return true;
}

// Layers stack by z-order: 0 the background seen inside the window, 1 the board, 2 this background
// with a hole, 3 the pause button. Inverting the stencil cuts the hole; without it only the window
// area would be drawn and waiting pieces would show above the board.
void PlayUI::initBackground() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point visibleOrigin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Point screenCentre = visibleOrigin + visible.centre();

    engine::Point windowOrigin;
    engine::Size windowSize;
    getClippingInfo(windowOrigin, windowSize);

    // The background is drawn everywhere except over the board window: pieces waiting above the window are
    // hidden behind it until they fall in.
    auto* window = engine::Layout::create();
    window->setBackGroundColourType(engine::Layout::BackgroundType::Solid);
    window->setContentSize(windowSize);
    window->setAnchorPoint({0.5f, 0.5f});
    // With a centred anchor the position is the window's middle: origin (14, 174) and size 693 x
    // 688 give (360.5, 518).
    window->setPosition(windowOrigin + windowSize.centre());
    auto* stencil = engine::Node::create();
    stencil->addChild(window);

    auto* clipping = engine::ClippingNode::create(stencil);
    clipping->setInverted(true);
    setBkClippingNode(clipping);
    addChild(clipping, 2);

    engine::Sprite* background = engine::Sprite::create(bkFileSrc);
    if (background == nullptr) {
        engine::logError("PlayUI: background %s is missing", bkFileSrc.c_str());
        return;
    }
    background->setPosition(screenCentre);
    clipping->addChild(background);

    engine::Sprite* dragon = engine::Sprite::create("playui/dragon/1.png");
    if (dragon == nullptr) {
        engine::logError("PlayUI: the dragon picture is missing");
        return;
    }
    // Must come before getDragonPosInfo, which reads the sprite's size through this field to turn
    // a corner into a centre.
    setDragonSprite(dragon);
    engine::Point dragonPos;
    getDragonPosInfo(dragonPos);
    dragon->setPosition(dragonPos);
    // As a child of the background, the dragon is placed in the background's coordinates and is
    // clipped with it.
    background->addChild(dragon);

    if (engine::Animation* frames =
            engine::Animation::createWithPattern("playui/dragon/%d.png", 1, 3, 0.15f)) {
        engine::Animate* blink = engine::Animate::create(frames);
        setBlinkSeq(engine::Sequence::create({blink, blink->reverse()}));
    }
    schedule([this](float dt) { blinkTimer(dt); }, "dragonBlink");
}

// Adds up frame times until the drawn wait is reached, then blinks and draws a new wait. With
// blinkSeq empty, after onExit or when the frames are missing, the clock runs on without a blink.
void PlayUI::blinkTimer(float dt) {
    // One clock for the whole process, as the blink rhythm carries over from one game to the next.
    static float elapsed = 0.f;
    static float threshold = drawBlinkThreshold();
    elapsed += dt;
    if (elapsed < threshold) {
        return;
    }
    if (dragonSprite != nullptr && blinkSeq) {
        // A running action belongs to one target run at a time; each blink runs a fresh copy.
        dragonSprite->runAction(blinkSeq->clone());
    }
    elapsed = 0.f;
    threshold = drawBlinkThreshold();
}

// Uses the same getClippingInfo rectangle as initBackground, so the board fits the hole exactly. A
// mode layer that overrides the getter moves both together.
void PlayUI::initBoardLayer() {
    engine::Point origin;
    engine::Size size;
    getClippingInfo(origin, size);
    const engine::Point centre = origin + size.centre();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Point visibleOrigin = engine::Director::getInstance()->getVisibleOrigin();

    // Inside the window the background shows again, behind the pieces.
    auto* window = engine::Layout::create();
    window->setBackGroundColourType(engine::Layout::BackgroundType::Solid);
    window->setContentSize(size);
    window->setAnchorPoint({0.5f, 0.5f});
    window->setPosition(centre);
    auto* inner = engine::ClippingNode::create(window);
    if (engine::Sprite* background = engine::Sprite::create(bkFileSrc)) {
        // Centred on the screen like the outer copy, not on the window, so the two pictures join
        // without a seam at the window's edge.
        background->setPosition(visibleOrigin + visible.centre());
        inner->addChild(background);
    }
    addChild(inner, 0);

    auto* board = engine::Layout::create();
    board->setContentSize(size);
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(centre);
    setBkLayerout(board);
    addChild(board, 1);

    if (MySprite* marker = MySprite::create("playui/select.png")) {
        setSelectSprt1(marker);
        board->addChild(marker);
        marker->setVisible(false);
        // The effect is started once here while the marker is hidden; touches afterwards only
        // move, show and hide it.
        marker->runScaleBigToSmall();
    } else {
        engine::logError("PlayUI: the selection marker picture is missing");
    }
}

// The table is ensured before it is read, and g_nMaxScore is set before the game starts because
// initNewGameInfo shows it as the best score.
void PlayUI::onEnter() {
    engine::Layer::onEnter();
    if (BestScoreStore* store = playServices().bestScores) {
        store->ensureTable(maxScoreTable);
        g_nMaxScore = store->getMaxScore(maxScoreTable);
    } else {
        g_nMaxScore = 0;
    }
    if (newGame) {
        initNewGameInfo();
    } else {
        initLastGameInfo();
    }
    scheduleUpdate();
}

void PlayUI::onExit() {
    blinkSeq.reset();
    if (Advertising* ads = playServices().ads) {
        ads->hideBanner();
    }
    engine::Layer::onExit();
}

void PlayUI::update(float dt) {
    playTime += dt;
}

// The score, gold and prop displays come before the board is filled, since the board receives this
// layer as its host and can ask it for them.
void PlayUI::initNewGameInfo() {
    initScoreUI(0, g_nMaxScore);
    initGoldUI(g_nGoldNum);
    initPropUI();
    if (jewelMatrixOper != nullptr) {
        jewelMatrixOper->initJewelMatrix(this, true);
    }
    playTime = 0.f;
}

// ---- positions -------------------------------------------------------------------------------------------

void PlayUI::getClippingInfo(engine::Point& origin, engine::Size& size) {
    origin = {14.f, 174.f};
    size = {693.f, 688.f};
}

void PlayUI::getDragonPosInfo(engine::Point& pos) {
    pos = {105.f, 1138.f};
    // Before setDragonSprite the result is the bare lower left corner; afterwards it is the
    // centre. A 100 x 80 picture would give (155, 1178).
    if (dragonSprite != nullptr) {
        pos += dragonSprite->getContentSize().centre();
    }
}

// Language type 0 shifts caption and value 60 units to the right; the gap of 10 between them stays
// the same.
void PlayUI::getScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) {
    const bool english = FilePath::getLanguageType() == 0;
    captionPos = {english ? 183.f : 123.f, 1092.f};
    valuePos = {english ? 193.f : 133.f, 1092.f};
}

void PlayUI::getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) {
    const bool english = FilePath::getLanguageType() == 0;
    captionPos = {english ? 183.f : 123.f, 1050.f};
    valuePos = {english ? 193.f : 133.f, 1050.f};
}

void PlayUI::getGoldPosInfo(engine::Point& pos) {
    pos = {569.f, 1059.f};
}

void PlayUI::getPausePosInfo(engine::Point& pos) {
    pos = {70.f, 1214.f};
}

// Gives the bar's centre, (362.5, 931.5). Its lower edge at 861 overlaps the default board window,
// which ends at 174 + 688 = 862, by one unit.
void PlayUI::getPropLayeroutPos(engine::Point& pos) {
    pos = engine::Point(16.f, 861.f) + engine::Size(693.f, 141.f).centre();
}

// ---- touches ---------------------------------------------------------------------------------------------

engine::Point PlayUI::toBoardPoint(const engine::Point& p) {
    const engine::Point corner = bkLayerout->getPosition() - bkLayerout->getContentSize().centre();
    return p - corner;
}

bool PlayUI::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A game that is over takes no more touches, even where no game-over dialog has frozen the layer.
    if (!gameRunning) {
        touchLocked = true;
        return true;
    }
    setShieldPropBtn(false);
    if (jewelMatrixOper == nullptr || bkLayerout == nullptr) {
        return true;
    }
    const engine::Point p = toBoardPoint(touch->getLocation());
    setBeginPos(p);
    const int tag = jewelMatrixOper->getTouchJewelSprite(p);
    // A touch that hits no piece leaves the old beginTag in place; the selection is emptied just
    // below, which makes onTouchMoved ignore the rest of that touch.
    if (tag >= 0) {
        setBeginTag(tag);
    }
    if (tag < 0 || jewelMatrixOper->getJewelMatrix()[tag].kind == kCellStone) {
        if (selectSprt1 != nullptr) {
            selectSprt1->setVisible(false);
        }
        selectedTags.clear();
        return true;
    }
    // selectedTags may still hold an earlier tap, so an empty selection can't be relied on to stop
    // a drag here; the lock does that while pieces are moving.
    if (!jewelMatrixOper->getStaticMatrix()) {
        touchLocked = true;
        return true;
    }
    touchLocked = false;
    if (selectSprt1 != nullptr) {
        JewelSprite* piece = jewelMatrixOper->getJewelMatrix()[tag].sprite;
        selectSprt1->setPosition(piece->getPosition() + engine::Point(0.f, 2.f));
        selectSprt1->setVisible(true);
    }
    // A second tap either swaps or replaces the first. With 12 selected, tapping a distant 40
    // makes the list {12, 40}, then {40}. For neighbours the list is emptied, so the same touch
    // can't go on to drag.
    selectedTags.push_back(tag);
    if (selectedTags.size() == 2) {
        const int a = selectedTags.front();
        const int b = selectedTags.back();
        if (jewelMatrixOper->isArroundTag(a, b)) {
            selectedTags.clear();
            if (selectSprt1 != nullptr) {
                selectSprt1->setVisible(false);
            }
            // A tapped swap orients a line of four the way the two pieces lie, as a drag would.
            setHorizion(a / jewelMatrixOper->getCol() == b / jewelMatrixOper->getCol());
            // The direction is set before this call so that the board finds it when it asks its
            // host. Equal quotients mean the same row: with 8 columns, 17 and 18 both give 2,
            // horizontal, while 17 and 25 give 2 and 3, vertical.
            jewelMatrixOper->moveAndCheckEliminate(a, b);
        } else {
            selectedTags.pop_front();
        }
    }
    return true;
}

// Turns a drag into at most one swap per touch. A non-empty selection also means onTouchBegan got
// past its check for a missing board layer, which toBoardPoint relies on.
void PlayUI::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touchLocked || selectedTags.empty() || jewelMatrixOper == nullptr) {
        return;
    }
    // The previous location, not the current one: a move that jumps out of the piece is judged by where it
    // came from, so the swap follows one event later.
    const engine::Point p = toBoardPoint(touch->getPreviousLocation());
    if (jewelMatrixOper->getTouchJewelSprite(p) < 0) {
        return;
    }
    JewelSprite* begun =
        jewelMatrixOper->isOnBoard(beginTag) ? jewelMatrixOper->getJewelMatrix()[beginTag].sprite : nullptr;
    // No swap is asked for while the finger is still within the piece it started on. If that cell
    // has no sprite, the distance test below decides alone.
    if (begun != nullptr && begun->getBoundingBox().containsPoint(p)) {
        return;
    }
    const engine::Point d = p - beginPos;
    // One axis reaching the threshold is enough: (3, -6) goes on, (3, 4) waits for more movement.
    if (std::abs(d.x) < kDragThreshold && std::abs(d.y) < kDragThreshold) {
        return;
    }
    // A tie counts as vertical: (6, 6) looks for a neighbour above or below.
    const bool horizontal = std::abs(d.x) > std::abs(d.y);
    int target = -1;
    const bool found = horizontal ? jewelMatrixOper->getHorizionTag(beginTag, target, static_cast<int>(d.x))
                                  : jewelMatrixOper->getVerticalTag(beginTag, target, static_cast<int>(d.y));
    // The touch stays unlocked, so a drag with no neighbour in that direction can still find one
    // on a later move.
    if (!found) {
        return;
    }
    setHorizion(horizontal);
    selectedTags.clear();
    if (selectSprt1 != nullptr) {
        selectSprt1->setVisible(false);
    }
    jewelMatrixOper->moveAndCheckEliminate(beginTag, target);
    // Further moves of this touch are ignored; otherwise one long drag would keep asking for
    // swaps.
    touchLocked = true;
}

// Swaps are requested on touch down or during a move. The selection has to outlive the release, or
// a second tap would have nothing to pair with.
void PlayUI::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void PlayUI::onKeyReleased(engine::KeyCode key, engine::Event* /*event*/) {
    if (key != engine::KeyCode::Back) {
        return;
    }
    // The pause dialog sits in the scene beside this layer, hence the search in the parent.
    // Without it, pressing Back again would open a second dialog on top.
    engine::Node* scene = getParent();
    if (scene != nullptr && scene->getChildByTag(playscene::kPauseDialogTag) != nullptr) {
        return;
    }
    pauseBtnDown();
}

// ---- game flow -------------------------------------------------------------------------------------------

void PlayUI::touchPauseBtn(engine::Object* /*sender*/, engine::TouchEvent event) {
    if (event == engine::TouchEvent::Began) {
        SoundManager::getInstance()->playEffectBtn1();
    } else if (event == engine::TouchEvent::Ended) {
        pauseBtnDown();
    }
}

void PlayUI::pauseBtnDown() {
    if (PlayDialogs* dialogs = playServices().dialogs; dialogs != nullptr && jewelMatrixOper != nullptr) {
        dialogs->openPauseDialog(this, jewelMatrixOper->getCaterogyID(), jewelMatrixOper->getHurdleID());
    }
}

void PlayUI::gameOver() {
    // The board and the clock can both end a game; the first one ends it, once.
    if (!gameRunning) {
        return;
    }
    // Without a board, mode 0 yields an empty analytics label, and the game-over dialog still gets
    // definite ids.
    const int mode = jewelMatrixOper != nullptr ? jewelMatrixOper->getCaterogyID() : 0;
    const int hurdle = jewelMatrixOper != nullptr ? jewelMatrixOper->getHurdleID() : 1;
    const char* label = modeAnalyticsLabel(mode);
    const PlayServices& services = playServices();
    if (services.analytics != nullptr) {
        // Saturating at what every long holds (24 days of milliseconds where it is 32 bits).
        const double ms = std::clamp(static_cast<double>(playTime) * 1000.0, 0.0, 2147483647.0);
        services.analytics->onEventDuration("GameSuccess", label, static_cast<long>(ms));
    }
    // Cleared before the dialog opens, because the dialog saves the game and a finished one has to
    // be stored as no game.
    gameRunning = false;
    bool rated = false;
    if (services.dialogs != nullptr) {
        // The score label itself holds the running score as a number, so the final result is read
        // from it.
        const int score = scoreLabel != nullptr ? scoreLabel->getString() : 0;
        services.dialogs->openGameOverDialog(this, score, mode, hurdle);
        rated =
            services.dialogs->showReputationDialog(engine::Director::getInstance()->getRunningScene(), 3, 3);
    }
    // The rating request and the full-screen advertisement exclude each other. With no dialogs
    // installed, rated stays false and the advertisement is shown.
    if (!rated && services.ads != nullptr) {
        services.ads->showInterstitial(1);
    }
}
