/*
 * Turns a board into text and text back into a board, one token per cell. Reading goes from the
 * matrix through cellToken to boardRows, which joins the tokens line by line. Writing goes through
 * replaceBoard, which checks the size, empties the board, then parses each token and has the board
 * create the piece. Both directions flip the rows, because the matrix counts them from the bottom
 * and the text from the top.
 */
#include "BoardText.h"

#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/StoneSprite.h"
#include "engine/Action.hpp"
#include "engine/Node.hpp"

namespace {

struct CellToken {
    int kind = 0;       // cell kind: colour, stone or colour piece
    int elimitKind = 0; // piece state, or a stone's hit points
};

// Expects a well-formed token, as nothing here reports a bad one. "3h" gives kind 3 with
// kElimitRow, and "S2" gives a stone with 2 hit points.
CellToken parseToken(const std::string& token) {
    if (token == "C") {
        return {kCellColourPiece, kElimitColour};
    }
    if (token[0] == 'S') {
        return {kCellStone, token[1] - '0'};
    }
    CellToken wanted{token[0] - '0', 0};
    if (token.size() == 2) {
        wanted.elimitKind = token[1] == 'a' ? kElimitArea : token[1] == 'h' ? kElimitRow : kElimitColumn;
    }
    return wanted;
}

// The picture a restored piece is made from, by its elimination kind.
std::string restoredImage(const CellToken& wanted) {
    // Colour 3 as a row piece gives playui/jewel/3hz.png; the colour piece has one picture
    // whatever its kind.
    const std::string colour = std::to_string(wanted.kind);
    switch (wanted.elimitKind) {
    case kElimitColour:
        return "playui/jewel/zys/1zys.png";
    case kElimitArea:
        return "playui/jewel/" + colour + "3c3z.png";
    case kElimitRow:
        return "playui/jewel/" + colour + "hz.png";
    case kElimitColumn:
        return "playui/jewel/" + colour + "sz.png";
    default:
        return "playui/jewel/" + colour + ".png";
    }
}

} // namespace

std::string cellToken(JewelMatrixOper& board, int tag) {
    const _jewel_sprite_info& cell = board.getJewelMatrix()[tag];
    if (cell.kind == kCellEmpty) {
        return ".";
    }
    if (cell.kind == kCellStone) {
        auto* stone = dynamic_cast<StoneSprite*>(cell.sprite);
        // A stone cell whose sprite is missing or of another type reads as S0.
        return "S" + std::to_string(stone != nullptr ? stone->getStoneBlood() : 0);
    }
    if (cell.kind == kCellColourPiece) {
        return "C";
    }
    std::string token = std::to_string(cell.kind);
    if (cell.sprite != nullptr) {
        switch (cell.sprite->getElimitKind()) {
        case kElimitArea:
            token += 'a';
            break;
        case kElimitRow:
            token += 'h';
            break;
        case kElimitColumn:
            token += 'v';
            break;
        default:
            break;
        }
    }
    return token;
}

std::vector<std::string> boardRows(JewelMatrixOper& board) {
    std::vector<std::string> rows;
    const int cols = board.getCol();
    // Tag 0 is the first cell of the bottom row, so with 7 columns tag 7 starts the row above it.
    for (int r = board.getRow() - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            if (c > 0) {
                line += ' ';
            }
            line += cellToken(board, r * cols + c);
        }
        rows.push_back(line);
    }
    return rows;
}

std::string replaceBoard(JewelMatrixOper& board, const std::vector<std::vector<std::string>>& rows) {
    const int rowCount = board.getRow();
    const int cols = board.getCol();
    // Both size checks come before the first removal, so an error returns with the old pieces
    // still in place.
    if (static_cast<int>(rows.size()) != rowCount) {
        return "board needs " + std::to_string(rowCount) + " rows, got " + std::to_string(rows.size());
    }
    for (const auto& row : rows) {
        if (static_cast<int>(row.size()) != cols) {
            return "board rows need " + std::to_string(cols) + " cells, got " + std::to_string(row.size());
        }
    }
    for (int tag = 0; tag < rowCount * cols; ++tag) {
        _jewel_sprite_info& cell = board.getJewelMatrix()[tag];
        if (cell.sprite != nullptr) {
            // The engine's own removal: a piece's removal would hand its drops over to the counters.
            static_cast<engine::Node*>(cell.sprite)->removeFromParent();
        }
        board.setMatrixEmptyByTag(tag);
    }
    for (int r = 0; r < rowCount; ++r) {
        // With 8 rows, matrix row 0 takes rows[7], the last line of the text.
        const auto& row = rows[rowCount - 1 - r];
        for (int c = 0; c < cols; ++c) {
            const int tag = r * cols + c;
            const CellToken wanted = parseToken(row[c]);
            // Cells answered with true skip restoredImage, which would take a stone's hit points
            // for an elimination kind.
            if (board.isStoneSprite(wanted.kind, wanted.elimitKind, tag)) {
                continue;
            }
            board.createJewel(restoredImage(wanted).c_str(), wanted.kind, tag, wanted.elimitKind, true);
        }
    }
    board.setStaticMatrix(true);
    return {};
}
