#include "SimSession.h"

#include "BoardText.h"
#include "base/Utf8.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/PieceDrops.h"
#include "common/Bridge.h"
#include "common/CNetOper.h"
#include "engine/ActionManager.hpp"
#include "engine/Application.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/FileUtils.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/SoftKeyboard.hpp"
#include "engine/TextureCache.hpp"
#include "engine/http/CurlHttpClient.hpp"
#include "engine/render/FreeTypeFontRenderer.hpp"
#include "engine/render/SoftwareRenderer.hpp"
#include "frontend/AppDelegate.h"
#include "frontend/StartUI.h"
#include "modes/AgainstTimeLayer.h"
#include "modes/ExploreEarth.h"
#include "persistence/FilePath.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"
#include "promo/GameReputationLayer.h"
#include "promo/IconRequests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// Actions in the subtree that will end by themselves; with `skipFrozen`, those of paused nodes (a game
// under its pause dialog) do not count, as they cannot end until the node is thawed.
bool hasFiniteActions(const engine::Node* node, bool skipFrozen = false) {
    return director()->getActionManager()->hasFiniteActionsWithin(node, skipFrozen);
}

JewelMatrixOper* boardOf(PlayUI* play) {
    return play != nullptr ? play->getJewelMatrixOper() : nullptr;
}

// The board `b` of `play` still and nothing on the board layer moving (idle animations that repeat forever
// do not count); true without a board.
bool atRest(PlayUI* play, JewelMatrixOper* b) {
    return b == nullptr || (b->getStaticMatrix() &&
                            (play->getBkLayerout() == nullptr || !hasFiniteActions(play->getBkLayerout())));
}

} // namespace

SimSession::SimSession(const std::string& writableDir) {
    engine::FileUtils::getInstance().setWritablePath(writableDir);
    zelmora::common::setBridgePlatform(&m_platform);
    // A headless run has no recommendation service unless the environment names one: then the start
    // scene asks it, and icons are fetched over HTTP as in the game.
    if (std::getenv("GLIMMERDEEP_RECOMMEND_HOST") == nullptr) {
        StartUI::setOpenAppInfo([](const std::string&, float) { return 0; });
    } else {
        director()->setHttpClient(
            std::make_shared<engine::http::CurlHttpClient>(engine::http::HttpSettings::fromEnvironment()));
    }
    setLanguage(FilePath::getLanguageType());
    engine::SettingsStore::getInstance().setFilePath(engine::FileUtils::getInstance().getWritablePath() +
                                                     "settings.json");
    SoundManager::getInstance()->reload();
    // Counted per player, in the store just pointed at: what an earlier session counted is not this one's.
    GameReputationLayer::forgetCounters();
    m_events.install();
}

SimSession::~SimSession() {
    if (m_app) {
        // As the desktop ends: teardown, then the application object writes the counters back.
        engine::Application::getInstance().terminate();
        engine::Application::getInstance().setDelegate(nullptr);
        m_app.reset();
    }
    m_events.uninstall();
    director()->reset();
    StartUI::setOpenAppInfo({});
    zelmora::common::setBridgePlatform(nullptr);
}

void SimSession::setLanguage(int code) {
    m_platform.setLanguage(code);
    FilePath::setLanguageType(code);
    FilePath::initPath();
}

void SimSession::useSystemFonts() {
    // Made once per process: finding the fonts takes a while.
    static const auto fonts = std::make_shared<engine::render::FreeTypeFontRenderer>();
    if (fonts->isReady()) {
        director()->setFontRenderer(fonts);
    }
}

bool SimSession::launchApp(std::optional<long> seed, int firstMode, bool untilIdle) {
    engine::Application& app = engine::Application::getInstance();
    if (m_app) {
        // A second start is a new process as far as the game can tell: the last one ends first.
        app.terminate();
        app.setDelegate(nullptr);
        m_app.reset();
        SoundManager::getInstance()->reload();
    }
    director()->getTextureCache()->setMissingImagePlaceholder(true);
    useSystemFonts();
    AppStartOptions options;
    options.seed = seed;
    m_events.setGameOverDialog(true);
    options.firstMode = firstMode;
    m_app = std::make_unique<AppDelegate>(options);
    app.setDelegate(m_app.get());
    if (!app.launch()) {
        return false;
    }
    return !untilIdle || (runUntilIdle() && hasScene());
}

bool SimSession::hasScene() const {
    return director()->getRunningScene() != nullptr;
}

void SimSession::touch(const engine::Point& at) {
    engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
    const int id = m_nextTouchId++;
    dispatcher->dispatchTouchBegan(id, at);
    dispatcher->dispatchTouchEnded(id, at);
}

void SimSession::press(const engine::Point& at) {
    m_gestureTouch = m_nextTouchId++;
    director()->getEventDispatcher()->dispatchTouchBegan(m_gestureTouch, at);
}

