#pragma once

#include "play/PlayUI.h"

namespace engine {
class ProgressBar;
}

// The play layer of Against Time, mode 3: the game runs against a clock, a bar that drains a little every
// frame and that time drops refill. An empty bar ends the game. The bar's level is kept in the settings
// store whenever the layer leaves the stage, so a continued game resumes with the clock where it was.
class AgainstTimeLayer : public PlayUI {
public:
    AgainstTimeLayer();
    void onEnter() override;
    void onExit() override;
    void initLastGameInfo() override;
    // The clock's bar takes the place beside the score, so the best score moves right.
    void getMaxScorePosInfo(engine::Point& captionPos, engine::Point& valuePos) override;

    // ---- virtual operations of this layer, after the play layer's ----------------------------------------
    // Builds the clock at `percent` (0 to 100) and starts draining it; on a layer that has its clock already,
    // only sets the level.
    void setTimeProgressUI(float percent) override;
    virtual engine::ProgressBar* getProgressTime() { return progressTime; }
    virtual void setProgressTime(engine::ProgressBar* bar) { progressTime = bar; }

    // The per-frame drain: one thirty-sixth of a point, so a full bar lasts 3600 frames. Empty ends the game
    // and stops every timer of the layer. `dt` is not used: the clock counts frames.
    void ReduceProgressTime(float dt);
    // Refills the clock by `seconds` of draining at 60 frames a second; the bar keeps it at most 100.
    void addProgressTime(float seconds);
    // The clock's level, 0 to 100; 0 before the clock is built.
    float getClockPercent() const;

private:
    engine::ProgressBar* progressTime = nullptr; // the clock's bar; owned by the scene graph
};
