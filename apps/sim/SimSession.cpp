#include "SimSession.h"

#include "BoardText.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/PieceDrops.h"
#include "engine/ActionManager.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/TextureCache.hpp"
#include "engine/render/SoftwareRenderer.hpp"
#include "modes/AgainstTimeLayer.h"
#include "modes/ExploreEarth.h"
#include "persistence/FilePath.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// Actions in the subtree that will end by themselves.
bool hasFiniteActions(const engine::Node* node) {
    if (director()->getActionManager()->getNumberOfFiniteActionsInTarget(node) > 0) {
        return true;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (hasFiniteActions(child)) {
            return true;
        }
    }
    return false;
}

} // namespace

SimSession::SimSession(const std::string& writableDir) {
    engine::FileUtils::getInstance().setWritablePath(writableDir);
    FilePath::initPath();
    engine::SettingsStore::getInstance().setFilePath(engine::FileUtils::getInstance().getWritablePath() +
                                                     "settings.json");
    SoundManager::getInstance()->reload();
    m_events.install();
}

SimSession::~SimSession() {
    m_events.uninstall();
    director()->reset();
}

PlayUI* SimSession::layer() const {
    engine::Scene* scene = director()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    return dynamic_cast<PlayUI*>(scene->getChildByTag(0));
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
        director()->mainLoop(kFrame);
    }
}

void SimSession::stepSeconds(double seconds) {
    stepFrames(std::lround(seconds / kFrame));
}

bool SimSession::isStill() const {
    PlayUI* play = layer();
    JewelMatrixOper* b = board();
    if (play == nullptr || b == nullptr) {
        return true;
    }
    return b->getStaticMatrix() &&
           (play->getBkLayerout() == nullptr || !hasFiniteActions(play->getBkLayerout()));
}

bool SimSession::runUntilStill() {
    const long limit = std::lround(kStillLimitSeconds / kFrame);
    for (long frame = 0; frame < limit; ++frame) {
        if (isStill()) {
            return true;
        }
        director()->mainLoop(kFrame);
    }
    return isStill();
}

bool SimSession::findLegalSwap(int& from, int& to) const {
    JewelMatrixOper* b = board();
    if (b == nullptr) {
        return false;
    }
    const int cols = b->getCol();
    const int cells = b->getRow() * cols;
    _jewel_sprite_info* grid = b->getJewelMatrix();
    for (int tag = 0; tag < cells; ++tag) {
        const int neighbours[] = {tag % cols + 1 < cols ? tag + 1 : -1, tag + cols < cells ? tag + cols : -1};
        for (int other : neighbours) {
            if (other < 0 || grid[tag].kind == kCellStone || grid[other].kind == kCellStone) {
                continue;
            }
            // The board's own legality test on the exchanged cells, undone at once.
            b->swapJewelPos(tag, other);
            const bool legal = b->saveElimitTypeaAndSprite(other, tag, true);
            b->swapJewelPos(tag, other);
            b->getElimitJewelsInfoMap().clear();
            if (legal) {
                from = tag;
                to = other;
                return true;
            }
        }
    }
    return false;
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

std::vector<std::string> SimSession::describe() const {
    PlayUI* play = layer();
    JewelMatrixOper* b = board();
    std::vector<std::string> lines;
    MyLabel* scoreLabel = play->getScoreLabel();
    const int score = scoreLabel != nullptr ? scoreLabel->getString() : 0;
    lines.push_back("score " + std::to_string(score) + " best " + std::to_string(g_nMaxScore) + " still " +
                    (b->getStaticMatrix() ? "1" : "0") + " over " + (play->isGameRunning() ? "0" : "1") +
                    " depth " + std::to_string(b->getGroupElimit()));
    lines.push_back("counters " + std::to_string(b->getLessTotalElimit()) + " " +
                    std::to_string(b->getMoreTotalElimit()) + " " + std::to_string(b->getPropTotalElimit()) +
                    " " + std::to_string(b->getTimeTotalElimit()));
    // What only one mode has is "-" in the others: stone rows pushed in, the clock's level.
    std::string pusher = "-";
    if (auto* explore = dynamic_cast<ExploreEarth*>(b)) {
        pusher = std::to_string(explore->getPusherRow());
    }
    std::string clock = "-";
    if (auto* timed = dynamic_cast<AgainstTimeLayer*>(play)) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.2f", static_cast<double>(timed->getClockPercent()));
        clock = percent;
    }
    lines.push_back("mode " + std::to_string(b->getCaterogyID()) + " step " + std::to_string(b->getStep()) +
                    " pusher " + pusher + " clock " + clock);
    lines.push_back("board");
    for (std::string& row : boardRows(*b)) {
        lines.push_back(std::move(row));
    }
    lines.push_back("end");
    return lines;
}
