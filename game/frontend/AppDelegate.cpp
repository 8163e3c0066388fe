#include "frontend/AppDelegate.h"

#include "board/JewelMatrixOper.h"
#include "common/Bridge.h"
#include "common/BridgeNativeCalls.h"
#include "common/CGameBaseInfo.h"
#include "common/Rewards.h"
#include "engine/Director.hpp"
#include "engine/Logger.hpp"
#include "engine/Scene.hpp"
#include "engine/TextureCache.hpp"
#include "engine/View.hpp"
#include "frontend/GameDialogs.h"
#include "frontend/PauseLayer.h"
#include "frontend/RankServerAddress.h"
#include "frontend/StartUI.h"
#include "persistence/FigureManager.h"
#include "persistence/FilePath.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"
#include "persistence/Sqlite3DB.h"
#include "play/PlaySceneTags.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"
#include "promo/BridgeAdvertising.h"
#include "promo/ShareRewards.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The ranking server knows this game by this number.
constexpr int kGameId = 14;

// Analytics events of the play scene and the front end, sent through the platform bridge.
class BridgeAnalytics : public Analytics {
public:
    void onEvent(const std::string& event, const std::string& label) override {
        zelmora::common::onEvent(event.c_str(), label.c_str());
    }
    void onEventDuration(const std::string& event, const std::string& label, long value) override {
        zelmora::common::onEventDuration(event.c_str(), label.c_str(), value);
    }
};

// The concrete services of a game run; what a tool installed before start-up stays.
void installPlayServices() {
    static BridgeAnalytics analytics;
    static BridgeAdvertising ads;
    PlayServices& services = playServices();
    if (services.analytics == nullptr) {
        services.analytics = &analytics;
    }
    if (services.dialogs == nullptr) {
        services.dialogs = &gameDialogs();
    }
    if (services.bestScores == nullptr) {
        services.bestScores = FigureManager::getInstance();
    }
    if (services.ads == nullptr) {
        services.ads = &ads;
    }
}

// A play scene showing neither a pause dialog nor the game-over dialog.
PlayUI* runningGameWithoutDialog() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getTag() != playscene::kSceneTag ||
        scene->getChildByTag(playscene::kGameOverDialogTag) != nullptr ||
        scene->getChildByTag(playscene::kPauseDialogTag) != nullptr) {
        return nullptr;
    }
    return dynamic_cast<PlayUI*>(scene->getChildByTag(playscene::kLayerTag));
}

} // namespace

AppDelegate::AppDelegate(AppStartOptions options) : m_options(options) {
    // A database that cannot be opened, or a row that cannot be made, is reported by the helper; the game
    // then runs without storing, so neither answer stops the start.
    (void)Sqlite3DB::initDB("glomzerDB");
    (void)FigureManager::getInstance()->initPropGoldTable();
    getGobalValue();
}

AppDelegate::~AppDelegate() {
    SoundManager::getInstance()->flushBoolToXml();
    FigureManager::getInstance()->saveCounters();
    if (m_rankingStarted) {
        CGameBaseInfo::Stop();
    }
    Sqlite3DB::closeDB();
}

void AppDelegate::getGobalValue() {
    FigureManager::getInstance()->loadCounters();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // What the platform side may ask of the game from now on. The platform hands the gold change and the
    // share to the main thread; the gold total is read where it is asked.
    zelmora::common::NativeCallHooks hooks;
    hooks.changeUserGold = [](int delta) { g_nGoldNum += delta; };
    hooks.totalUserGold = [] { return g_nGoldNum; };
    hooks.shareApp = [] { FigureManager::getInstance()->startShareGame(); };
    hooks.afterComment = [] { zelmora::common::afterComment(); };
    zelmora::common::setNativeCallHooks(std::move(hooks));
    FigureManager::getInstance()->setShareHandler(shareMyGame);
    // On failure the platform side has said so and ended the frame loop itself.
    zelmora::common::initApp();
    engine::Director* director = engine::Director::getInstance();
    if (director->getView() == nullptr) {
        director->setView(engine::View::create());
    }
    director->getView()->setDesignResolutionSize(720.f, 1280.f, engine::ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    FilePath::setLanguageType(zelmora::common::getSystemLanguage());
    FilePath::initPath();
    srand48(m_options.seed.value_or(static_cast<long>(std::time(nullptr))));
    installPlayServices();

    textureTotal = 14;
    textureLoaded = 0;
    std::vector<std::string> preloads{"playui/bk2.jpg"};
    for (int kind = 1; kind <= 7; ++kind) {
        preloads.push_back("playui/jewel/" + std::to_string(kind) + ".png");
    }
    for (int kind = 1; kind <= 6; ++kind) {
        preloads.push_back("playui/jewel/zys/" + std::to_string(kind) + "zys.png");
    }
    for (const std::string& file : preloads) {
        director->getTextureCache()->addImageAsync(
            file, [this](engine::Texture* texture) { loadingCallBack(texture); });
    }
    return true;
}

void AppDelegate::loadingCallBack(engine::Texture* /*texture*/) {
    ++textureLoaded;
    if (textureLoaded != textureTotal) {
        return;
    }
    if (m_options.startRankingService && !m_rankingStarted) {
        CGameBaseInfo::Start(rankServerAddress(), kGameId);
        m_rankingStarted = true;
        FigureManager::getInstance()->resendBestScores();
    }
    showFirstScene();
}

void AppDelegate::showFirstScene() {
    engine::Scene* scene =
        m_options.firstMode != 0 ? PlayUI::createScene(m_options.firstMode, true) : StartUI::createScene();
    if (scene == nullptr) {
        engine::logError("AppDelegate: the first scene cannot be built; ending");
        engine::Director::getInstance()->end();
        return;
    }
    engine::Director::getInstance()->runWithScene(scene);
}

void AppDelegate::applicationDidEnterBackground() {
    enterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    enterForeground();
}

void AppDelegate::enterBackground() {
    engine::Director::getInstance()->stopAnimation();
    if (PlayUI* play = runningGameWithoutDialog()) {
        JewelMatrixOper* board = play->getJewelMatrixOper();
        // Opening it saves the game and freezes the board.
        if (PauseLayer* dialog = PauseLayer::create(play, board != nullptr ? board->getCaterogyID() : 0,
                                                    board != nullptr ? board->getHurdleID() : 1)) {
            play->getParent()->addChild(dialog, playscene::kDialogZOrder, playscene::kPauseDialogTag);
        }
    }
    // Nothing plays on while the window is away; a pause dialog has paused the music already.
    SoundManager::getInstance()->pauseBackgroudSound();
}

void AppDelegate::enterForeground() {
    engine::Director::getInstance()->startAnimation();
    // Under an open pause or game-over dialog the music stays off until the game continues.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const bool frozenGame = scene != nullptr && scene->getTag() == playscene::kSceneTag &&
                            (scene->getChildByTag(playscene::kPauseDialogTag) != nullptr ||
                             scene->getChildByTag(playscene::kGameOverDialogTag) != nullptr);
    if (!frozenGame && SoundManager::getInstance()->getMusic()) {
        SoundManager::getInstance()->resumeBackgroundSound();
    }
}
