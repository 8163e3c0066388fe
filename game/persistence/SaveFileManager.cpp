/*
 * Saves and restores an unfinished game as one fixed-size binary file per mode. Writing takes the
 * mode, the size and the pieces from the board, turns each cell into a record, collects everything
 * in one string and hands that over in a single atomic write. Reading loads and checks the whole
 * file into local records, which replace the members only at the end. The layout is spelled out in
 * both the writer and the reader, so the two have to change together. isFileExist looks at the
 * first byte alone, so readGameFileFromFile can still refuse a file it accepts.
 */
#include "persistence/SaveFileManager.h"

// StoneSprite.h needs the whole Action.
#include "board/CustomSprite.h"
#include "board/JewelKinds.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/StoneSprite.h"
#include "engine/Action.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"
#include "persistence/CounterLimits.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kGameMarker = '1';
constexpr char kNoGameMarker = '0';
constexpr std::size_t kScoreBytes = 12;
constexpr std::size_t kCounterBytes = 16;
// 1 + 12 + 16 = 29 bytes come before the first cell, so a game of 8 by 8 cells would take 29 + 64
// * 204 = 13085 bytes.
constexpr std::size_t kHeaderBytes = 1 + kScoreBytes + kCounterBytes;
// putCell and getCell handle the fields one by one, and their byte count has to equal this size: 3
// * 4 + 3 * 64 = 204.
constexpr std::size_t kCellBytes = sizeof(_jewel_info);
// The most hit points a stone is ever given; anything above comes from a damaged file.
constexpr int kMaxStoneBlood = 3;

// The empty string marks a mode without a saved game. Reader and writer test its first character
// before they touch the disk, because getFileSrc would give them the bare directory.
const char* fileName(int mode) {
    switch (mode) {
    case 1:
        return "deadrockinfo.txt";
    case 2:
        return "exploreinfo.txt";
    case 3:
        return "againsttime.txt";
    default:
        return "";
    }
}

// The file is little-endian whatever the machine, so integers are written and read byte by byte.
void putInt(std::string& out, std::int32_t value) {
    // Unsigned, so that the shifts work on the plain bit pattern of a negative value too. 300 is
    // written as the bytes 2C 01 00 00.
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xffu));
}

