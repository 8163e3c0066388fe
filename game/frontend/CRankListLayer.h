#pragma once

#include "common/NetOperRecords.h"
#include "engine/Layer.hpp"
#include "engine/TouchEvent.hpp"

#include <string>
#include <vector>

class MyLabel;
namespace engine {
class Label;
class Layout;
class Object;
} // namespace engine

// The online ranking of one mode, opened over the play scene (z-order 2) from the pause and game-over
// dialogs: the player's neighbourhood (my-rank tab, first) or the top of the ranking (total tab), seven
// rows each, and the player's own name, rank and score in a header. Each tab asks the ranking service;
// every frame the layer takes what the worker left in that tab's result list. Until the first rows of a
// request arrive it shows seven waiting rows of "---". Until the server has taken a new name once (the
// setting "bModify"), a button opens the name dialog. It claims every touch while open.
class CRankListLayer : public engine::Layer {
public:
    static CRankListLayer* create(int caterogyID, int hurdleID);

    using engine::Layer::init;
    virtual bool init(int caterogyID, int hurdleID);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    engine::Layout* getLayoutRankBk() { return layoutRankBk; }
    MyLabel* getMyNameLabel() { return myNameLabel; }
    engine::Label* getMyRankNameLabel() { return myRankNameLabel; }
    MyLabel* getMyRankVLabel() { return myRankVLabel; }
    MyLabel* getMyScoreLabel() { return myScoreLabel; }
    int getCaterogyID() const { return caterogyID; }
    int getHurdleID() const { return hurdleID; }
    int getCurrentTab() const { return currentTab; }
    bool isResultReceived() const { return resultReceived; }

    // Sends request 2 (the new name), 5 (the rows around the player) or 6 (the top rows; 5 and 6 become the
    // tab polled); any other number sends nothing.
    void HandleBtnRank(int request, const std::string& name);
    // The tabs (tags 5 and 6), the rename button (tag 9) and the back button (tag 10), on release.
    void touchEventBtnRank(engine::Object* sender, engine::TouchEvent eventType);
    // Opens the name dialog over the list.
    void modifyUserNameBtn();
    // A name the dialog accepted: sent to the ranking service and shown; the rename button goes.
    void setNewUserName(const std::string& name);
    void RecvResult_MyRank();
    void RecvResult_TotalRank();
    // One row at height y of the rows' area; the player's own row also fills the header.
    void showRankResult(const _cmd_res_rank& row, float y);

private:
    CRankListLayer() = default;
    void receive(std::vector<_cmd_res_rank> rows, const char* logPrefix);
    void selectTab(int tag);

    // Fields in declaration order.
    engine::Layout* layoutRankBk = nullptr;
    MyLabel* myNameLabel = nullptr;
    engine::Label* myRankNameLabel = nullptr;
    MyLabel* myRankVLabel = nullptr;
    MyLabel* myScoreLabel = nullptr;
    int caterogyID = 0;
    int hurdleID = 1;
    bool closeRequested = false;
    bool resultReceived = false;
    int currentTab = 5;
};
