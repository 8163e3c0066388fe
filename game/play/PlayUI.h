#pragma once

#include "board/BoardHost.h"
#include "engine/Action.hpp"
#include "engine/Geometry.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Layer.hpp"
#include "engine/Layout.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TouchEvent.hpp"

#include <list>
#include <string>

namespace engine {
class ClippingNode;
class Event;
class Label;
class Scene;
class Sprite;
class Touch;
} // namespace engine

class JewelMatrixOper;
class MyLabel;
class MySprite;

// The layer that hosts one running game: one board of one mode. It builds the play screen, turns touches
// into swap requests on the board, keeps the score, and offers the board (as its `BoardHost`) and the
// dialogs a fixed set of operations. The three mode layers derive from it; each creates its own board in
// its constructor, and the play layer owns that board from then on.
class PlayUI : public engine::Layer, public BoardHost {
public:
    // A new scene (tag 1) holding the play layer of `mode` (tag 0, z-order 0); null for an unknown mode.
    static engine::Scene* createScene(int mode, bool newGame);
    // The play layer of mode 1, 2 or 3, initialised; null for any other mode or when initialisation fails.
    static PlayUI* create(int mode, bool newGame);

    ~PlayUI() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // ---- virtual operations, in slot order ----------------------------------------------------------------
    using engine::Layer::init;
    virtual bool init(bool newGame);
    virtual float getPlayTime() { return playTime; }
    virtual void setPlayTime(float t) { playTime = t; }
    virtual MySprite* getSelectSprt1() { return selectSprt1; }
    virtual void setSelectSprt1(MySprite* s) { selectSprt1 = s; }
    virtual engine::ClippingNode* getBkClippingNode() { return bkClippingNode; }
    virtual void setBkClippingNode(engine::ClippingNode* n) { bkClippingNode = n; }
    virtual engine::Point getBeginPos() { return beginPos; }
    virtual void setBeginPos(engine::Point p) { beginPos = p; }
    virtual int getBeginTag() { return beginTag; }
    virtual void setBeginTag(int tag) { beginTag = tag; }
    virtual bool getShieldPropBtn() { return shieldPropBtn; }
    virtual void setShieldPropBtn(bool shield) { shieldPropBtn = shield; }
    // Board window: lower left corner and size, in play-layer coordinates.
    virtual void getClippingInfo(engine::Point& origin, engine::Size& size);
    virtual void getDragonPosInfo(engine::Point& pos);
    virtual void getScorePosInfo(engine::Point& captionPos, engine::Point& valuePos);
    virtual void getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos);
    virtual void getGoldPosInfo(engine::Point& pos);
    virtual void getPausePosInfo(engine::Point& pos);
    virtual void getPropLayeroutPos(engine::Point& pos);
    virtual engine::Sprite* getDragonSprite() { return dragonSprite; }
    virtual void setDragonSprite(engine::Sprite* s) { dragonSprite = s; }
    virtual engine::Action* getBlinkSeq() { return blinkSeq.get(); }
    virtual void setBlinkSeq(engine::Action* seq) { blinkSeq.reset(seq); }
    virtual void initScoreUI(int score, int maxScore);
    virtual void initLastGameInfo();
    virtual MyLabel* getScoreLabel() { return scoreLabel; }
    virtual void setScoreLabel(MyLabel* l) { scoreLabel = l; }
    virtual engine::Label* getMaxScoreLabel() { return maxScoreLabel; }
    virtual void setMaxScoreLabel(engine::Label* l) { maxScoreLabel = l; }
    engine::Label* getGlodLabel() override { return glodLabel; }
    virtual void setGlodLabel(engine::Label* l) { glodLabel = l; }
    engine::Sprite* getGlodSprite() override { return glodSprite; }
    virtual void setGlodSprite(engine::Sprite* s) { glodSprite = s; }
    engine::Layout* getBkLayerout() override { return bkLayerout; }
    virtual void setBkLayerout(engine::Layout* l) { bkLayerout = l; }
    engine::Layout* getLayoutProp() override { return layoutProp; }
    virtual void setLayoutProp(engine::Layout* l) { layoutProp = l; }
    virtual engine::Layout* getHideLayerout() { return hideLayerout; }
    virtual void setHideLayerout(engine::Layout* l) { hideLayerout = l; }
    bool getHorizion() override { return horizion; }
    void setHorizion(bool h) override { horizion = h; }
    virtual JewelMatrixOper* getJewelMatrixOper() { return jewelMatrixOper; }
    virtual void setJewelMatrixOper(JewelMatrixOper* board) { jewelMatrixOper = board; }
    virtual bool getPropBtnDown() { return propBtnDown; }
    virtual void setPropBtnDown(bool down) { propBtnDown = down; }

    // ---- scoring ------------------------------------------------------------------------------------------
    // One cleared group: adds (groupElimit * 5 + 20) * count + bonus to the score, floats the points at
    // `pos` (play-layer coordinates) and keeps the process-wide best score up to date.
    void setScore(int groupElimit, int count, int bonus, int kind, const engine::Point& pos) override;
    // `format` with the piece kind clamped to the board's number of colours, or "" for a kind below 1.
    std::string getFileSrcByJewelType(int kind, const std::string& format);
    // Stores a best score above the stored one; true when it did.
    bool writeHigherScoreToDB();

    // ---- saved game ---------------------------------------------------------------------------------------
    // Stores the best score, the gold and prop counters, the play time and the running game (or "no game"
    // once it is over); true when a new best score was stored. The pause and game-over dialogs call it.
    bool writeHighScoreAndSaveGameInfo();

    // ---- gold and the prop bar ---------------------------------------------------------------------------
    // The gold icon and its counter showing `gold`, at getGoldPosInfo().
    void initGoldUI(int gold);
    // The bar of four prop buttons, each with its badge and count, and their icons; lowers the shield.
    void initPropUI();
    // Credits `add` gold (a gold drop arrived): g_nGoldNum grows and the counter shows the total as "+N".
    void setGoldValue(int add);
    // The count on the badge of prop `kind`; -1 (logged) for a kind outside 0 to 3 or a bar not built.
    int getPropNumber(int kind);
    // One prop of `kind` more or less, in g_nPropNum and on its badge; a kind outside 0 to 3 is refused
    // (logged, nothing changes) and a count never goes below 0.
    void addPropNumber(int kind);
    void subPropNumber(int kind);
    // Shows g_nGoldNum and g_nPropNum again, after a screen over the play scene (the shop) changed them.
    void updateGoldAndProp();
    // The prop buttons' touch handler: on a still board, a touch that begins on a button whose prop is
    // owned takes one off the count, sets the button pulsing and opens the prop guide over the board.
    void touchPropBtn(engine::Object* button, engine::TouchEvent event);
    // A drop reached its counter: type 1 credits `value` gold, 2 one prop of kind `value`, 3 `value` seconds
    // on the clock of a timed mode. Each credit is reported once to the credit observer.
    void creditDrop(int type, int value) override;
    // The count label on the badge of prop `kind`, found through the bar as the guide and the drops find
    // the button; null when there is none.
    MyLabel* getPropNumLabel(int kind);

    // ---- line effects -------------------------------------------------------------------------------------
    // Fans lines from a colour piece at `pos` (board-layer coordinates) to every target the board listed.
    void drawLineEffects(const engine::Point& pos) override;
    // End of one line; the last line of a fan lets the board clear the targets.
    void removeLineNode(engine::Node* line);

    // ---- game flow ----------------------------------------------------------------------------------------
    void initNewGameInfo();
    void gameOver() override;
    void pauseBtnDown();
    void touchPauseBtn(engine::Object* sender, engine::TouchEvent event);
    // Freeze and thaw the play layer and its whole subtree: timers, actions and listeners, the music, the
    // banner. The pause dialog freezes on opening and thaws on continue; the game-over dialog freezes.
    void pauseAllSprite();
    void resumeAllSprite();

    // ---- the rest of what the board asks of its host -----------------------------------------------------
    engine::Layer* getHostLayer() override { return this; }
    // Only Against Time has a clock; the other modes ignore it.
    void setTimeProgressUI(float /*percent*/) override {}
    // Sent to the analytics service, when one is installed.
    void reportEvent(const std::string& event, const std::string& label) override;

    // State read by tools and tests.
    bool isGameRunning() const { return gameRunning; }
    bool isNewGame() const { return newGame; }
    bool isTouchLocked() const { return touchLocked; }
    const std::list<int>& getSelectedTags() const { return selectedTags; }
    const std::string& getMaxScoreTable() const { return maxScoreTable; }
    // Touch point (play-layer coordinates) to board-layer coordinates.
    engine::Point toBoardPoint(const engine::Point& p);

