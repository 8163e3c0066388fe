#pragma once

#include <string>
#include <vector>

class JewelMatrixOper;

// The text form of a board: one token per cell, rows top first.
//   1-6 a normal piece of that colour; 1h-6h a row piece, 1v-6v a column piece, 1a-6a an area piece;
//   C a colour piece; S1-S3 a stone with that many hit points; . an empty cell.

// The token of one cell.
std::string cellToken(JewelMatrixOper& board, int tag);
// Every row of the board, top row first, tokens separated by one space.
std::vector<std::string> boardRows(JewelMatrixOper& board);

// Replaces every cell of the board with the tokens given (top row first): the old pieces go without effects
// or counting, the new ones are created as restoring a saved board creates them. The board is still
// afterwards. Returns "" on success, else what is wrong (and the board is left untouched).
std::string replaceBoard(JewelMatrixOper& board, const std::vector<std::vector<std::string>>& rows);