bool SimSession::move(const engine::Point& at) {
    if (m_gestureTouch < 0) {
        return false;
    }
    director()->getEventDispatcher()->dispatchTouchMoved(m_gestureTouch, at);
    return true;
}

bool SimSession::release(const engine::Point& at) {
    if (m_gestureTouch < 0) {
        return false;
    }
    director()->getEventDispatcher()->dispatchTouchEnded(m_gestureTouch, at);
    m_gestureTouch = -1;
    return true;
}

bool SimSession::cancel(const engine::Point& at) {
    if (m_gestureTouch < 0) {
        return false;
    }
    director()->getEventDispatcher()->dispatchTouchCancelled(m_gestureTouch, at);
    m_gestureTouch = -1;
    return true;
}

std::string SimSession::writeFile(const std::string& name, const std::string& bytes) const {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
        return "cannot write " + path;
    }
    // The settings and sound switches are read again, in case they were the file written.
    engine::SettingsStore::getInstance().reload();
    SoundManager::getInstance()->reload();
    return {};
}

void SimSession::keyBack() {
    engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->dispatchKeyPressed(engine::KeyCode::Back);
    dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
}

void SimSession::background() {
    if (m_app) {
        engine::Application::getInstance().enterBackground();
    } else {
        AppDelegate::enterBackground();
    }
}

void SimSession::foreground() {
    if (m_app) {
        engine::Application::getInstance().enterForeground();
    } else {
        AppDelegate::enterForeground();
    }
}

bool SimSession::isIdle() const {
    engine::Director* d = director();
    if (!d->isAnimating()) {
        return true;
    }
    if (d->hasPendingSceneChange() || d->getTextureCache()->getPendingAsyncCount() > 0) {
        return false;
    }
    engine::Scene* scene = d->getRunningScene();
    if (scene == nullptr) {
        // A launched game shows its first scene once its preloads are in.
        return !m_app;
    }
    PlayUI* play = layer();
    const bool frozen = play != nullptr && d->getActionManager()->isTargetPaused(play);
    return (frozen || isStill()) && !hasFiniteActions(scene, true);
}

bool SimSession::runUntilIdle() {
    const long limit = std::lround(kStillLimitSeconds / kFrame);
    for (long count = 0; count < limit; ++count) {
        frame();
        if (isIdle()) {
            return true;
        }
    }
    return false;
}

void SimSession::type(const std::string& text) {
    engine::SoftKeyboard* keyboard = director()->getSoftKeyboard();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = std::max<std::size_t>(base::utf8::decodeAt(text, at).length, 1);
        keyboard->insertText(text.substr(at, length));
        at += length;
    }
}

bool SimSession::waitHttp(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (iconRequestsInFlight() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // The answers come from other processes: give them a moment between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame();
    }
    return true;
}

bool SimSession::waitNet(std::chrono::milliseconds limit) {
    CNetOper* service = CNetOper::GetInstance();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !service->WaitIdle(left)) {
            return false;
        }
        frame();
        if (service->WaitIdle(std::chrono::milliseconds(0))) {
            return true;
        }
    }
}

void SimSession::stopNetAtOnce() {
    CNetOper::GetInstance()->StopAtOnce();
}

void SimSession::frame() {
    engine::TextureCache* cache = director()->getTextureCache();
    if (cache->getPendingAsyncCount() > 0) {
        cache->waitForAsyncLoads();
    }
    director()->mainLoop(kFrame);
}

JewelMatrixOper* SimSession::board() const {
    PlayUI* play = layer();
    return play != nullptr ? play->getJewelMatrixOper() : nullptr;
}

bool SimSession::start(int mode, long seed) {
    srand48(seed);
    return enterPlayScene(mode, true);
}

bool SimSession::continueGame(int mode) {
    return enterPlayScene(mode, false);
}

void SimSession::save() {
    if (PlayUI* play = layer()) {
        play->writeHighScoreAndSaveGameInfo();
    }
}

bool SimSession::enterPlayScene(int mode, bool newGame) {
    m_events.resetGameOver();
    // Pictures the resource folders do not hold are drawn as plain placeholders, so that headless runs
    // without the generated resources play exactly as with them. A director reset turns this off again.
    director()->getTextureCache()->setMissingImagePlaceholder(true);
    engine::Scene* scene = PlayUI::createScene(mode, newGame);
    if (scene == nullptr) {
        return false;
    }
    if (director()->getRunningScene() == nullptr) {
        director()->runWithScene(scene);
    } else {
        director()->replaceScene(scene);
    }
    // The scene change happens at the start of the next frame; the board is filled as the layer enters.
    stepFrames(1);
    return hasGame() && runUntilStill();
}

void SimSession::stepFrames(long frames) {
    for (long i = 0; i < frames; ++i) {
        frame();
    }
}

void SimSession::stepSeconds(double seconds) {
    stepFrames(std::lround(seconds / kFrame));
}