std::int32_t getInt(const unsigned char* in) {
    // Each byte is widened to 32 unsigned bits before its shift; left as an int, a top byte of
    // 0x80 or more would run into the sign bit.
    const std::uint32_t u = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                            (static_cast<std::uint32_t>(in[2]) << 16) |
                            (static_cast<std::uint32_t>(in[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// The cell record of one board cell: what the piece is and the drops it carries.
_jewel_info cellRecord(const _jewel_sprite_info& cell, int tag) {
    _jewel_info record;
    record.kind = cell.kind;
    JewelSprite* piece = cell.sprite;
    // A cell without a piece keeps its kind, with zeros and blank names for the rest.
    if (piece == nullptr)
        return record;
    // Both the class and the cell kind must say stone, because getCell picks the range check for
    // this number by the kind alone.
    if (auto* stone = dynamic_cast<StoneSprite*>(piece); stone != nullptr && cell.kind == kCellStone)
        record.elimitKindOrBlood = stone->getStoneBlood();
    else
        record.elimitKindOrBlood = piece->getElimitKind();
    // Only drops are saved; any other child of a piece (an effect) belongs to the moment, not to the game.
    for (engine::Node* child : piece->getChildren()) {
        auto* drop = dynamic_cast<CustomSprite*>(child);
        if (drop == nullptr)
            continue;
        const std::string name = drop->getFileSrc();
        // A name needs room for its closing zero, so 63 characters fit and 64 do not. A drop that
        // does not fit is skipped and the save goes on.
        if (record.dropCount == _jewel_info::kMaxDrops || name.size() >= _jewel_info::kNameSize) {
            engine::logWarning("SaveFileManager: drop '%s' of cell %d does not fit its record; not saved",
                               name.c_str(), tag);
            continue;
        }
        std::memcpy(record.dropFileSrc[record.dropCount], name.c_str(), name.size() + 1);
        ++record.dropCount;
    }
    return record;
}

void putCell(std::string& out, const _jewel_info& record) {
    putInt(out, record.kind);
    putInt(out, record.elimitKindOrBlood);
    putInt(out, record.dropCount);
    // All three name slots are written, used or not, so that records have equal length and cell i
    // starts at byte 29 + i * 204.
    out.append(&record.dropFileSrc[0][0], sizeof(record.dropFileSrc));
}

// Decodes and checks one cell record; an empty string when it is sound, else what is wrong with it.
std::string getCell(const unsigned char* in, _jewel_info& record) {
    record.kind = getInt(in);
    record.elimitKindOrBlood = getInt(in + 4);
    record.dropCount = getInt(in + 8);
    std::memcpy(&record.dropFileSrc[0][0], in + 12, sizeof(record.dropFileSrc));
    // The kind is checked first, since it decides whether the next number is read as hit points or
    // as an elimination kind.
    if (record.kind < 0 || record.kind > kCellColourPiece)
        return "cell kind " + std::to_string(record.kind);
    if (record.kind == kCellStone &&
        (record.elimitKindOrBlood < 1 || record.elimitKindOrBlood > kMaxStoneBlood))
        return "stone hit points " + std::to_string(record.elimitKindOrBlood);
    if (record.kind != kCellStone &&
        (record.elimitKindOrBlood < kElimitNormal || record.elimitKindOrBlood > kElimitBombOnColumn))
        return "elimination kind " + std::to_string(record.elimitKindOrBlood);
    // Must come before the loop below, which trusts the count as its bound over the three name
    // slots.
    if (record.dropCount < 0 || record.dropCount > _jewel_info::kMaxDrops)
        return "drop count " + std::to_string(record.dropCount);
    for (int i = 0; i < record.dropCount; ++i) {
        // The zero must lie within the slot's 64 bytes, or reading the name as a C string would
        // run past it. Slots from dropCount on are not checked, so users of a record must stop at
        // the count.
        if (std::memchr(record.dropFileSrc[i], '\0', _jewel_info::kNameSize) == nullptr)
            return "drop name without its end";
    }
    return {};
}

} // namespace

SaveFileManager* SaveFileManager::getInstance() {
    static SaveFileManager* instance = new SaveFileManager();
    return instance;
}

std::string SaveFileManager::getFileSrc(int mode) {
    return engine::FileUtils::getInstance().getWritablePath() + fileName(mode);
}

bool SaveFileManager::writeGameInfoToFile(const _score_gold_info* scoreGold,
                                          const _step_total_elimite* counters, JewelMatrixOper* board,
                                          bool keep) {
    if (board == nullptr) {
        engine::logError("SaveFileManager: no board to save");
        return false;
    }
    const int mode = board->getCaterogyID();
    if (*fileName(mode) == '\0') {
        engine::logError("SaveFileManager: mode %d has no saved-game file", mode);
        return false;
    }
    // When keep is false this one byte is the whole file: the old game is overwritten, not
    // deleted, and the score and counter pointers may be null.
    std::string data(1, kNoGameMarker);
    if (keep) {
        if (scoreGold == nullptr || counters == nullptr || board->getJewelMatrix() == nullptr) {
            engine::logError("SaveFileManager: the game of mode %d is incomplete; not saved", mode);
            return false;
        }
        const int cells = board->getRow() * board->getCol();
        data[0] = kGameMarker;
        data.reserve(kHeaderBytes + static_cast<std::size_t>(cells) * kCellBytes);
        putInt(data, scoreGold->score);
        putInt(data, scoreGold->maxScore);
        putInt(data, scoreGold->gold);
        putInt(data, counters->lessTotalElimit);
        putInt(data, counters->moreTotalElimit);
        putInt(data, counters->propTotalElimit);
        putInt(data, counters->timeTotalElimit);
        const _jewel_sprite_info* matrix = board->getJewelMatrix();
        // The tag is the cell's index in the matrix, and the reader fills its array in the same
        // order. The board's size is not stored, which is why the reader has to be told rows and
        // columns.
        for (int tag = 0; tag < cells; ++tag)
            putCell(data, cellRecord(matrix[tag], tag));
    }
    const std::string path = getFileSrc(mode);
    if (!engine::FileUtils::writeFileAtomically(path, data)) {
        engine::logError("SaveFileManager: the game of mode %d was not saved; '%s' keeps the previous save",
                         mode, path.c_str());
        return false;
    }
    return true;
}

bool SaveFileManager::readGameFileFromFile(int mode, int rows, int cols) {
    const std::string path = getFileSrc(mode);
    if (*fileName(mode) == '\0' || rows < 1 || cols < 1) {
        engine::logError("SaveFileManager: no saved game for mode %d of %d x %d", mode, rows, cols);
        return false;
    }
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    const std::size_t expected = kHeaderBytes + cells * kCellBytes;
    // Returns false, so that each check below can report its reason and leave in one statement.
    const auto damaged = [&](const std::string& why) {
        engine::logError("SaveFileManager: saved game '%s' is damaged (%s); it is left as it is and not used",
                         path.c_str(), why.c_str());
        return false;
    };
    std::string text;
    // The exact size of a full game doubles as the read limit, so a longer file comes back as
    // TooLarge.
    const engine::FileReadStatus status = engine::readRegularFile(path, text, expected);
    if (status == engine::FileReadStatus::Missing) {
        engine::logWarning("SaveFileManager: '%s' does not exist; there is no saved game", path.c_str());
        return false;
    }
    if (status == engine::FileReadStatus::TooLarge)
        return damaged("more than the " + std::to_string(expected) + " bytes a game of " +
                       std::to_string(rows) + " x " + std::to_string(cols) + " has");
    if (status != engine::FileReadStatus::Ok)
        return damaged(engine::describeFileReadStatus(status, expected));
    // getInt needs unsigned bytes: a plain char may be negative, and widening it would spread its
    // sign over the higher bits.
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    if (bytes.empty())
        return damaged("empty file");
    // No game is a normal answer and is not logged. It is settled before the size check, because
    // such a file is written with one byte only.
    if (bytes[0] == static_cast<unsigned char>(kNoGameMarker))
        return false;
    if (bytes[0] != static_cast<unsigned char>(kGameMarker))
        return damaged("first byte " + std::to_string(bytes[0]));
    // Once this holds, the offsets used below lie inside the buffer; the decoding does no bounds
    // checks of its own.
    if (bytes.size() != expected)
        return damaged(std::to_string(bytes.size()) + " bytes where a game of " + std::to_string(rows) +
                       " x " + std::to_string(cols) + " has " + std::to_string(expected));

    // Filled locally, so that a bad cell late in the file leaves stJewelInfo as it was.
    auto records = std::make_unique<_jewel_info[]>(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        const std::string why = getCell(bytes.data() + kHeaderBytes + i * kCellBytes, records[i]);
        if (!why.empty())
            return damaged(why + " in cell " + std::to_string(i));
    }
    // Skips the marker: the three scores start at offsets 1, 5 and 9, the four counters at 13, 17,
    // 21 and 25, and the cells at 29.
    const unsigned char* p = bytes.data() + 1;
    const _score_gold_info scoreGold{getInt(p), getInt(p + 4), getInt(p + 8)};
    p += kScoreBytes;
    const _step_total_elimite counters{getInt(p), getInt(p + 4), getInt(p + 8), getInt(p + 12)};
    // Every number must be one the game itself can reach (it saturates there); a score near the int limit
    // would overflow with the next points.
    const struct {
        const char* name;
        std::int32_t value;
        int max;
    } numbers[] = {
        {"score", scoreGold.score, kMaxScore},
        {"best score", scoreGold.maxScore, kMaxScore},
        {"gold", scoreGold.gold, kMaxGoldNum},
        {"small gold counter", counters.lessTotalElimit, kMaxElimitCount},
        {"large gold counter", counters.moreTotalElimit, kMaxElimitCount},
        {"prop counter", counters.propTotalElimit, kMaxElimitCount},
        {"time counter", counters.timeTotalElimit, kMaxElimitCount},
    };
    for (const auto& number : numbers) {
        if (number.value < 0 || number.value > number.max)
            return damaged(std::string(number.name) + " " + std::to_string(number.value) + " outside 0 to " +
                           std::to_string(number.max));
    }
    // The checks are over, so the three members change together. The move frees the previous
    // array, and a pointer taken earlier from getStJewelInfo is no longer valid.
    stScoreGold = scoreGold;
    stStepTotalElimite = counters;
    stJewelInfo = std::move(records);
    return true;
}

bool SaveFileManager::isFileExist(int mode) {
    if (*fileName(mode) == '\0')
        return false;
    // Opened without blocking and checked to be a regular file: a FIFO in its place must not stop the
    // mode selection, and a folder is no game.
    const int fd = ::open(getFileSrc(mode).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    char first = 0;
    // The tests run from left to right and stop at the first failure, so only a regular file is
    // read; an empty one fails because read returns 0. The descriptor is closed on either outcome.
    const bool game = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::read(fd, &first, 1) == 1 &&
                      first == kGameMarker;
    ::close(fd);
    return game;
}
