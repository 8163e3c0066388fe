#pragma once

#include <cstdint>
#include <memory>
#include <string>

class JewelMatrixOper;

/// The score part of a saved game, 12 bytes in the file.
struct _score_gold_info {
    std::int32_t score = 0;
    /// The best score the best-score label showed.
    std::int32_t maxScore = 0;
    /// The gold label's value.
    std::int32_t gold = 0;
};

/// The board's four drop counters, 16 bytes in the file: pieces cleared since the last small gold, large
/// gold, prop and time drop.
struct _step_total_elimite {
    std::int32_t lessTotalElimit = 0;
    std::int32_t moreTotalElimit = 0;
    std::int32_t propTotalElimit = 0;
    std::int32_t timeTotalElimit = 0;
};

/// One saved cell, 204 bytes in the file.
struct _jewel_info {
    static constexpr int kMaxDrops = 3;
    static constexpr int kNameSize = 64;
    /// The cell's kind (0 empty, 1 to 6 a colour, 8 a stone, 9 a colour piece).
    std::int32_t kind = 0;
    /// A stone's remaining hit points; for a piece its elimination kind.
    std::int32_t elimitKindOrBlood = 0;
    /// Drops carried, 0 to 3.
    std::int32_t dropCount = 0;
    /// The image name of each carried drop, zero-terminated.
    char dropFileSrc[kMaxDrops][kNameSize] = {};
};
static_assert(sizeof(_jewel_info) == 204, "a saved cell is 204 bytes in the file");

/// Writes and reads the saved game of each mode: one file per mode in the writable directory, holding
/// '0' (no game) or '1' followed by the score record, the counter record and one record per cell in index
/// order, little-endian. It keeps the records of the last successful read.
///
/// A save goes through a temporary file and a rename, so a failure or a crash in the middle leaves the
/// previous file as it was. A read checks the whole file (size, marker, every record, every number within
/// what the game can reach) before it changes anything: a damaged file is reported, left on disk untouched
/// and read as no game. Only a regular file is read, opened without blocking.
class SaveFileManager {
public:
    /// Created on first use, never destroyed.
    static SaveFileManager* getInstance();

    // ---- virtual operations, in slot order ----------------------------------------------------------
    virtual _score_gold_info getStScoreGold() { return stScoreGold; }
    virtual void setStScoreGold(_score_gold_info info) { stScoreGold = info; }
    virtual _step_total_elimite getStStepTotalElimite() { return stStepTotalElimite; }
    virtual void setStStepTotalElimite(_step_total_elimite info) { stStepTotalElimite = info; }
    /// The cell records of the last read (rows × columns of them), or null before any read of a game.
    virtual _jewel_info* getStJewelInfo() { return stJewelInfo.get(); }
    /// Takes ownership of an array allocated with new[].
    virtual void setStJewelInfo(_jewel_info* info) { stJewelInfo.reset(info); }

    /// Writable path + the mode's file name; the writable path alone for a mode outside 1 to 3.
    std::string getFileSrc(int mode);
    /// Saves the game of the board's mode: the records and every cell when `keep`, else "no game".
    /// False (logged) when the file could not be written; the previous file is then unchanged.
    [[nodiscard]] bool writeGameInfoToFile(const _score_gold_info* scoreGold,
                                           const _step_total_elimite* counters, JewelMatrixOper* board,
                                           bool keep);
    /// Reads the saved game of `mode` for a board of `rows` × `cols`. True when the file holds a complete,
    /// well-formed game, which then replaces the three records. False (the records unchanged) when there is
    /// no file, it holds no game, or it is damaged (logged).
    [[nodiscard]] bool readGameFileFromFile(int mode, int rows, int cols);
    /// True when the mode's file can be opened for reading and writing and holds a game (begins with '1').
    bool isFileExist(int mode);

    virtual ~SaveFileManager() = default;

private:
    SaveFileManager() = default;

    _score_gold_info stScoreGold;
    _step_total_elimite stStepTotalElimite;
    std::unique_ptr<_jewel_info[]> stJewelInfo;
};
