#pragma once

#include "common/NetOperRecords.h"
#include "engine/TouchEvent.hpp"
#include "frontend/BaseModelDlg.h"

#include <string>

class MyLabel;
class PlayUI;
namespace engine {
class Object;
class Node;
class Sprite;
} // namespace engine

// The dialog of a game that has ended. Opening it freezes the play layer and stores the best score, the
// counters and the end of the saved game. A picture of what ended the game grows and fades, then the result
// panel slides down with the score, the best, a mark for a new record and a light turning behind it, and
// asks the ranking server where the score places; each answer (read every frame) shows as the share of
// players beaten, "---" until one comes. Drawn buttons go home, replay the mode or share the score; the
// rank button opens the rank list. The opener adds it to the play scene at z-order 2 with tag 2.
class GameOverLayer : public BaseModelDlg {
public:
    // Null when the dialog cannot be built; the play layer is then neither saved nor frozen.
    static GameOverLayer* create(PlayUI* playLayer, int score, int caterogyID, int hurdleID);

    using BaseModelDlg::init;
    bool init(PlayUI* playLayer, int score, int caterogyID, int hurdleID);
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // ---- virtual operations, after the base's -------------------------------------------------------------
    virtual engine::Sprite* getBkSprite() { return bkSprite; }
    virtual void setBkSprite(engine::Sprite* sprite) { bkSprite = sprite; }
    virtual MyLabel* getBeatLabel() { return beatLabel; }
    virtual void setBeatLabel(MyLabel* label) { beatLabel = label; }

    // Builds the result panel in place of the intro picture and asks for the score's rank.
    void appearGameOverDlg(engine::Node* intro, bool newRecord, int score, int caterogyID, int hurdleID);
    // The light behind the panel turns by 30 degrees every 3 s, for ever.
    void rotateBackLight();
    // The rank button: a click on press, the rank list on release.
    void touchButton(engine::Object* sender, engine::TouchEvent event);
    // Shares the score in the system language.
    void shareGame();

    // The share of players that a placement beats, in percent: (c1 + 1) / (c0 + c1 + c2) x 100 in single
    // precision, cut toward zero and kept within 0 to 100; -1 when the counts say nothing (no player, or
    // negative counts from a confused server).
    static int beatPercent(const _net_res_mycrank& counts);
    // The text shareGame sends for `score` in the language (1 Chinese, English otherwise).
    static std::string shareText(int score, int language);

    int getScore() const { return score; }

private:
    GameOverLayer() = default;

    // Fields in declaration order.
    engine::Sprite* bkSprite = nullptr;
    MyLabel* beatLabel = nullptr;
    int score = 0;
};