protected:
    PlayUI();

    void initBackground();
    void initBoardLayer();
    void blinkTimer(float dt);
    void floatScore(int points, int kind, const engine::Point& pos);

    // Fields in declaration order.
    float playTime = 0.f;                           // seconds played in this game, advanced every frame
    MySprite* selectSprt1 = nullptr;                // the selection marker on the board layer
    engine::ClippingNode* bkClippingNode = nullptr; // holds the background outside the board window
    engine::Point beginPos;                         // where the current touch began (board layer)
    int beginTag = -1;                              // the cell under the point where the touch began
    bool shieldPropBtn = false;                     // one-shot shield: the next prop-button event is ignored
    engine::Sprite* dragonSprite = nullptr;         // the dragon mascot
    engine::RefPtr<engine::Action> blinkSeq;        // the dragon's blink, kept for every blink to clone
    MyLabel* scoreLabel = nullptr;                  // the current score
    engine::Label* maxScoreLabel = nullptr;         // the best score as it stood when the game began
    engine::Label* glodLabel = nullptr;             // the gold counter
    engine::Sprite* glodSprite = nullptr;           // the gold icon
    engine::Layout* bkLayerout = nullptr;           // the board layer: parent of every piece, drop and effect
    engine::Layout* layoutProp = nullptr;           // the prop bar, one button per prop kind
    engine::Layout* hideLayerout = nullptr;         // accessor pair only; never set
    bool horizion = true;                           // the last swap asked for was horizontal
    bool touchLocked = false;                       // touch moves are ignored until the next touch begins
    JewelMatrixOper* jewelMatrixOper = nullptr;     // the board; owned (the mode layer creates it)
    bool propBtnDown = false;                       // a prop button has started a prop
    std::list<int> selectedTags;                    // cells selected by taps, at most two
    int lineNodeCount = 0;                          // a colour piece's lines still on screen
    std::string bkFileSrc = "playui/bk2.jpg";       // the background picture; a mode layer may set another
    std::string maxScoreTable;                      // the mode's best-score table
    bool gameRunning = false;                       // from initialisation until the game ends
    bool newGame = true;                            // a new game, or the saved one continued
    bool recordBroken = false;                      // the new-record sound has played in this game
};

// Freeze or thaw a node and its whole subtree (timers, actions, listeners).
void pauseChildren(engine::Node* node);
void resumeChildren(engine::Node* node);
