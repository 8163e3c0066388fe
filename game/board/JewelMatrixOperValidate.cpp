// The board's at-rest invariants, checked on demand by the tests and the scenario runner. Nothing in the
// game calls it: it reads the grid and the board layer and changes nothing.

#include "board/BoardHost.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/StoneSprite.h"
#include "engine/Layout.hpp"

#include <set>
#include <string>

namespace {

// The states a coloured piece may rest in. kElimitColour is left out because it belongs to the
// colour piece, which validate() tests by itself; combination states such as kElimitAreaAndArea,
// set during a swap, count as problems.
bool isPieceState(int elimitKind) {
    return elimitKind == kElimitNormal || elimitKind == kElimitArea || elimitKind == kElimitRow ||
           elimitKind == kElimitColumn;
}

std::string cellProblem(int tag, const std::string& what) {
    return "cell " + std::to_string(tag) + ": " + what;
}

} // namespace

// Collects every problem instead of stopping at the first, so an empty result means that all
// checks that could run have passed. Within a cell, a `continue` skips the checks that would make
// no sense after what was just found.
std::vector<std::string> JewelMatrixOper::validate() {
    std::vector<std::string> problems;
    if (!m_jewelMatrix) {
        problems.push_back("the board has no grid");
        return problems;
    }
    // Without a layer, the parent check and the final search for stray pieces are skipped; the
    // grid checks still run.
    engine::Node* boardLayer = m_layer != nullptr ? m_layer->getBkLayerout() : nullptr;
    // Filled cell by cell and used twice: to spot a piece held by two cells, and at the end to
    // find pieces held by none.
    std::set<const JewelSprite*> placed;
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        const _jewel_sprite_info& c = cell(tag);
        if (c.tag != tag)
            problems.push_back(cellProblem(tag, "its tag field holds " + std::to_string(c.tag)));
        // A piece found here is not added to `placed`, so if it is on the board layer the last
        // loop reports it again.
        if (c.kind == kCellEmpty) {
            if (c.sprite != nullptr)
                problems.push_back(cellProblem(tag, "empty, yet it points at a piece"));
            continue;
        }
        if (c.sprite == nullptr) {
            problems.push_back(cellProblem(tag, "kind " + std::to_string(c.kind) + " without a piece"));
            continue;
        }
        // insert() refuses a pointer it already has, so the later cell gets the report: if cells 3
        // and 7 share a piece, 7 is named.
        if (!placed.insert(c.sprite).second)
            problems.push_back(cellProblem(tag, "its piece is in another cell too"));
        if (boardLayer != nullptr && c.sprite->getParent() != boardLayer)
            problems.push_back(cellProblem(tag, "its piece is not on the board layer"));
        auto* stone = dynamic_cast<StoneSprite*>(c.sprite);
        const int state = c.sprite->getElimitKind();
        if (c.kind == kCellStone) {
            if (stone == nullptr)
                problems.push_back(cellProblem(tag, "a stone cell holding a piece"));
            else if (state != kElimitStone || stone->getStoneBlood() < 1)
                problems.push_back(cellProblem(tag, "a stone in state " + std::to_string(state) + " with " +
                                                        std::to_string(stone->getStoneBlood()) +
                                                        " hit points"));
            continue;
        }
        if (stone != nullptr) {
            problems.push_back(cellProblem(tag, "a stone in a cell of kind " + std::to_string(c.kind)));
            continue;
        }
        const bool colourPiece = c.kind == kCellColourPiece;
        // With m_jewels at 5, a kind of 6 is reported unless it is kCellColourPiece.
        if (!colourPiece && (c.kind < kCellFirstColour || c.kind > m_jewels))
            problems.push_back(cellProblem(tag, "kind " + std::to_string(c.kind) + " is no colour"));
        // The colour is stored twice: matching reads the cell's kind, while the burst picture
        // follows the piece's own type.
        if (c.sprite->getJewelType() != c.kind)
            problems.push_back(cellProblem(tag, "kind " + std::to_string(c.kind) + ", its piece's colour " +
                                                    std::to_string(c.sprite->getJewelType())));
        if (colourPiece ? state != kElimitColour : !isPieceState(state))
            problems.push_back(cellProblem(tag, "kind " + std::to_string(c.kind) + ", its piece in state " +
                                                    std::to_string(state)));
    }
    // A leftover group would make swapWouldMatch() accept any two plain pieces.
    if (!m_elimitJewelsInfoMap.empty())
        problems.push_back(std::to_string(m_elimitJewelsInfoMap.size()) + " groups still wait to be cleared");
    if (boardLayer != nullptr) {
        // deleteSelf() keeps a piece on the layer until its burst or flight ends, so a check made
        // during a clearing can report pieces here.
        for (const engine::Node* child : boardLayer->getChildren()) {
            const auto* piece = dynamic_cast<const JewelSprite*>(child);
            if (piece != nullptr && placed.count(piece) == 0)
                problems.push_back("a piece on the board layer at (" +
                                   std::to_string(piece->getPosition().x) + ", " +
                                   std::to_string(piece->getPosition().y) + ") is in no cell");
        }
    }
    return problems;
}
