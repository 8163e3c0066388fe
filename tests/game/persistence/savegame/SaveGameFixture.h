#pragma once

#include "SimSession.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class JewelMatrixOper;
class PlayUI;

// One saved cell as the player sees it: what is in the cell and which drops the piece carries (by the
// stem of their picture names).
struct CellView {
    int kind = 0;
    int elimitKindOrBlood = 0;
    std::vector<std::string> drops;
    bool operator==(const CellView&) const = default;
};

// A headless game in a fresh writable directory, with helpers to shape the board, save it and continue it.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PlayUI* layer() { return m_session->layer(); }
    JewelMatrixOper* board() { return m_session->board(); }

    // Replaces the piece of a cell by a piece of `kind` with elimination kind `elimitKind` (9 to 12 the
    // special pieces), or by a stone with `elimitKind` hit points when `kind` is 8.
    void putPiece(int tag, int kind, int elimitKind);
    // Hangs a drop on the piece of a cell: "gold", "time" or a prop kind "prop0" to "prop3".
    void addDrop(int tag, const std::string& what);
    // Continues the saved game of `mode` in a new play scene, as the mode selection does, until still.
    bool continueGame(int mode);
    std::vector<CellView> view();
    std::string readFile(const std::string& path);
    void writeFile(const std::string& path, const std::string& bytes);

    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
};
