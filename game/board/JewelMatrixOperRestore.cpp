// Rebuilding the board of a continued game from its saved cell records.
#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/PieceDrops.h"
#include "engine/Logger.hpp"
#include "persistence/PropKinds.h"
#include "persistence/SaveFileManager.h"

#include <string>

namespace {

// The part of a drop's image name between its last "/" and its last ".".
std::string dropStem(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    const std::size_t end = dot == std::string::npos || dot < begin ? name.size() : dot;
    return name.substr(begin, end - begin);
}

int propKindOfStem(const std::string& stem) {
    if (stem == "rearrange")
        return kPropReshuffle;
    if (stem == "elimitecross")
        return kPropCrossBomb;
    if (stem == "elimiterowcol")
        return kPropBomb;
    return kPropHammer;
}

// The image of a saved piece and the elimination kind it gets back.
std::string pieceImage(int kind, int saved, int& elimitKind) {
    switch (saved) {
    case kElimitColour:
        elimitKind = kElimitColour;
        return kColourJewelFile;
    case kElimitArea:
        elimitKind = kElimitArea;
        return jewelFile(kAreaJewelFile, kind);
    case kElimitRow:
        elimitKind = kElimitRow;
        return jewelFile(kRowJewelFile, kind);
    case kElimitColumn:
        elimitKind = kElimitColumn;
        return jewelFile(kColumnJewelFile, kind);
    case kElimitNormal:
    case kElimitThree:
        elimitKind = kElimitNormal;
        return jewelFile(kNormalJewelFile, kind);
    default:
        elimitKind = saved;
        return jewelFile(kNormalJewelFile, kind);
    }
}

} // namespace

void JewelMatrixOper::initLastJewelMatrix(BoardHost* layer, bool visible) {
    setLayer(layer);
    const _jewel_info* records = SaveFileManager::getInstance()->getStJewelInfo();
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        const int k = records != nullptr ? records[tag].kind : 0;
        const int e = records != nullptr ? records[tag].elimitKindOrBlood : 0;
        if (isStoneSprite(k, e, tag))
            continue;
        // A game saved in the middle of a cascade has cells that were cleared and not yet refilled, and a
        // still board with a hole would never fill it: such a cell gets a new plain piece.
        if (k != kCellColourPiece && (k < kCellFirstColour || k > m_jewels)) {
            initJewel(tag, visible);
            continue;
        }
        int elimitKind = 0;
        const std::string image = pieceImage(k, e, elimitKind);
        createJewel(image.c_str(), k, tag, elimitKind, visible);
        JewelSprite* piece = cell(tag).sprite;
        if (piece == nullptr) {
            // No picture for what the record says (a colour piece saved with another elimination kind):
            // a plain piece keeps the board whole.
            engine::logWarning("board: saved cell %d (kind %d, %d) has no picture; it gets a new piece", tag,
                               k, e);
            initJewel(tag, visible);
            continue;
        }
        for (int i = 0; i < records[tag].dropCount && i < _jewel_info::kMaxDrops; ++i) {
            const std::string stem = dropStem(records[tag].dropFileSrc[i]);
            if (stem == "goldsprite") {
                // Large and small gold look the same in the file: both come back small, with a new value.
                attachGoldDrop(piece, false);
            } else if (stem == "threetime") {
                attachTimeDrop(piece);
            } else {
                attachPropDrop(piece, propKindOfStem(stem));
                m_propTotalElimit = 0;
            }
        }
    }
    setStaticMatrix(true);
}
