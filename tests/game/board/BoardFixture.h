#pragma once

#include "board/JewelMatrixOper.h"
#include "persistence/SoundManager.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class JewelSprite;

/// What the board made the game hear and score.
struct BoardRecorder : SoundObserver, ScoreObserver {
    struct Score {
        int groupElimit, count, bonus, kind, points;
    };
    std::vector<std::string> effects; // ordinary effects actually played
    std::vector<std::string> bombs;   // explosion sounds
    std::vector<Score> scores;

    void effectPlayed(const std::string& file) override { effects.push_back(file); }
    void bombEffectPlayed(const std::string& file) override { bombs.push_back(file); }
    void musicStarted(int) override {}
    void scored(int groupElimit, int count, int bonus, int kind, int points) override {
        scores.push_back({groupElimit, count, bonus, kind, points});
    }
    int count(const std::string& effect) const;
    void clear();
};

/// A real play scene of one mode on a headless director, with placeholder pictures for every image the
/// board uses, stepped by hand in frames of 1/60 s.
class BoardTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;

    /// Seeds lrand48, creates the play scene of `mode` as a new game and runs it until the board is still.
    void startGame(int mode = 1, long seed = 1);
    void step(int frames = 1);
    /// Frames until the board is still, then enough more for every burst and beam to end; then the board
    /// must hold its rules (`validate`). Fails the test after two minutes of game time.
    void runUntilStill();
    /// Fails the test, listing them, when the board breaks any of its at-rest rules.
    void expectValidBoard();
    /// Replaces every cell (top row first) with tokens: 1-6 a piece of that colour, 1h-6h a row piece,
    /// 1v-6v a column piece, 1a-6a an area piece, C a colour piece, S1-S3 a stone; the board is still after.
    void setBoard(const std::vector<std::string>& rows);
    /// Rows for `setBoard` on the current board: a background of colours 1 to 4 that holds no line and
    /// allows no move, with the given cells (tag, token) put on it.
    std::vector<std::string> layout(const std::vector<std::pair<int, std::string>>& cells);
    /// Replaces the board with `layout(cells)`.
    void setCells(const std::vector<std::pair<int, std::string>>& cells) { setBoard(layout(cells)); }
    /// Asks the board for a swap and steps the 15 frames of its slide.
    bool swapAndSlide(int from, int to);
    /// The cells as tokens, top row first, "." for an empty cell.
    std::vector<std::string> boardRows();
    /// The token of one cell.
    std::string token(int tag);

    JewelMatrixOper& board() { return *m_layer->getJewelMatrixOper(); }
    PlayUI& layer() { return *m_layer; }
    _jewel_sprite_info& cellAt(int tag) { return board().getJewelMatrix()[tag]; }
    JewelSprite* piece(int tag) { return cellAt(tag).sprite; }
    /// Empties cells as a clearing does (their pieces leave without effects).
    void emptyCells(const std::vector<int>& tags);
    /// Plays up to `turns` legal swaps (the first one found, in index order), checking the board at every
    /// rest: no line left, nothing waiting, every piece in its cell.
    void playBotSwaps(int turns);
    /// True when some row or column of the board holds three equal kinds in a line (stones excepted).
    bool hasLineOfThree();

    BoardRecorder m_recorder;
    PlayUI* m_layer = nullptr;
};