bool SimSession::isStill() const {
    PlayUI* play = layer();
    return atRest(play, boardOf(play));
}

bool SimSession::runUntilStill() {
    engine::Director* d = director();
    // Asked before every frame while a bot plays, so the play layer is not looked up each time. The
    // running scene changes only in a frame that starts with a change waiting: the layer is let go before
    // such a frame (so that it goes with its scene, as it would without this loop) and looked up after
    // it. Meanwhile it is held, and looked up again should it have left the running scene, so that no
    // frame can leave it pointing at a freed node. A layer keeps the board it was made with (and frees it
    // only as it goes), so the board is looked up with it.
    engine::RefPtr<PlayUI> play;
    JewelMatrixOper* b = nullptr;
    const auto lookUp = [&] {
        play.reset(layer());
        b = boardOf(play.get());
    };
    lookUp();
    const long limit = std::lround(kStillLimitSeconds / kFrame);
    for (long count = 0; count < limit; ++count) {
        // Most frames of a bot game run while the board moves, which its own flag tells: the layer's
        // actions are looked at only once the board is still.
        if ((b == nullptr || b->getStaticMatrix()) && atRest(play.get(), b)) {
            return true;
        }
        const bool sceneMayChange = d->hasPendingSceneChange();
        if (sceneMayChange) {
            play.reset();
            b = nullptr;
        }
        frame();
        const engine::Scene* running = d->getRunningScene();
        if (sceneMayChange || (play && (running == nullptr || play->getParent() != running))) {
            lookUp();
        }
    }
    return isStill();
}

bool SimSession::findLegalSwap(int& from, int& to) const {
    JewelMatrixOper* b = board();
    // The move the board's own dead-board check finds first.
    return b != nullptr && b->firstLegalSwap(from, to);
}

void SimSession::swap(int from, int to) {
    if (JewelMatrixOper* b = board()) {
        b->moveAndCheckEliminate(from, to);
    }
}

bool SimSession::prop(int kind, int tag) {
    JewelMatrixOper* b = board();
    return b != nullptr && b->propChangeAndOperator(tag, kind);
}

engine::Point SimSession::cellCentreOnCanvas(int tag) const {
    JewelMatrixOper* b = board();
    PlayUI* play = layer();
    // The play layer covers the canvas from its origin, so its coordinates are the touch coordinates.
    return play->convertToWorldSpace(b->toPlayLayer(b->getCellCentre(tag)));
}

bool SimSession::attachDrop(Drop drop, int tag, int value) {
    JewelMatrixOper* b = board();
    if (b == nullptr || !b->isOnBoard(tag)) {
        return false;
    }
    const _jewel_sprite_info& cell = b->getJewelMatrix()[tag];
    if (cell.sprite == nullptr || cell.kind == kCellStone) {
        return false;
    }
    switch (drop) {
    case Drop::Gold:
        attachGoldDropWorth(cell.sprite, value);
        break;
    case Drop::Prop:
        attachPropDrop(cell.sprite, value);
        break;
    case Drop::Time:
        attachTimeDropWorth(cell.sprite, value);
        break;
    }
    return true;
}

void SimSession::tap(int tag) {
    const engine::Point at = cellCentreOnCanvas(tag);
    engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
    const int id = m_nextTouchId++;
    dispatcher->dispatchTouchBegan(id, at);
    dispatcher->dispatchTouchEnded(id, at);
}

void SimSession::drag(int tag, Direction direction) {
    JewelMatrixOper* b = board();
    const engine::Size cell = b->getJewelSize();
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const float reach = 1.5f * (horizontal ? cell.width : cell.height);
    const engine::Point unit = direction == Direction::Left    ? engine::Point(-1.f, 0.f)
                               : direction == Direction::Right ? engine::Point(1.f, 0.f)
                               : direction == Direction::Up    ? engine::Point(0.f, 1.f)
                                                               : engine::Point(0.f, -1.f);
    const engine::Point start = cellCentreOnCanvas(tag);
    engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
    const int id = m_nextTouchId++;
    dispatcher->dispatchTouchBegan(id, start);
    engine::Point at = start;
    for (float offset = 10.f; offset <= reach; offset += 10.f) {
        at = start + unit * offset;
        dispatcher->dispatchTouchMoved(id, at);
    }
    dispatcher->dispatchTouchEnded(id, at);
}

std::string SimSession::snapshot(const std::string& pngPath) const {
    engine::Scene* scene = director()->getRunningScene();
    if (scene == nullptr) {
        return "nothing to draw yet";
    }
    engine::render::SoftwareRenderer renderer;
    renderer.beginFrame(director()->getWinSize(), engine::Colour4(0, 0, 0, 255));
    scene->visit(renderer, engine::AffineTransform::IDENTITY);
    renderer.endFrame();
    if (!renderer.saveFrame(pngPath)) {
        return "cannot write " + pngPath;
    }
    return {};
}
