#include "GameState.h"

#include "BoardText.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "modes/AgainstTimeLayer.h"
#include "modes/DeadRockLayer.h"
#include "modes/ExploreEarth.h"
#include "modes/ExploreEarthLayer.h"
#include "persistence/GlobalCounters.h"
#include "play/MyLabel.h"
#include "play/PlaySceneTags.h"
#include "play/PlayUI.h"

#include <cstdio>
#include <typeinfo>

namespace {

// The screens of a scene in drawing order: its main layer first, then the dialogs and layers above it.
// Screens are the layers that carry their class name.
void collectScreens(engine::Node* node, std::vector<engine::Node*>& screens) {
    if (dynamic_cast<engine::Layer*>(node) != nullptr && !node->getName().empty()) {
        screens.push_back(node);
    }
    for (engine::Node* child : node->getChildren()) {
        collectScreens(child, screens);
    }
}

void collectLabels(const engine::Node* node, std::vector<std::string>& lines) {
    if (!node->isVisible()) {
        return;
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        lines.push_back("label " + label->getString());
    }
    for (const engine::Node* child : node->getChildren()) {
        collectLabels(child, lines);
    }
}

std::vector<engine::Node*> runningScreens() {
    std::vector<engine::Node*> screens;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        collectScreens(scene, screens);
    }
    return screens;
}

} // namespace

PlayUI* runningPlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* child = scene != nullptr ? scene->getChildByTag(playscene::kLayerTag) : nullptr;
    if (child == nullptr) {
        return nullptr;
    }
    // Asked every frame while a board settles. The layers of the three modes are told by the address of
    // their exact type's record, a comparison, where the checked cast walks the class tree (and comparing
    // the records themselves may compare their names); any other node, or a record met at another address,
    // takes the checked cast.
    const std::type_info* type = &typeid(*child);
    if (type == &typeid(DeadRockLayer)) {
        return static_cast<DeadRockLayer*>(child);
    }
    if (type == &typeid(ExploreEarthLayer)) {
        return static_cast<ExploreEarthLayer*>(child);
    }
    if (type == &typeid(AgainstTimeLayer)) {
        return static_cast<AgainstTimeLayer*>(child);
    }
    return dynamic_cast<PlayUI*>(child);
}

std::vector<std::string> describePlay() {
    PlayUI* play = runningPlayLayer();
    JewelMatrixOper* b = play->getJewelMatrixOper();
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

std::vector<std::string> describeScreens() {
    const std::vector<engine::Node*> screens = runningScreens();
    std::vector<std::string> lines;
    lines.push_back("scene " + (screens.empty() ? std::string("-") : screens.front()->getName()));
    std::string dialogs = "dialogs";
    for (std::size_t i = 1; i < screens.size(); ++i) {
        dialogs += " " + screens[i]->getName();
    }
    lines.push_back(screens.size() > 1 ? dialogs : "dialogs -");
    lines.push_back("gold " + std::to_string(g_nGoldNum) + " props " + std::to_string(g_nPropNum[0]) + " " +
                    std::to_string(g_nPropNum[1]) + " " + std::to_string(g_nPropNum[2]) + " " +
                    std::to_string(g_nPropNum[3]));
    return lines;
}

std::vector<std::string> describeLabels() {
    const std::vector<engine::Node*> screens = runningScreens();
    std::vector<std::string> lines;
    if (!screens.empty()) {
        collectLabels(screens.back(), lines);
    }
    return lines;
}

std::vector<std::string> describeState() {
    std::vector<std::string> lines;
    if (runningPlayLayer() != nullptr) {
        lines = describePlay();
    }
    for (std::string& line : describeScreens()) {
        lines.push_back(std::move(line));
    }
    return lines;
}
