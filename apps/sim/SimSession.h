#pragma once

#include "SimEvents.h"
#include "engine/Geometry.hpp"

#include <string>
#include <vector>

class JewelMatrixOper;
class PlayUI;

// A headless game session: one play scene at a time, driven by 1/60 s frames, touches and board requests.
// The scenario runner is built on it, and so is anything else that wants to play the game without a
// window (benchmarks, bots). It uses the process's director and sound manager: one session at a time.
class SimSession {
public:
    enum class Direction { Left, Right, Up, Down };
    enum class Drop { Gold, Prop, Time };

    static constexpr float kFrame = 1.f / 60.f;
    // "Until still" gives up after this much game time.
    static constexpr double kStillLimitSeconds = 120.0;

    // Points the settings store and the writable directory at `writableDir` and plugs in the event recorder.
    explicit SimSession(const std::string& writableDir);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // A new game of `mode` with lrand48 seeded by `seed`; runs until still. False when no play scene could
    // be made (unknown mode) or the board did not come to rest in time.
    bool start(int mode, long seed);
    // The saved game of `mode` continued in a new play scene, as the mode selection does (a new game when
    // there is none to continue); runs until still. False as for start.
    bool continueGame(int mode);
    // What opening the pause dialog saves: best score, counters, play time and the game.
    void save();
    bool hasGame() const { return layer() != nullptr; }
    PlayUI* layer() const;
    JewelMatrixOper* board() const;

    void stepFrames(long frames);
    void stepSeconds(double seconds);
    // True when the board is still and nothing on the board layer is still moving (idle animations that
    // repeat forever do not count).
    bool isStill() const;
    // Frames until still, at most kStillLimitSeconds of game time; false when that time ran out.
    bool runUntilStill();

    // The first pair of neighbours (each cell with its right, then its upper neighbour, in index order) whose
    // swap is legal, found without changing the board; false when there is none.
    bool findLegalSwap(int& from, int& to) const;
    // The board's own swap request (cell indices).
    void swap(int from, int to);
    // The board's prop operation: prop `kind` (0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle) on cell `tag`, as
    // the prop guide applies it; false when the board refused it.
    bool prop(int kind, int tag);
    // Attaches a drop to the piece of a cell as the refill attaches one: gold worth `value`, a prop of kind
    // `value`, or time worth `value`. False when the cell holds no piece (empty, or a stone).
    bool attachDrop(Drop drop, int tag, int value);
    // A touch that begins and ends at the centre of a cell, through the play layer's touch handling.
    void tap(int tag);
    // A touch that begins at the centre of a cell, moves in steps of 10 units for one and a half cells in
    // `direction`, and ends.
    void drag(int tag, Direction direction);
    // The centre of a cell in design-canvas (touch) coordinates.
    engine::Point cellCentreOnCanvas(int tag) const;

    // Draws the running scene as it stands (no time passes) and writes it as a PNG; "" on success, else what
    // went wrong.
    std::string snapshot(const std::string& pngPath) const;

    // The state block of the runner's print command (without the events).
    std::vector<std::string> describe() const;
    SimEvents& events() { return m_events; }

private:
    bool enterPlayScene(int mode, bool newGame);

    SimEvents m_events;
    int m_nextTouchId = 0;
};
